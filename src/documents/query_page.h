#pragma once

#include "common/ui/list_report.h"
#include "common/ui/period_menu.h"
#include "platform/db/query.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CodedCombo;
class DataGrid;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QStackedWidget;
class QToolButton;
struct DocParty;

// The query panel of the query windows: the filters (period with its menu, an optional
// date basis, a key box, a warehouse box, a partner box and whatever the window adds), one
// or more views, each a list whose statement is built from the filters with optionally the
// lines of its current row under it, and the commands: "查询(F2)", export, list print and
// the window's own.

// The filters as a view's statement reads them.
struct QueryFilter {
    QDate from;
    QDate to;
    QString fromText;  // "yyyy-MM-dd"
    QString toText;
    int dateBasis = 0;  // the index of the date-basis choice
    int sortOrder = 0;  // the index of the order choice
    QString key;        // SafeSqlText of the trimmed key box
    QString warehouse;  // the warehouse box's code: "-1" for all or without the box
    QString partner;    // the partner box's code: "-1" for all or without the box

    // "'%key%'" for a LIKE.
    QString likeKey() const;
    // " and column>='from' and column<='to 23:59:59'": the whole last day, times of day too.
    QString period(const QString& column) const;
};

enum class QueryColumnKind { Text, Amount, Qty };

struct QueryColumn {
    QString field;
    QString caption;
    int width = 80;
    QueryColumnKind kind = QueryColumnKind::Text;
    bool sum = false;  // footer sum (amounts and quantities)
};

struct QueryGrid {
    QString gridName;   // objectName of the list: "cxGrid1"
    QString queryName;  // the query's name: "Q_Cgd3"
    std::vector<QueryColumn> columns;
    QString countField;  // the footer "记录数：" + count under this column; "" none
    QString countPrefix = QStringLiteral("记录数：");  // the label before that count
};

struct QueryView {
    QString name;     // objectName of its choice button (several views) and its panel
    QString caption;  // the choice: "单据表"
    QueryGrid master;
    std::function<QString(const QueryFilter&)> statement;
    // Opens the list itself instead (a long list read in parts, see db::DeferredRead); the
    // statement's rows are the ones it reads.
    std::function<void(db::Query& master, const QueryFilter&)> openMaster;

    // The lines of the master's current row; none when detail.gridName is empty.
    QueryGrid detail;
    std::function<QString(db::Query& master)> detailStatement;
    // Opens the lines itself instead, as openMaster the list.
    std::function<void(db::Query& detail, db::Query& master)> openDetail;
    // The label over the lines, from the master's current row.
    QString detailLabelName;
    std::function<QString(db::Query& master)> detailCaption;

    // Export: with a detail export caption the export offers both lists in a menu.
    QString exportCaption;
    QString detailExportCaption;

    // List print of the master (title empty: none), the period being the dates queried;
    // or a print of the window's own.
    ListReport print;
    std::function<void()> customPrint;

    std::function<void()> masterDoubleClicked;
    std::function<void()> detailDoubleClicked;

    // A widget of the view's own under its list (a chart), made with the panel; the list
    // itself is left out when listHidden (a chart page over the list's rows).
    std::function<QWidget*(QWidget* panel)> extraWidget;
    bool listHidden = false;
    // "导出" does nothing on this view.
    bool noExport = false;
    // After each search of this view, once its list and lines are loaded.
    std::function<void()> afterSearch;
};

struct QueryPageOptions {
    QString fromName = QStringLiteral("tdate1");
    QString toName = QStringLiteral("tdate2");
    QString periodCaption = QStringLiteral("开单日期：");
    PeriodPreset initialPeriod = PeriodPreset::ThisMonth;
    // "所有时间" from this day to today (null: 2000-01-01 to 9999-12-31).
    QDate allTimeFrom;
    // Lists of the stock as it stands have no period: its boxes are left out.
    bool period = true;
    // The date-basis choice ("开单日期", "审核日期"); none when empty.
    QStringList dateBases;
    QString dateBasisName = QStringLiteral("comDateKind");
    // The order choice ("倒序", "顺序"), after the key box; none when empty.
    QStringList sortOrders;
    QString sortName = QStringLiteral("comSort");
    QString keyName = QStringLiteral("tKey");
    QString keyCaption;
    // The warehouse box ("所有仓库" first unless the operator is bound); none when empty.
    QString warehouseName;
    QString warehouseCaption = QStringLiteral("仓库：");
    // True when the operator sees only his own warehouses; OperatorWarehouseRuleApplies by default.
    std::function<bool()> warehouseBound;
    // The partner box (active partners after "所有" + caption); none when null.
    const DocParty* partner = nullptr;
    QString partnerName = QStringLiteral("comParty");
    // A change of a box searches at once.
    bool searchOnComboChange = false;
};

