/*
 * Shows the goods ledger as a detail list and a per-goods summary, two views of one query page
 * that are filled from the same controls. CurrentFilter merges the page's own filter with the
 * class box and the check boxes, and the statement callbacks read it afresh when they run, so a
 * search picks up the controls as they stand. After a search, viewShown settles which buttons fit
 * the view, the operator's rights and the row count. From a detail row the operator can preview or
 * uncheck the source document; the cost synchronisation runs in its own dialog and then repeats
 * the search.
 */
#include "inventory/jxc_statistics_form.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/print_style_form.h"
#include "documents/query_page.h"
#include "inventory/stock_class_box.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "posting/cancel_posting.h"
#include "posting/print_lines.h"
#include "posting/print_variables.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Tested for null before the synchronisation dialog refreshes the list, so that dialog can also
// finish when this form does not exist.
TF_Jxctj* F_Jxctj = nullptr;
TF_Jxctj_Tb* F_Jxctj_Tb = nullptr;

// The first two characters, upper-cased, pick the print kind: a number starting "xs" gives "XS"
// and so "spxs", while JH and HH share "khjh". The tests come before any dialog or report, so a
// false result has opened nothing.
bool PreviewLedgerDocument(const QString& number, QWidget* parent) {
    static const QMap<QString, QString> kinds{{"XS", "spxs"}, {"XT", "xsth"}, {"CJ", "cgjh"}, {"CT", "cgth"},
                                              {"DB", "kcdb"}, {"BS", "spbs"}, {"BY", "spby"}, {"CF", "spcf"},
                                              {"KB", "spkb"}, {"PD", "kcpd"}, {"JH", "khjh"}, {"HH", "khjh"}};
    const QString prefix = number.left(2).toUpper();
    const QString kind = kinds.value(prefix);
    // Opening stock rows carry an empty document number; their prefix is empty, finds no kind and
    // ends here.
    if (kind.isEmpty() || !IsPrintKind(kind)) return false;
    // Sales and receipts print in the style the operator chooses when the switch is on.
    const QString style = prefix == QLatin1String("XS")   ? (StrIsTrue(ParamCs010) ? kind : QString())
                          : prefix == QLatin1String("CJ") ? (StrIsTrue(ParamCs011) ? kind : QString())
                                                          : QString();
    // The style dialog learns the kind through a global, set just before it opens and cleared
    // afterwards so that the kind does not linger for a later use. For other prefixes, or with the
    // switch off, style is empty and the dialog is skipped.
    if (!style.isEmpty()) {
        PrintStyleDocKind = style;
        ShowModalForm(Form(F_PrinSele));
        PrintStyleDocKind.clear();
    }
    // Closes the print lines on each way out, an exception included. It is declared before the
    // report, and locals are destroyed in reverse order, so the report is gone before its lines
    // are closed.
    struct CloseLines {
        ~CloseLines() { ClosePrintLines(); }
    } close;
    report::Report r;
    PrepareDocumentPrint(r, number, kind, QStringLiteral("2"));
    r.Preview(parent, number);
    return true;
}

