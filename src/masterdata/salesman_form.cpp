/*
 * Shows one salesman at a time: his contact data, his posted purchase and sales documents with the
 * lines of the current one, his totals, and a page with his note and diary. FormActivate opens the
 * staff query and picks its first row; after that the picker panel changes the choice through
 * pickSalesman, which fills the labels, opens the document list and sets SelectedKey. Moving
 * through the documents loads their lines, and the note page is loaded when its tab is opened. The
 * queries live in F_DataModule and not in the form, so code that reopens the staff list must put
 * its row back on the chosen salesman.
 */
#include "masterdata/salesman_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/print_style_form.h"
#include "common/ui/window_registry.h"
#include "masterdata/partner_util.h"
#include "masterdata/salesman_record_form.h"
#include "masterdata/staff_list_form.h"
#include "platform/db/parted_list.h"
#include "platform/report/report.h"
#include "posting/doc_kinds.h"
#include "posting/print_lines.h"
#include "posting/print_variables.h"

#include <QAbstractButton>
#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Ywygl* F_Ywygl = nullptr;

namespace {

// The four accessors below only name the data module's queries. Those objects outlive the window,
// which is why it opens and closes them itself.
db::Query& staff() {
    return F_DataModule->Q_User;
}
db::Query& documents() {
    return F_DataModule->Q_Ywygl1;
}
db::Query& lines() {
    return F_DataModule->Q_Ywygl2;
}
db::Query& diary() {
    return F_DataModule->Q_Ywyrz;
}

QLabel* valueLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(90);
    return l;
}

// One posted document kind of the salesman's list.
struct ListedKind {
    const char* table;
    // The kinds keep their document number, amounts and status in differently named columns; these
    // fields hold the names that documentsList() maps to common aliases.
    const char* number;
    const char* payable;
    const char* paid;
    const char* text;
    // Becomes the dsort column, the first sort key of the list.
    int order;
    const char* partnerTable;
    const char* partnerCode;
    const char* status;
};

// The order values put purchases first, then purchase returns, sales and sales returns. Only the
// purchase table has its number in j_sn; the other three use gl_djh. The purchase kinds look for
// their partner in jxc_ghsxx, the sales kinds in jxc_khxx.
const ListedKind kDocuments[] = {
    {"jxc_jhd", "j_sn", "j_yfje", "j_sfje", "采购进货", 1, "jxc_ghsxx", "ghs_sn", "j_status"},
    {"jxc_thd", "gl_djh", "th_yfje", "th_sfje", "采购退货", 2, "jxc_ghsxx", "ghs_sn", "th_status"},
    {"jxc_lsxsd", "gl_djh", "ls_yfje", "ls_sfje", "商品销售", 4, "jxc_khxx", "kh_sn", "ls_status"},
    {"jxc_xsthd", "gl_djh", "th_yfje", "th_sfje", "销售退货", 5, "jxc_khxx", "kh_sn", "th_status"},
};

