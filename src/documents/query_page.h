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
class FlowLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QSplitter;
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
    // The label alone under this column and the bare count under countField; "" both together.
    QString countLabelField = {};
};

// One of the lists that a view's lower panel offers in turn for the master's current row,
// chosen by radio buttons beside the panel's caption.
struct QueryDetailChoice {
    QString name;     // objectName of its radio button
    QString caption;  // "汇总表"
    QueryGrid detail;
    std::function<QString(db::Query& master)> detailStatement;
    // Opens the lines itself instead, as openMaster the list.
    std::function<void(db::Query& detail, db::Query& master)> openDetail;
    std::function<void()> detailDoubleClicked;
    // A widget of the choice's own under its list (a chart), the list left out when listHidden.
    std::function<QWidget*(QWidget* panel)> extraWidget;
    bool listHidden = false;
    // After each load of its list (also when the master has no row and the list is closed).
    std::function<void()> afterLoad;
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
    // In place of the one list of lines, several that the lower panel offers in turn (the
    // first at start); the caption over them is the view's detailCaption.
    std::vector<QueryDetailChoice> detailChoices;
    // The label over the lines, from the master's current row.
    QString detailLabelName;
    std::function<QString(db::Query& master)> detailCaption;

    // Export: with a detail export caption the export offers both lists in a menu.
    QString exportCaption;
    QString detailExportCaption;

    // List print of the master (title empty: none), the period being the dates queried;
    // or a print of the window's own.
    ListReport print;
    // The print's title when it follows a choice of the page (the kind shown).
    std::function<QString()> printTitle;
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
    // The period menu also offers the last six and twelve months.
    bool recentMonths = false;
};

// The height of the lines' panels as the window's height gives it: `upTo650` while the window
// is at most 650 pixels high, else (window height − reserve) / 2 + offset, halved as integers.
// The caption over the lines keeps captionRoom pixels of the panel, the list the rest.
struct DetailHeightRule {
    int upTo650 = 0;
    int reserve = 0;
    int offset = 0;
    int captionRoom = 36;

    int PanelHeight(int windowHeight) const {
        return windowHeight <= 650 ? upTo650 : (windowHeight - reserve) / 2 + offset;
    }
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
    // The lines' list shown (the current choice), nullptr without lines.
    DataGrid* DetailGrid(int view) const;
    db::Query& MasterQuery(int view);
    db::Query& DetailQuery(int view);
    // The choices of the lower panel: how many (1 with one list of lines, 0 without), the
    // current one, a list by its choice; choosing reloads the lines of the view shown.
    int DetailChoiceCount(int view) const;
    int DetailChoice(int view) const;
    void SetDetailChoice(int view, int choice);
    DataGrid* DetailGrid(int view, int choice) const;
    // The lines' panel of the view (caption, choices, list), nullptr without lines.
    QWidget* DetailPanel(int view) const;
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
    // A button of the window's own on the caption line of a view's lines.
    QPushButton* AddDetailCommand(int view, const QString& name, const QString& caption,
                                  std::function<void()> fn);
    // A widget beside the views, on their left (a tree that chooses what they list).
    void SetSidePanel(QWidget* widget);
    // The lines' panel of every view with lines gets this height, its list gridHeight of it
    // (the caption over the list the rest); the list above takes what the page has left,
    // also when the page is resized later.
    void SetDetailHeight(int panelHeight, int gridHeight);
    // From now on the lines' panels follow the window's height by the rule, at once and at
    // every resize of the window.
    void SetDetailHeightRule(const DetailHeightRule& rule);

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DetailState {
        QueryDetailChoice def;
        std::unique_ptr<db::Query> query;
        DataGrid* grid = nullptr;
    };
    struct ViewState {
        QueryView def;
        std::unique_ptr<db::Query> master;
        QWidget* panel = nullptr;
        DataGrid* masterGrid = nullptr;
        // The lines: one list, or several chosen in the lower panel.
        std::vector<DetailState> details;
        int detailChoice = 0;
        QWidget* lower = nullptr;
        QHBoxLayout* detailBar = nullptr;
        QLabel* detailLabel = nullptr;
        QStackedWidget* detailStack = nullptr;
        QButtonGroup* detailChoiceGroup = nullptr;
        DetailState* current() { return details.empty() ? nullptr : &details[detailChoice]; }
        const DetailState* current() const { return details.empty() ? nullptr : &details[detailChoice]; }
    };
    QWidget* buildPanel(ViewState& v, int index);
    void buildLower(ViewState& v, int index, QSplitter* split);
    void applyFormats(const QueryGrid& def, DataGrid* grid);
    void viewChosen(int view);
    void updateCommands();
    void exportLines();
    void applyHeightRule();

    QueryPageOptions options_;
    std::vector<ViewState> views_;
    FlowLayout* filterRow_;  // goes on in a second line on a narrow screen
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
    QHBoxLayout* body_;
    bool resetting_ = false;
    bool openingMaster_ = false;
    bool heightRule_ = false;
    DetailHeightRule rule_;
    QWidget* ruleWindow_ = nullptr;
};