TF_Jxctj::TF_Jxctj() : FormBase(QStringLiteral("TF_Jxctj"), QStringLiteral("进销存统计")) {
    resize(1180, 660);
    auto* lay = new QVBoxLayout(this);
    QueryPageOptions o;
    o.periodCaption = QStringLiteral("开单日期：");
    o.warehouseName = QStringLiteral("comCk");
    o.keyName = QStringLiteral("tkey");
    o.keyCaption = QStringLiteral("商品相关信息：");
    o.searchOnComboChange = true;

    QueryView detail;
    detail.name = QStringLiteral("rMxb");
    detail.caption = QStringLiteral("明细表");
    detail.master = {QStringLiteral("cxGrid1"),
                     QStringLiteral("Q_Jxcmx"),
                     {{"gl_djh", "单据号", 115},
                      {"gl_kdrq", "开单日期", 85},
                      {"ghs_name", "相关单位", 90},
                      {"g_sn", "商品编号", 80},
                      {"g_name", "商品名称", 120},
                      {"gc_name", "商品类别", 70},
                      {"dw_name", "单位", 40},
                      {"gg_name", "规格型号", 70},
                      {"dnote", "单据类型", 85},
                      {"ck_name", "仓库", 70},
                      {"gl_sqsl", "上期数量", 70, QueryColumnKind::Qty},
                      {"gl_sqje", "上期金额", 80, QueryColumnKind::Amount},
                      {"rksl", "入库数量", 70, QueryColumnKind::Qty, true},
                      {"rkdj", "入库单价", 70, QueryColumnKind::Amount},
                      {"rkje", "入库金额", 80, QueryColumnKind::Amount, true},
                      {"cksl", "出库数量", 70, QueryColumnKind::Qty, true},
                      {"ckdj", "出库单价", 70, QueryColumnKind::Amount},
                      {"ckje", "出库金额", 80, QueryColumnKind::Amount, true},
                      {"gl_kc", "结存数量", 70, QueryColumnKind::Qty},
                      {"gl_pjjj", "结存单价", 70, QueryColumnKind::Amount},
                      {"gl_kczje", "结存金额", 80, QueryColumnKind::Amount},
                      {"gl_chkrq", "审核日期", 85},
                      {"a_name", "操作员", 60},
                      {"gl_checker", "审核人", 60},
                      {"gl_note", "备注", 120}},
                     QStringLiteral("gl_djh")};
    // Builds the list anew from the controls at each call. The page's QueryFilter argument is
    // ignored below because it lacks the class, exact, cost and period choices that CurrentFilter
    // adds. WideRange is asked about the same two dates that go into the filter.
    auto detailList = [this] {
        const JxcFilter f = CurrentFilter();
        return JxcDetailList(f, db::WideRange(Db(), QStringLiteral("jxc_goodslist"), QStringLiteral("gl_kdrq"), f.from, f.to));
    };
    detail.statement = [detailList](const QueryFilter&) { return detailList().Sql(); };
    // Opening needs more than the statement's text: Read() is handed over with it, so that the
    // ledger rows come in parts. Both are taken from one list object and therefore describe the
    // same filter.
    detail.openMaster = [detailList](db::Query& master, const QueryFilter&) {
        const db::PartedList l = detailList();
        master.SetSql(l.Sql(), l.Read());
        master.Open();
    };
    // Goes through the button's handler, so a double click obeys the same view and enabled tests
    // as the button.
    detail.masterDoubleClicked = [this] { btnChakan2Click(); };
    detail.print.title = QStringLiteral("进销存明细表");
    detail.print.columns = {{"单据号", "gl_djh", 28},     {"开单日期", "gl_kdrq", 20}, {"相关单位", "ghs_name", 22},
                            {"商品名称", "g_name", 32},    {"入库单价", "rkdj", 16},    {"入库数量", "rksl", 16, 2},
                            {"入库金额", "rkje", 20, 2},   {"出库单价", "ckdj", 16},    {"出库数量", "cksl", 16, 2},
                            {"出库金额", "ckje", 20, 2},   {"结存单价", "gl_pjjj", 16}, {"结存数量", "gl_kc", 16},
                            {"结存金额", "gl_kczje", 20}};
    detail.print.landscape = true;
    detail.print.printTime = true;
    // Shared by both views' prints. The lambda reads page_ when it is called, not here, where
    // page_ is still unassigned; it must not run before the page is constructed below.
    const ListReportVariable warehouseVariable{QStringLiteral("ckName"), QStringLiteral("仓库："),
                                               [this] { return page_->WarehouseBox()->currentText(); }};
    detail.print.variables = {warehouseVariable};

    QueryView summary;
    summary.name = QStringLiteral("rHzb");
    summary.caption = QStringLiteral("汇总表");
    summary.master = {QStringLiteral("cxGrid2"),
                      QStringLiteral("Q_Jxchz"),
                      {{"g_sn", "商品编号", 90},
                       {"g_name", "商品名称", 150},
                       {"dw_name", "单位", 45},
                       {"gg_name", "规格型号", 80},
                       {"color_name", "颜色", 50},
                       {"gc_name", "类别名称", 80},
                       {"gl_kc", "上期结存数量", 90, QueryColumnKind::Qty, true},
                       {"gl_kczje", "上期结存金额", 95, QueryColumnKind::Amount, true},
                       {"rksl", "本期入库数量", 90, QueryColumnKind::Qty, true},
                       {"rkzje", "本期入库金额", 95, QueryColumnKind::Amount, true},
                       {"cksl", "本期出库数量", 90, QueryColumnKind::Qty, true},
                       {"ckzje", "本期出库金额", 95, QueryColumnKind::Amount, true},
                       {"glkc", "期末存量数量", 90, QueryColumnKind::Qty, true},
                       {"glkczje", "期末存量金额", 95, QueryColumnKind::Amount, true}},
                      QStringLiteral("g_sn")};
    // Fetching this statement is not free of effects: JxcSummarySql fills the operator's scratch
    // rows first, and the returned text displays them.
    summary.statement = [this](const QueryFilter&) { return JxcSummarySql(CurrentFilter()); };
    summary.print.title = QStringLiteral("进销存汇总表");
    summary.print.columns = {{"商品编号", "g_sn", 24},     {"单位", "dw_name", 12},     {"规格型号", "gg_name", 20},
                             {"商品名称", "g_name", 40},   {"商品类别", "gc_name", 20}, {"入库数量", "rksl", 18, 2},
                             {"入库金额", "rkzje", 22, 2}, {"出库数量", "cksl", 18, 2}, {"出库金额", "ckzje", 22, 2},
                             {"期末数量", "glkc", 18, 2},  {"期末金额", "glkczje", 22, 2}};
    summary.print.landscape = true;
    summary.print.printTime = true;
    summary.print.variables = {warehouseVariable};

    // The order of insertion gives the view numbers: detail becomes 0 and summary 1, as DetailView
    // and SummaryView expect. Swapping them would send the rights and button logic to the wrong
    // grid.
    std::vector<QueryView> views;
    views.push_back(std::move(detail));
    views.push_back(std::move(summary));
    page_ = new QueryPage(o, std::move(views), this);
    tsplb = new StockClassBox(QStringLiteral("tsplb"), this);
    page_->AddFilter(new QLabel(QStringLiteral("商品类别："), this));
    page_->AddFilter(tsplb);
    connect(tsplb, &StockClassBox::Chosen, this, [this] { btnSearch1Click(); });
    chkCbj = new QCheckBox(QStringLiteral("按成本价统计"), this);
    chkCbj->setObjectName(QStringLiteral("chkCbj"));
    chkBq = new QCheckBox(QStringLiteral("统计本期"), this);
    chkBq->setObjectName(QStringLiteral("chkBq"));
    chkJq = new QCheckBox(QStringLiteral("精确查询"), this);
    chkJq->setObjectName(QStringLiteral("chkJq"));
    for (QCheckBox* c : {chkCbj, chkBq, chkJq}) page_->AddFilter(c);
    // clicked comes from the operator and not from setChecked, so FormActivate can preset these
    // boxes without starting a search each time. chkJq has no such connection; a change to it
    // counts from the next search.
    connect(chkCbj, &QCheckBox::clicked, this, [this] { btnSearch1Click(); });
    connect(chkBq, &QCheckBox::clicked, this, [this] { btnSearch1Click(); });
    btnChakan2 = page_->AddCommand(QStringLiteral("btnChakan2"), QStringLiteral("查看单据"), [this] { btnChakan2Click(); });
    btn_UnChk = page_->AddCommand(QStringLiteral("btn_UnChk"), QStringLiteral("取消审核"), [this] { btn_UnChkClick(); });
    btn_Jgtb = page_->AddCommand(QStringLiteral("btn_Jgtb"), QStringLiteral("价格核对"), [this] { btn_JgtbClick(); });
    page_->AddCommand(QStringLiteral("btn_Exit"), QStringLiteral("退出"), [this] { close(); });
    connect(page_, &QueryPage::Searched, this, &TF_Jxctj::viewShown);
    lay->addWidget(page_, 1);
}