// Each kind's documents of the salesman: his condition goes into every kind, which then reads
// only his documents instead of the whole union being made and filtered. The kinds follow one
// another, within a kind in the order of their numbers: a salesman's documents may run to a
// hundred thousand (the till's), so they are read in portions, each kind along its index of
// salesman and number, and the first rows show before the rest is read.
db::UnitedList documentsList(const QString& code) {
    // The warehouse rule is the same for all the kinds, so it is asked once before the loop.
    const bool bound = OperatorWarehouseRuleApplies();
    db::UnitedList l;
    for (const ListedKind& k : kDocuments) {
        db::UnitedList::Source s;
        s.tables = QStringLiteral(" from %1 a,jxc_user c,jxc_ckxx d").arg(QLatin1String(k.table));
        // The partner is only tested for existence, so a document never appears twice because of
        // it, and one whose partner record is gone is left out. The status condition keeps posted
        // documents only.
        s.where = QStringLiteral("exists (select 1 from %1 b where b.%2=a.%2) and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn "
                                 "and a.%3=1 and a.u_sn=")
                      .arg(QLatin1String(k.partnerTable), QLatin1String(k.partnerCode), QLatin1String(k.status)) +
                  SqlQuote(code);
        // For an operator bound to warehouses, a document counts only if the ck_asn of its
        // warehouse contains his code.
        if (bound)
            s.where += QStringLiteral(" and d.ck_asn like ") + SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%'));
        s.id = QStringLiteral("a.id");
        // Every kind must deliver the same aliases in the same order, since the grid and the
        // sorting know only these. For jxc_jhd the first column becomes "a.j_sn as djh" and the
        // last "1 as dsort"; for jxc_xsthd they are "a.gl_djh as djh" and "5 as dsort".
        s.columns = {QStringLiteral("a.%1 as djh").arg(QLatin1String(k.number)),
                     QStringLiteral("a.%1 as yfje").arg(QLatin1String(k.payable)),
                     QStringLiteral("a.%1 as sfje").arg(QLatin1String(k.paid)),
                     QStringLiteral("'%1' as zflx").arg(QString::fromUtf8(k.text)),
                     QStringLiteral("c.u_name"),
                     QStringLiteral("d.ck_name"),
                     QStringLiteral("a.u_sn"),
                     QStringLiteral("%1 as dsort").arg(k.order)};
        l.sources.push_back(std::move(s));
    }
    l.outer = QStringLiteral(" where 1=1 order by dsort,djh");
    // The order and the footer's sums.
    l.key = {QStringLiteral("djh"), QStringLiteral("dsort"), QStringLiteral("yfje"), QStringLiteral("sfje")};
    // Each row is one header of one kind.
    l.distinct = false;
    l.portions = true;
    return l;
}

// The column and table names are put into the statement as they are, so pass only fixed names; the
// salesman's code goes through SqlQuote. A salesman without rows gives a null sum, which counts as
// 0.
double sumOf(const char* column, const char* table, const QString& code) {
    return GetSqlValue(QStringLiteral("select sum(%1) from %2 where u_sn=")
                           .arg(QLatin1String(column), QLatin1String(table)) +
                       SqlQuote(code))
        .toDouble();
}

}  // namespace