class QueryPage : public QWidget {
    Q_OBJECT
public:
    QueryPage(const QueryPageOptions& options, std::vector<QueryView> views, QWidget* parent = nullptr);
    ~QueryPage() override;

    // Activation: boxes refilled with their first entry, the initial period, the key
    // cleared, the first view, the column formats of the current settings. Does not search.
    void Reset();
    // "查询(F2)": the current view's list from the filters, then its lines.
    void Search();
    QueryFilter Filter() const;

    int ViewCount() const { return int(views_.size()); }
    int CurrentView() const;
    void SetCurrentView(int view);
    const QueryView& View(int view) const { return views_.at(view).def; }
    DataGrid* MasterGrid(int view) const;
    DataGrid* DetailGrid(int view) const;  // nullptr without lines
    db::Query& MasterQuery(int view);
    db::Query& DetailQuery(int view);
    // Reloads the lines of the current view's current row.
    void LoadDetail();
    // Closes every list (the window closes).
    void CloseQueries();

    // "导出": the current view's list; a view with an export caption for its lines offers
    // both in the button's menu (mnuExportList, mnuExportLines) instead.
    void btnExportClick();
    // "打印": the current view's list print.
    void btnPrintClick();

    // A filter of the window's own, after the page's filters; a button of the window's own,
    // after export and print.
    void AddFilter(QWidget* widget);
    QPushButton* AddCommand(const QString& name, const QString& caption, std::function<void()> fn);
    // A button of the window's own before export and print (after those added so before).
    QPushButton* AddLeadingCommand(const QString& name, const QString& caption, std::function<void()> fn);
    // The lines' panel of every view with lines gets this height, its list gridHeight of it
    // (the caption over the list the rest); the list above takes what the page has left,
    // also when the page is resized later.
    void SetDetailHeight(int panelHeight, int gridHeight);

    QDateEdit* FromEdit() const { return from_; }
    QDateEdit* ToEdit() const { return to_; }
    QLineEdit* KeyEdit() const { return key_; }
    CodedCombo* WarehouseBox() const { return warehouse_; }
    CodedCombo* PartnerBox() const { return partner_; }
    QComboBox* DateBasisBox() const { return dateBasis_; }
    QComboBox* SortBox() const { return sort_; }
    QPushButton* SearchButton() const { return btnSearch_; }
    QPushButton* ExportButton() const { return btnExport_; }
    QPushButton* PrintButton() const { return btnPrint_; }

signals:
    void Searched();

private:
    struct ViewState {
        QueryView def;
        std::unique_ptr<db::Query> master;
        std::unique_ptr<db::Query> detail;
        QWidget* panel = nullptr;
        DataGrid* masterGrid = nullptr;
        DataGrid* detailGrid = nullptr;
        QLabel* detailLabel = nullptr;
    };
    QWidget* buildPanel(ViewState& v, int index);
    void applyFormats(const QueryGrid& def, DataGrid* grid);
    void viewChosen(int view);
    void updateCommands();
    void exportLines();

    QueryPageOptions options_;
    std::vector<ViewState> views_;
    QHBoxLayout* filterRow_;
    int filterEnd_ = 0;   // where the window's filters go
    int leadingEnd_ = 0;  // where the window's leading commands go
    QHBoxLayout* commandRow_;
    QDateEdit* from_;
    QDateEdit* to_;
    QToolButton* btnPeriod_;
    QComboBox* dateBasis_ = nullptr;
    QComboBox* sort_ = nullptr;
    QLineEdit* key_;
    CodedCombo* warehouse_ = nullptr;
    CodedCombo* partner_ = nullptr;
    QButtonGroup* viewChoice_ = nullptr;
    QStackedWidget* stack_;
    QPushButton* btnSearch_;
    QPushButton* btnExport_;
    QMenu* exportMenu_;
    QAction* exportList_;
    QAction* exportLines_;
    QPushButton* btnPrint_;
    bool resetting_ = false;
};