DataGrid* TF_Jxctj::Grid(int view) const {
    return page_->MasterGrid(view);
}

db::Query& TF_Jxctj::List(int view) {
    return page_->MasterQuery(view);
}

JxcFilter TF_Jxctj::CurrentFilter() const {
    const QueryFilter q = page_->Filter();
    JxcFilter f;
    f.from = q.fromText;
    f.to = q.toText;
    f.key = q.key;
    f.exact = chkJq->isChecked();
    f.classCode = tsplb->Code();
    f.warehouse = q.warehouse;
    f.byCost = chkCbj->isChecked();
    f.thisPeriod = chkBq->isChecked();
    return f;
}

// Resets the controls first, then applies the caller's key and the operator's rights, and searches
// last, so that the list is read once the filter is complete.
void TF_Jxctj::FormActivate() {
    page_->Reset();
    tsplb->Reset();
    chkJq->setChecked(false);
    // A key passed in by the caller is searched as an exact match, and the window title is then
    // left as it stands.
    if (!FormParam3.isEmpty()) {
        page_->KeyEdit()->setText(FormParam3);
        chkJq->setChecked(true);
    } else {
        setWindowTitle(QStringLiteral("进销存统计"));
    }
    chkBq->setChecked(true);
    // Unchecked before it may be hidden: an operator without the cost right could not switch off a
    // box left on.
    chkCbj->setChecked(false);
    chkCbj->setVisible(RightShowCost);
    for (const char* f : {"gl_sqje", "rkdj", "rkje", "gl_pjjj", "gl_kczje"})
        Grid(DetailView)->SetColumnVisible(QLatin1String(f), RightShowCost);
    for (const char* f : {"ckdj", "ckje"}) Grid(DetailView)->SetColumnVisible(QLatin1String(f), RightShowSalePrice);
    // The same field name means different things in the two grids: gl_kczje is the closing amount
    // of a detail row but the opening amount in the summary, where glkczje holds the closing one.
    // Both hang on the cost right.
    for (const char* f : {"gl_kczje", "rkzje", "glkczje"}) Grid(SummaryView)->SetColumnVisible(QLatin1String(f), RightShowCost);
    Grid(SummaryView)->SetColumnVisible(QStringLiteral("ckzje"), RightShowSalePrice);
    btnSearch1Click();
}