// Builds all the widgets and connects them once. The object names given here matter beyond this
// function: FormActivate finds the two statistics actions and their button by name.
TF_Ywygl::TF_Ywygl() : FormBase(QStringLiteral("TF_Ywygl"), QStringLiteral("业务员管理")) {
    auto* main = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    QAbstractButton* query = MakeButton(this, QStringLiteral("btnQuery"), QStringLiteral("查询"));
    QAbstractButton* user = MakeButton(this, QStringLiteral("btnUser"), QStringLiteral("业务员管理"));
    QAbstractButton* yj = MakeButton(this, QStringLiteral("btnYj"), QStringLiteral("业务员业绩"));
    QAbstractButton* exit = MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    connect(query, &QAbstractButton::clicked, this, [this] { btnQueryClick(); });
    connect(user, &QAbstractButton::clicked, this, [this] { btnUserClick(); });
    connect(exit, &QAbstractButton::clicked, this, [this] { close(); });
    statistics_ = new QMenu(this);
    statistics_->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* cg = statistics_->addAction(QStringLiteral("采购业绩 (&Y)"));
    cg->setObjectName(QStringLiteral("N_Cgyj"));
    QAction* xs = statistics_->addAction(QStringLiteral("销售业绩(&Z)"));
    xs->setObjectName(QStringLiteral("N_Xsyj"));
    connect(cg, &QAction::triggered, this, [this] { showPurchaseStatistics(); });
    connect(xs, &QAction::triggered, this, [this] { showSalesStatistics(); });
    // The button opens the menu at its own lower left corner: the point (0, height) is local to
    // the button and must be mapped to the screen for popup().
    connect(yj, &QAbstractButton::clicked, this,
            [this, yj] { statistics_->popup(yj->mapToGlobal(QPoint(0, yj->height()))); });
    for (QAbstractButton* b : {query, user, yj, exit}) buttons->addWidget(b);
    buttons->addStretch();
    main->addLayout(buttons);

    auto* info = new QHBoxLayout;
    name_ = valueLabel(this, QStringLiteral("lName"));
    duty_ = valueLabel(this, QStringLiteral("lDuty"));
    tele_ = valueLabel(this, QStringLiteral("lTele"));
    address_ = valueLabel(this, QStringLiteral("lAddress"));
    const std::pair<const char*, QLabel*> infos[] = {
        {"业务员：", name_}, {"职务：", duty_}, {"联系电话：", tele_}, {"联系地址：", address_}};
    for (const auto& [caption, label] : infos) {
        info->addWidget(new QLabel(QString::fromUtf8(caption), this));
        info->addWidget(label);
    }
    info->addStretch();
    main->addLayout(info);

    // The staff picker over the window.
    picker_ = new QFrame(this);
    picker_->setObjectName(QStringLiteral("PanelUser"));
    auto* pl = new QVBoxLayout(picker_);
    auto* pk = new QHBoxLayout;
    pk->addWidget(new QLabel(QStringLiteral("输入业务员姓名："), picker_));
    key_ = MakeEdit(picker_, QStringLiteral("tkey"), 16);
    SetNameFieldFilter(key_);
    // textEdited fires only for typing, not for changes made by code. With textChanged, the
    // key_->clear() in FormActivate could open the picker by itself.
    connect(key_, &QLineEdit::textEdited, this, [this] { pickerKeyChanged(); });
    pk->addWidget(key_, 1);
    pl->addLayout(pk);
    staffGrid_ = new DataGrid(picker_);
    staffGrid_->setObjectName(QStringLiteral("gridUser"));
    staffGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    staffGrid_->AddColumn(QStringLiteral("u_name"), QStringLiteral("员工姓名"), 90);
    staffGrid_->AddColumn(QStringLiteral("u_duty"), QStringLiteral("职务"), 80);
    staffGrid_->AddColumn(QStringLiteral("u_tele"), QStringLiteral("联系电话"), 100);
    staffGrid_->AddColumn(QStringLiteral("u_address"), QStringLiteral("联系地址"), 140);
    staffGrid_->SetQuery(&staff());
    connect(staffGrid_, &DataGrid::RowDoubleClicked, this, [this] { pickCurrent(); });
    pl->addWidget(staffGrid_, 1);
    auto* pb = new QHBoxLayout;
    QAbstractButton* pickOk = MakeButton(picker_, QStringLiteral("btnPickOK"), QStringLiteral("确定(F5)"));
    QAbstractButton* pickExit =
        MakeButton(picker_, QStringLiteral("btnPickExit"), QStringLiteral("退出(Esc)"));
    connect(pickOk, &QAbstractButton::clicked, this, [this] { pickCurrent(); });
    connect(pickExit, &QAbstractButton::clicked, picker_, &QWidget::hide);
    pb->addWidget(pickOk);
    pb->addWidget(pickExit);
    pl->addLayout(pb);
    picker_->hide();
    // The picker is a row of the main layout above the tabs. While it is hidden it takes no room,
    // so the tabs move up.
    main->addWidget(picker_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    auto* docsPage = new QWidget(tabs_);
    auto* dl = new QVBoxLayout(docsPage);
    docGrid_ = new DataGrid(docsPage);
    docGrid_->setObjectName(QStringLiteral("gridDoc"));
    docGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    docGrid_->AddColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 120);
    docGrid_->AddColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100);
    docGrid_->AddColumn(QStringLiteral("yfje"), QStringLiteral("应付金额"), 90);
    docGrid_->AddColumn(QStringLiteral("sfje"), QStringLiteral("实付金额"), 90);
    docGrid_->AddColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 80);
    docGrid_->AddColumn(QStringLiteral("zflx"), QStringLiteral("单据类型"), 80);
    docGrid_->SetQuery(&documents());
    // The lines follow the current row, so moving with the keyboard loads them just as a click
    // does.
    connect(docGrid_, &DataGrid::CurrentRowChanged, this, [this] { showLines(); });
    connect(docGrid_, &DataGrid::RowDoubleClicked, this, [this] { viewDocument(); });
    auto* docMenu = new QMenu(this);
    docMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* view = docMenu->addAction(QStringLiteral("查看单据(&Z)"));
    view->setObjectName(QStringLiteral("N_Ckdj"));
    connect(view, &QAction::triggered, this, [this] { viewDocument(); });
    docGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view Qt gives the menu position in viewport coordinates; mapping it from the
    // grid itself would shift the menu by the size of the headers.
    connect(docGrid_, &QWidget::customContextMenuRequested, this,
            [this, docMenu](const QPoint& pos) { docMenu->popup(docGrid_->viewport()->mapToGlobal(pos)); });
    dl->addWidget(docGrid_, 1);
    lineGrid_ = new DataGrid(docsPage);
    lineGrid_->setObjectName(QStringLiteral("gridLine"));
    lineGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const std::pair<const char*, const char*> lineColumns[] = {
        {"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"dw_name", "单位"}, {"dj", "单价"},
        {"sl", "数量"},       {"je", "金额"},         {"tax", "税率"},     {"taxdj", "含税单价"},
        {"taxje", "税额"},    {"zje", "总金额"}};
    for (const auto& [field, caption] : lineColumns)
        lineGrid_->AddColumn(QLatin1String(field), QString::fromUtf8(caption), 80);
    lineGrid_->SetQuery(&lines());
    dl->addWidget(lineGrid_, 1);
    auto* totals = new QHBoxLayout;
    cgje_ = valueLabel(docsPage, QStringLiteral("lCgje"));
    xsje_ = valueLabel(docsPage, QStringLiteral("lXsje"));
    totals->addWidget(new QLabel(QStringLiteral("采购金额："), docsPage));
    totals->addWidget(cgje_);
    totals->addWidget(new QLabel(QStringLiteral("销售金额："), docsPage));
    totals->addWidget(xsje_);
    totals->addStretch();
    dl->addLayout(totals);
    tabs_->addTab(docsPage, QStringLiteral("单据记录"));

    auto* notePage = new QWidget(tabs_);
    auto* nl = new QGridLayout(notePage);
    note_ = new QPlainTextEdit(notePage);
    note_->setObjectName(QStringLiteral("tnote"));
    nl->addWidget(new QLabel(QStringLiteral("备注："), notePage), 0, 0);
    nl->addWidget(note_, 1, 0);
    QAbstractButton* noteSave = MakeButton(notePage, QStringLiteral("btnNoteSave"), QStringLiteral("保存"));
    connect(noteSave, &QAbstractButton::clicked, this, [this] { btnNoteSaveClick(); });
    nl->addWidget(noteSave, 2, 0, Qt::AlignLeft);
    diaryGrid_ = new DataGrid(notePage);
    diaryGrid_->setObjectName(QStringLiteral("gridRz"));
    diaryGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    diaryGrid_->AddColumn(QStringLiteral("rz_rq"), QStringLiteral("日期"), 90);
    diaryGrid_->AddColumn(QStringLiteral("rz_note"), QStringLiteral("内容"), 300);
    diaryGrid_->SetFooterCount(QStringLiteral("rz_rq"), QStringLiteral("记录数："));
    diaryGrid_->SetQuery(&diary());
    nl->addWidget(new QLabel(QStringLiteral("日志："), notePage), 0, 1);
    nl->addWidget(diaryGrid_, 1, 1);
    auto* db = new QHBoxLayout;
    const std::pair<const char*, const char*> diaryButtons[] = {
        {"btnRzAdd", "增加"}, {"btnRzModi", "修改"}, {"btnRzDele", "删除"}};
    for (const auto& [name, caption] : diaryButtons) {
        QAbstractButton* b = MakeButton(notePage, QLatin1String(name), QString::fromUtf8(caption));
        db->addWidget(b);
        // The lambda outlives the loop and needs its own copy of the button's name. A structured
        // binding such as name cannot be captured in C++17, hence the separate variable.
        const QString n = QLatin1String(name);
        connect(b, &QAbstractButton::clicked, this, [this, n] {
            if (n == QLatin1String("btnRzAdd")) btnRzAddClick();
            if (n == QLatin1String("btnRzModi")) btnRzModiClick();
            if (n == QLatin1String("btnRzDele")) btnRzDeleClick();
        });
    }
    nl->addLayout(db, 2, 1);
    tabs_->addTab(notePage, QStringLiteral("备注/日志"));
    // Index 1 is the note page, the second tab added. It is loaded on each visit and not when a
    // salesman is picked; pickSalesman returns to the first tab, so the next visit reads the new
    // salesman's data.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1) loadNotePage();
    });
    main->addWidget(tabs_, 1);
    resize(900, 620);
}

