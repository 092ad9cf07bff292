#pragma once

#include "documents/query_page.h"
#include "platform/db/parted_list.h"

#include <QFrame>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class DataGrid;
class GoodsClassTree;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class StatChart;
enum class StatChartKind;

// The statistics frame: a QueryPage made from a descriptor, with what the statistics windows
// add to it.
//
//   StatPageOptions o;                    // the query page's own options, plus:
//   o.classField = true;                  //   the class field with its class tree panel
//   o.partner = StatPartner::Customer;    //   the partner field with its picker panel
//   std::vector<StatView> views = {...};  // one per inner page: a list, its statement from a
//   auto* page = new StatPage(o, views);  //   StatFilter, optional lines, chart, print
//   page->Reset(); page->Search();        // activation, then the query
//
// - Period: the query page's dates and menu. StatFilter::period() compares the stored date
//   texts with the start and with the end day whole (" 23:59:59"), or the bare end date for
//   the lists that say so.
// - Filters: the key text (SafeSqlText), the warehouse combo (by the binding rule; a
//   statement restricts by code or by name), the class field with its tree panel or the class
//   tree beside the lists (the root "所有类别" restricts nothing; a class is matched by
//   prefix), the partner field (picked: its code; typed: names, short codes or codes
//   containing the text; empty or "全部…": nothing).
// - Month bounds in place of the dates: printed as "2024年 8月" … in date1 and date2.
// - Statements: every value that enters SQL is quoted through SqlQuote by StatFilter's helpers.
// - Columns are tagged cost, sale, profit (both rights) or tax; ApplyRights() shows them by
//   the operator's rights, the tax columns last (alone, or together with the other rights).
// - A view may draw its list as a chart (StatChart: bar, pie, line) under or instead of it.
// - "打印": a template from report/ (date1, date2 and ckName set, the list bound under the
//   template's data set name), or a design built in code (ListReport); empty lists print
//   nothing unless the view says otherwise.
// - "导出": the query page's export of the list shown; a chart page exports nothing.
// - ActivatingFlag(): "1" while Reset() runs; the page's own change events do not query then.

enum StatRight : unsigned {
    kStatCost = 1,    // RightShowCost
    kStatSale = 2,    // RightShowSalePrice
    kStatProfit = 4,  // both
    kStatTax = 8,     // the tax flag (ParamHs), applied last: it alone decides
    kStatTaxAnd = 16,  // the tax flag, together with the column's other rights
    kStatDiscount = 32,  // purchase discounts in use (ParamJhzk)
};

struct StatColumn {
    QString field;
    QString caption;
    int width = 80;
    QueryColumnKind kind = QueryColumnKind::Text;
    bool sum = false;
    unsigned rights = 0;
    bool twoDecimals = false;  // rates and margins: two decimals, no currency
};

struct StatGrid {
    QString gridName;  // objectName of the list: the query's name
    QString queryName;
    std::vector<StatColumn> columns;
    QString countField = {};
    QString countPrefix = QStringLiteral("记录数：");
    QString countLabelField = {};  // the label alone under this column, the count under countField
};

enum class StatPartner { None, Supplier, Customer };

// The filters as a statement reads them, with the pieces of SQL they make.
struct StatFilter {
    QueryFilter base;
    QString classCode;      // "" for "所有类别"
    QString partnerCode;    // a picked partner
    QString partnerText;    // a typed partner text (SafeSqlText), when none was picked
    QString monthFrom;      // "yyyy-MM" of the month bounds (pages with monthBounds)
    QString monthTo;
    QString warehouseCode;  // "-1" for all
    QString warehouseName;  // "" for "所有仓库"
    bool bound = false;     // the operator sees only his own warehouses

    QString start() const;                     // 'yyyy-MM-dd'
    QString end(bool wholeDay = true) const;   // 'yyyy-MM-dd 23:59:59' or 'yyyy-MM-dd'
    // " and col>=start and col<=end".
    QString period(const QString& column, bool wholeDay = true) const;
    // The period of ledger dates: one that takes in most of the ledger's days only filters (on
    // the server its dates compared plain, not case-blind at every line, and no index sought
    // for it); a shorter one as period().
    QString ledgerPeriod(const QString& column) const;
    // Whether the period takes in most of the ledger's days.
    bool wideLedgerPeriod() const;
    // " and col like 'code%'"; nothing for the root.
    QString classPrefix(const QString& column) const;
    // " and (c1 like '%key%' or …)"; nothing for an empty key.
    QString keyAny(const QStringList& columns) const;
    // " and alias.ck_asn like '%operator%'" under the binding rule.
    QString binding(const QString& alias) const;
    // The partner restriction: picked → " and codeColumn='code'"; typed → any of the name
    // columns containing the text; else nothing.
    QString partner(const QString& codeColumn, const QStringList& textColumns) const;
    // " and column='code'" for a chosen warehouse.
    QString warehouseByCode(const QString& column) const;
    // The month bounds as a range of the stored date texts: " and col>='yyyy-MM' and
    // col<='yyyy-MM-31 23:59:59'", so an index on the date serves it.
    QString monthRange(const QString& column) const;
    QString warehouseByName(const QString& column) const;
};