void TF_Jxctj::viewShown() {
    const bool detail = page_->CurrentView() == DetailView;
    chkBq->setVisible(!detail);
    // Preview and print need both rights together; with the cost right alone, for example, both
    // buttons stay disabled. An empty grid disables printing but not the preview button, whose
    // handler tests for rows itself.
    const bool both = RightShowCost && RightShowSalePrice;
    btnChakan2->setEnabled(both);
    page_->PrintButton()->setEnabled(both && Grid(page_->CurrentView())->RowCount() > 0);
}

void TF_Jxctj::FormClose() {
    page_->CloseQueries();
}

void TF_Jxctj::btnSearch1Click() {
    page_->Search();
}

void TF_Jxctj::btnChakan2Click() {
    // A double click arrives here without passing the button, so the enabled state, which carries
    // the rights, is tested again.
    if (page_->CurrentView() != DetailView || !btnChakan2->isEnabled()) return;
    DataGrid* g = Grid(DetailView);
    if (g->RowCount() == 0 || g->CurrentRow() < 0) return;
    PreviewLedgerDocument(g->CurrentText(QStringLiteral("gl_djh")), this);
}

void TF_Jxctj::btn_UnChkClick() {
    if (page_->CurrentView() != DetailView) {
        MsgInfo(QStringLiteral("取消审核操作只能在“明细表”进行。"));
        return;
    }
    DataGrid* g = Grid(DetailView);
    if (g->RowCount() == 0 || g->CurrentRow() < 0) return;
    // The outcome comes back through this global. Clearing it first keeps an "ok" left by an
    // earlier document from being taken for this one; the list is read again after a fresh "ok".
    UncheckResult.clear();
    UncheckDocument(g->CurrentText(QStringLiteral("gl_djh")));
    if (UncheckResult == QLatin1String("ok")) btnSearch1Click();
}

void TF_Jxctj::btn_JgtbClick() {
    if (page_->CurrentView() != DetailView) {
        MsgInfo(QStringLiteral("价格同步作只能在“明细表”进行。"));
        return;
    }
    if (Grid(DetailView)->RowCount() == 0) return;
    // The selected row plays no part: the dialog asks for its own start date and warehouse.
    ShowModalForm(Form(F_Jxctj_Tb));
}

// ---- outbound cost synchronisation

TF_Jxctj_Tb::TF_Jxctj_Tb()
    : DatedRepairDialog(
          QStringLiteral("TF_Jxctj_Tb"), QStringLiteral("出库成本价同步"),
          QStringLiteral(
              "先录入了销售等出库单据、后补录了较早日期的进货单据时，出库单据的成本价与库存均价不符，"
              "可以用本功能按单据日期的库存均价重新核对出库成本价。先进货、后销售的正常顺序不需要同步。"
              "同步后的数据不能恢复，同步之前请先备份数据。")) {
    // expandedTo takes the larger value in each direction, so a hint of 400 by 300 would give 480
    // by 300.
    setFixedSize(sizeHint().expandedTo(QSize(480, 260)));
    addDateAndWarehouse(QStringLiteral("开始日期："));
}

void TF_Jxctj_Tb::btnOKClick() {
    // The texts are the question before the start, the message after a stop, with %1 for the goods
    // completed, and the message at the end. SyncOutboundCost commits pair by pair, so a stop
    // keeps the pairs already repriced.
    runRepair({QStringLiteral("价格同步会修改数据，\r\n\r\n并且不可恢复。现在是否同步？"),
               QStringLiteral("单价同步已停止，已完成%1个商品。"), QStringLiteral("单价同步完成！")},
              &SyncOutboundCost, [] {
                  if (F_Jxctj) F_Jxctj->btnSearch1Click();
              });
}