void TF_Ywygl::FormActivate() {
    // The statistics the menu opens may not be part of this program: such entries are dead.
    const bool purchases = IsWindowRegistered(QStringLiteral("TF_Ywycgtj"));
    const bool sales = IsWindowRegistered(QStringLiteral("TF_Ywyxstj"));
    findChild<QAction*>(QStringLiteral("N_Cgyj"))->setEnabled(purchases);
    findChild<QAction*>(QStringLiteral("N_Xsyj"))->setEnabled(sales);
    // The button stays usable as long as at least one of its two menu entries works.
    findChild<QWidget*>(QStringLiteral("btnYj"))->setEnabled(purchases || sales);
    tabs_->setCurrentIndex(0);
    key_->clear();
    // The labels are emptied here because pickSalesman leaves the name and contact labels alone
    // when there is no staff at all.
    for (QLabel* l : {name_, duty_, tele_, address_, cgje_, xsje_}) l->clear();
    note_->clear();
    staffSql_ = QStringLiteral("select * from jxc_user order by id");
    // Where the warehouse binding applies, the picker offers only the staff that its condition
    // lets through. The statement is kept in staffSql_ so that each later reopening has the same
    // limit.
    if (WarehouseBindingApplies())
        staffSql_ = QStringLiteral("select * from jxc_user where ") + WarehouseBindingSql() +
                    QStringLiteral("  order by id");
    // The window starts with the first staff member by id already picked, so it does not wait for
    // the user to choose.
    openStaff();
    staff().First();
    pickSalesman();

    // Prices only for those who may see both; the tax columns only with tax on as well.
    const bool prices = RightShowCost && RightShowSalePrice;
    // Tax needs the price rights too: an operator who may see cost but not sale prices gets prices
    // = false and therefore tax = false, and is left with the goods code, name, unit and quantity.
    const bool tax = prices && StrIsTruePay(ParamHs, QStringLiteral("all"));
    lineGrid_->SetColumnAllowed(QStringLiteral("dj"), prices);
    lineGrid_->SetColumnAllowed(QStringLiteral("zje"), prices);
    for (const char* f : {"je", "tax", "taxdj", "taxje"}) lineGrid_->SetColumnAllowed(QLatin1String(f), tax);
    lineGrid_->SetAutoColumnWidth(!tax);
    for (const char* f : {"dj", "taxdj"}) lineGrid_->SetColumnFormat(QLatin1String(f), AmountColumnFormat());
    for (const char* f : {"zje", "je", "taxje"})
        lineGrid_->SetColumnFormat(QLatin1String(f), AmountColumnFormat());
    lineGrid_->SetColumnFormat(QStringLiteral("sl"), QtyColumnFormat());
    lineGrid_->SetFooterSum(QStringLiteral("zje"), AmountSummaryFormat());
    lineGrid_->SetFooterSum(QStringLiteral("sl"), QtySummaryFormat());
    lineGrid_->SetFooterSum(QStringLiteral("je"), AmountSummaryFormat());
    lineGrid_->SetFooterSum(QStringLiteral("taxje"), AmountSummaryFormat());
    for (const char* f : {"yfje", "sfje"}) {
        docGrid_->SetColumnFormat(QLatin1String(f), AmountColumnFormat());
        docGrid_->SetFooterSum(QLatin1String(f), AmountSummaryFormat());
    }
    docGrid_->SetFooterCount(QStringLiteral("djh"), QStringLiteral("记录数："));
}