struct StatChartSpec {
    QString labelField;  // none when empty
    // The value fields chosen by the content combo "显示内容：" (captions and fields).
    QStringList contents;
    QStringList contentFields;
    // The kinds offered by radio buttons (the first at start); one kind: no buttons.
    std::vector<StatChartKind> kinds;
    std::function<QString(const StatFilter&)> title;
    QString axisTitle;  // empty: the content combo's text
    bool pieLegend = true;
    bool piePercent = true;
    bool barLegend = false;
};

// An item of a list's right-click menu (its action named `name`).
struct StatMenuItem {
    QString name;
    QString caption;
    std::function<void()> fn;
};

// One of the lists the lower panel offers in turn (the query page's detail choices).
struct StatDetailChoice {
    QString name;
    QString caption;
    StatGrid detail;
    std::function<QString(db::Query& master, const StatFilter&)> detailStatement;
    // The lines read in parts.
    std::function<db::DeferredRead(db::Query& master, const StatFilter&)> detailParts;
    std::function<void()> detailDoubleClicked;
    // A widget of its own under its list (a chart), the list left out when listHidden.
    std::function<QWidget*(QWidget* panel)> extraWidget;
    bool listHidden = false;
    std::function<void()> afterLoad;
};

struct StatView {
    QString name;
    QString caption;
    StatGrid master;
    std::function<QString(const StatFilter&)> statement;
    // The statement read in parts (see db::DeferredRead).
    std::function<db::DeferredRead(const StatFilter&)> parts;

    StatGrid detail;
    std::function<QString(db::Query& master, const StatFilter&)> detailStatement;
    // The lines read in parts.
    std::function<db::DeferredRead(db::Query& master, const StatFilter&)> detailParts;
    QString detailLabelName;
    std::function<QString(db::Query& master)> detailCaption;
    // Several lists under the list in place of `detail`, chosen beside the caption.
    std::vector<StatDetailChoice> detailChoices;

    // A chart of the list under it, or instead of it (chartOnly).
    StatChartSpec chart;
    bool chartOnly = false;

    // Print: a template file (with its data set name), or a design.
    QString templateName;
    QString dataSet;
    bool warehouseVariable = false;  // "ckName" := the warehouse combo text
    ListReport design;
    bool printEmpty = false;
    std::function<void()> ownPrint;
    bool exportable = true;
    // Export offering the list and its lines in a menu (the query page's captions).
    QString exportCaption;
    QString detailExportCaption;

    std::function<void()> doubleClicked;
    std::function<void()> detailDoubleClicked;
    // The list's right-click menu (none when empty); StatExportItem() exports the list.
    std::vector<StatMenuItem> menu;
    // The same for the lines under the list.
    std::vector<StatMenuItem> detailMenu;
};

// The menu item "导出Excel(&E)" (N_Export) that exports the view's list.
StatMenuItem StatExportItem(const QString& caption = QStringLiteral("导出Excel(&E)"));

// Gives the grid a right-click menu `menuName` of these items, their handlers run on
// `context`; StatExportItem() exports the grid's rows when it has any.
void AttachStatMenu(DataGrid* grid, const QString& menuName, const std::vector<StatMenuItem>& items,
                    QObject* context);

struct StatPageOptions {
    QueryPageOptions query;
    bool classField = false;
    QString classFieldName = QStringLiteral("tClass");
    // The class tree beside the lists in place of the class field: its current class restricts,
    // a click on a class runs the query.
    bool classTree = false;
    StatPartner partner = StatPartner::None;
    QString partnerFieldName = QStringLiteral("tPartner");
    // The tax columns' rule; StrIsTrue(ParamHs) when empty.
    std::function<bool()> taxShown;
    // The rights the print button needs (kStatCost, kStatSale, both: kStatProfit).
    unsigned printRights = 0;
    // Year and month bounds ("统计月份：" nian1 yue1 至 nian2 yue2, a month "3" read "03") in
    // place of the dates; names get the prefix. Reset puts the current month in both.
    bool monthBounds = false;
    QString monthPrefix;
    // A goods picker on the key box (Q_Goods6: goods in use, not the discount goods): typing
    // shows it filtered by name, short code, code or model; a pick puts the goods
    // name into the key box and runs the query.
    bool goodsPicker = false;
    // The goods list of the picker when the window's pages share one (its current row with
    // it); the page's own otherwise, closed at each reset.
    db::Query* goodsList = nullptr;
};

// The goods of the statistics' goods picker (Q_Goods6), read in parts.
db::PartedList StatPickerGoodsList();

class PartnerField;
class PartyBox;

class StatPage : public QueryPage {
    Q_OBJECT
public:
    StatPage(const StatPageOptions& options, std::vector<StatView> views, QWidget* parent = nullptr);
    ~StatPage() override;