// Closing the window would not close these result sets, as they belong to the data module. The
// next activation opens the staff again, and pickSalesman the documents.
void TF_Ywygl::FormClose() {
    staff().Close();
    documents().Close();
    lines().Close();
}

// Needs staffSql_, which FormActivate sets. Reopening loses the current row, so callers follow it
// with First() or Locate().
void TF_Ywygl::openStaff() {
    OpenQuery(staff(), staffSql_);
}

bool TF_Ywygl::pickerShown() const {
    // isVisibleTo() asks whether the panel would show inside this form, so the answer holds even
    // while the form itself is not on the screen; isVisible() would then be false.
    return picker_->isVisibleTo(this);
}

void TF_Ywygl::KeyF5() {
    if (pickerShown()) pickCurrent();
}

// Esc works in two steps: the first press puts away an open picker, the next one closes the
// window.
void TF_Ywygl::KeyEsc() {
    if (pickerShown())
        picker_->hide();
    else
        close();
}

void TF_Ywygl::btnQueryClick() {
    picker_->show();
    staffGrid_->setFocus();
}

// Typing narrows the rows by any of three columns: name, u_jm or code. The filter works on the
// grid, and the staff statement stays unchanged.
void TF_Ywygl::pickerKeyChanged() {
    picker_->show();
    staffGrid_->SetQuickFilter(key_->text().trimmed(),
                               {QStringLiteral("u_name"), QStringLiteral("u_jm"), QStringLiteral("u_sn")});
}

void TF_Ywygl::pickCurrent() {
    // Without this test, confirming with no row selected would still go on, because pickSalesman
    // checks only whether the staff query is empty and then takes its current record.
    if (staffGrid_->CurrentRow() < 0) return;
    pickSalesman();
}

// Makes the staff query's current record the window's salesman. Callers must have placed the query
// on the wanted row first.
void TF_Ywygl::pickSalesman() {
    tabs_->setCurrentIndex(0);
    picker_->hide();
    // These zeros stay when the salesman has no listed documents, since computeTotals() runs only
    // for a filled list.
    cgje_->setText(QStringLiteral("0"));
    xsje_->setText(QStringLiteral("0"));
    if (staff().IsEmpty()) {
        SelectedKey.clear();
        documents().Close();
        lines().Close();
        return;
    }
    // From here on SelectedKey stands for the salesman: the totals and the diary are selected by
    // it, and the row is found again with it after another window has been open.
    SelectedKey = staff().FieldByName(QStringLiteral("u_sn")).AsString();
    name_->setText(staff().FieldByName(QStringLiteral("u_name")).AsString());
    duty_->setText(staff().FieldByName(QStringLiteral("u_duty")).AsString());
    tele_->setText(staff().FieldByName(QStringLiteral("u_tele")).AsString());
    address_->setText(staff().FieldByName(QStringLiteral("u_address")).AsString());
    // Closed before the new list is opened, because showLines() runs only when there are
    // documents; otherwise the previous salesman's lines would remain under an empty list.
    lines().Close();
    const db::UnitedList l = documentsList(SelectedKey);
    documents().Close();
    // Two things come from the united list: the statement itself and the way of reading it, which
    // carries the portions set in documentsList().
    documents().SetSql(l.Sql(), l.Read());
    documents().Open();
    if (!documents().IsEmpty()) {
        documents().First();
        showLines();
        computeTotals();
        docGrid_->setFocus();
    }
}