    // Activation: the query page's reset, the class field "所有类别" with the tree's root
    // current, the partner field emptied, the charts' first kind and content; no query.
    void Reset();
    StatFilter CurrentFilter() const;
    const StatView& StatViewDef(int view) const { return stat_.at(view).def; }

    // The rights on the columns and on the print button, at each activation.
    void ApplyRights();
    QString ActivatingFlag() const { return activating_ ? QStringLiteral("1") : QStringLiteral("0"); }

    // Class field and panel.
    QLineEdit* ClassField() const { return classField_; }
    GoodsClassTree* ClassTree() const { return classTree_; }
    QFrame* ClassPanel() const { return classPanel_; }
    void ShowClassPanel();
    // "确定" of the panel: the current node's name in the field, the panel hidden, the query.
    void ClassChosen();
    QString ClassCode() const;

    PartnerField* Partner() const { return partner_; }
    DataGrid* GoodsPickerGrid() const { return goodsGrid_; }
    QFrame* GoodsPickerPanel() const { return goodsPanel_; }
    // The goods picker over the page, inside it, its list open.
    void ShowGoodsPanel();
    // "确定(F5)" of the goods picker: its current row; false without one.
    bool PickGoods();
    // Opens the picker's goods list unless it is open (its first row current).
    void OpenGoodsList();
    QSpinBox* YearFrom() const { return nian1_; }
    QSpinBox* YearTo() const { return nian2_; }
    QLineEdit* MonthFrom() const { return yue1_; }
    QLineEdit* MonthTo() const { return yue2_; }

    // The chart of a view (nullptr without one), redrawn from its list.
    StatChart* Chart(int view) const;
    void DrawChart(int view);
    void SetChartKind(int view, int kindIndex);
    void SetChartContent(int view, int contentIndex);

    void Print();

signals:
    // A goods picked: code, name, unit, model.
    void GoodsPicked(const QString& code, const QString& name, const QString& unit, const QString& setup);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct StatState {
        StatView def;
        StatChart* chart = nullptr;
        QButtonGroup* kinds = nullptr;
        QComboBox* content = nullptr;
    };
    static std::vector<QueryView> makeViews(StatPage* self, std::vector<StatView>& views);
    // The columns of a view's lines (the choice's with several).
    const StatGrid& detailDef(int view, int choice) const;
    QWidget* makeChartPanel(int view, QWidget* parent);
    void makeMenu(int view);

    StatPageOptions statOptions_;
    std::vector<StatState> stat_;
    QLineEdit* classField_ = nullptr;
    QToolButton* classButton_ = nullptr;
    QFrame* classPanel_ = nullptr;
    GoodsClassTree* classTree_ = nullptr;
    std::unique_ptr<db::Query> classQuery_;
    PartnerField* partner_ = nullptr;
    QSpinBox* nian1_ = nullptr;
    QSpinBox* nian2_ = nullptr;
    QLineEdit* yue1_ = nullptr;
    QLineEdit* yue2_ = nullptr;
    QFrame* goodsPanel_ = nullptr;
    DataGrid* goodsGrid_ = nullptr;
    std::unique_ptr<db::Query> ownGoods_;
    db::Query* goodsQuery_ = nullptr;
    bool activating_ = false;
};

// The partner field of the statistics windows and their search dialogs: the shared partner box
// over its own copy of the supplier list (Q_Ghsxx) or the customer list (Q_Khxx), with the
// "全部…" text and its box. What restricts is what the field shows: the picked partner while it
// reads the picked name, else the typed text, nothing when empty or "全部…".
class PartnerField : public QWidget {
    Q_OBJECT
public:
    PartnerField(StatPartner kind, const QString& fieldName, QWidget* parent = nullptr,
                 QWidget* panelParent = nullptr);

    // Empties the field (or puts the "全部…" text) and forgets the pick; reopens the list.
    void Reset(const QString& allText = {});
    void HidePanel();
    bool PanelShown() const;
    // The panel's current row (or the given code) becomes the pick.
    bool Pick();
    bool PickCode(const QString& code);
    // The box "查询全部…" (shown with an all-text): the all-text, the panel hidden, the query.
    void PickAll();
    // "确定(F5)" on an empty list takes an empty partner and queries, instead of doing nothing.
    void SetEmptyPickClears(bool on);
    QCheckBox* AllBox() const { return allBox_; }
    // While the panel is shown, F5 and Esc in the field or the list take the row / hide the panel.
    void SetPanelKeys(bool on);

    QString PickedCode() const;  // "" unless the field still reads the picked name
    QString TypedText() const;   // SafeSqlText of the text when nothing is picked, "" for "全部…"
    QString Text() const;
    QLineEdit* Edit() const;
    PartyBox* Box() const { return box_; }

signals:
    void Picked();

private:
    PartyBox* box_;
    QCheckBox* allBox_;
    QString allText_;
};