void TF_Ywygl::showLines() {
    // The grid may report a row change while the list is closed or empty, when there is no number
    // to read.
    if (!documents().Active() || documents().IsEmpty()) return;
    const QString number = documents().FieldByName(QStringLiteral("djh")).AsString();
    // The lines of all the kinds are in one table, so the document number alone selects them,
    // whichever kind it belongs to. Goods name and unit come from jxc_goods through an inner join,
    // so a line whose goods record is missing is not shown. The lines keep the order of their ids.
    OpenQuery(lines(),
              QStringLiteral(
                  "select a.g_sn,a.gl_sl as sl,a.gl_dj as dj,a.gl_zje as zje,a.gl_tax as tax,a.gl_zje as je,"
                  "a.gl_dj as taxdj,gl_taxje as taxje,b.g_name,b.dw_name from jxc_goodslist a,jxc_goods b "
                  "where a.g_sn=b.g_sn and a.gl_djh=") +
                  SqlQuote(number) + QStringLiteral(" order by a.id"));
}

void TF_Ywygl::viewDocument() {
    if (!documents().Active() || documents().IsEmpty()) return;
    const QString number = documents().FieldByName(QStringLiteral("djh")).AsString();
    // The kind is worked out from the document number alone. A number of no known kind, or of a
    // kind without a print form, opens nothing.
    const DocumentKind* kind = FindDocumentKind(number);
    if (!kind || kind->printKind.isEmpty()) return;
    const QString& printKind = kind->printKind;
    // Sales and purchase receipts have several styles; the settings may ask which one.
    const bool styled = printKind == QLatin1String("spxs") || printKind == QLatin1String("cgjh");
    const QString templateName = styled ? ChoosePrintTemplate(printKind) : PrintTemplate(printKind);
    // The destructor closes the print lines on every way out, an exception included. It is
    // declared before the report, and locals are destroyed in reverse order, so the report is gone
    // before its lines are closed.
    struct CloseAfter {
        ~CloseAfter() { ClosePrintLines(); }
    } closeAfter;
    report::Report r;
    PrepareDocumentPrint(r, number, printKind, QStringLiteral("0"), nullptr, templateName);
    r.Preview(this);
}

// Sums the payable amounts straight from the document tables. The list above is narrower, with its
// status, partner and warehouse conditions, so these totals need not match the footer of the grid.
void TF_Ywygl::computeTotals() {
    // Over all the salesman's documents, posted or not.
    const double cg = sumOf("j_yfje", "jxc_jhd", SelectedKey) + sumOf("th_yfje", "jxc_thd", SelectedKey);
    const double xs = sumOf("ls_yfje", "jxc_lsxsd", SelectedKey) + sumOf("th_yfje", "jxc_xsthd", SelectedKey);
    // The format has no compulsory digit, so a zero amount can come out as an empty text; "0" is
    // shown then, the same as pickSalesman sets.
    auto text = [](double v) {
        const QString s = FormatFloat(QStringLiteral("#.##"), v);
        return s.isEmpty() ? QStringLiteral("0") : s;
    };
    cgje_->setText(text(cg));
    xsje_->setText(text(xs));
}

// Reads the label back, so the result is the formatted text on display and not a number to
// calculate with.
QString TF_Ywygl::purchaseTotal() const {
    return cgje_->text();
}

QString TF_Ywygl::salesTotal() const {
    return xsje_->text();
}

void TF_Ywygl::btnUserClick() {
    // Copied before the modal window runs, so the row looked for afterwards is the salesman chosen
    // here even if SelectedKey is changed meanwhile.
    const QString code = SelectedKey;
    ShowModalForm(Form(F_User));
    openStaff();
    staff().Locate(QStringLiteral("u_sn"), code);
}

// Opens a statistics window by class name, so this code needs no header of it. If there is no such
// window, nothing happens.
void TF_Ywygl::showStatistics(const QString& className) {
    FormBase* f = WindowInstance(className);
    if (!f) return;
    const QString code = SelectedKey;
    // Hands the salesman's name to the opened window, so it must be set before the window is
    // shown. It is cleared at the end so that a window opened later does not pick it up.
    FormParam6 = name_->text();
    ShowModalForm(f);
    // Afterwards the staff list is read again and placed back on the salesman who was current
    // before.
    openStaff();
    staff().Locate(QStringLiteral("u_sn"), code);
    FormParam6.clear();
}

// The class name must stay the same as the one FormActivate tests, which decides whether the menu
// entry is enabled.
void TF_Ywygl::showPurchaseStatistics() {
    showStatistics(QStringLiteral("TF_Ywycgtj"));
}

void TF_Ywygl::showSalesStatistics() {
    showStatistics(QStringLiteral("TF_Ywyxstj"));
}

// The note comes from the current staff record, while the diary is selected by SelectedKey. Both
// show the same person only as long as the staff query stands on the chosen salesman.
void TF_Ywygl::loadNotePage() {
    note_->setPlainText(staff().IsEmpty() ? QString()
                                          : staff().FieldByName(QStringLiteral("u_note")).AsString());
    OpenQuery(diary(), QStringLiteral("select * from jxc_ywyrz where u_sn=") + SqlQuote(SelectedKey) +
                           QStringLiteral(" order by id"));
}

void TF_Ywygl::btnNoteSaveClick() {
    if (staff().IsEmpty()) return;
    const QString code = staff().FieldByName(QStringLiteral("u_sn")).AsString();
    db::Transaction tx(Db());
    // The note is free text and is passed as a parameter, so quotes in it cannot break the
    // statement. Spaces and empty lines at both ends are cut off.
    Db().exec(QStringLiteral("update jxc_user set u_note=? where id=?"),
              {note_->toPlainText().trimmed(), staff().FieldByName(QStringLiteral("id")).AsLargeInt()});
    tx.commit();
    // The note page fills itself from the staff record, so without reading the staff again the
    // next visit would show the old note.
    openStaff();
    staff().Locate(QStringLiteral("u_sn"), code);
}

void TF_Ywygl::btnRzAddClick() {
    ShowModalForm(Form(F_Ywyrz_Add));
    // The diary is read again however the dialog was left, so a new entry shows up and a cancelled
    // one changes nothing.
    ReopenAt(diary());
}

void TF_Ywygl::btnRzModiClick() {
    // The dialog needs a current entry to modify; with the diary closed or empty the button does
    // nothing.
    if (!diary().Active() || diary().IsEmpty()) return;
    ShowModalForm(Form(F_Ywyrz_Modi));
    ReopenAt(diary());
}

void TF_Ywygl::btnRzDeleClick() {
    if (!diary().Active() || diary().IsEmpty()) return;
    // The question comes before the transaction is started, so no transaction stays open while the
    // user is thinking.
    if (!MsgAsk(QStringLiteral("您确定要删除该日志信息吗！"))) return;
    db::Transaction tx(Db());
    // Deletes exactly the current entry by its id. The diary is read again only after the commit,
    // so the list shows the stored state.
    Db().exec(QStringLiteral("delete from jxc_ywyrz where id=?"),
              {diary().FieldByName(QStringLiteral("id")).AsLargeInt()});
    tx.commit();
    ReopenAt(diary());
}
