/*
 * Builds the windows from which an operator repairs stock figures and edits average costs, and
 * passes the input on to the repair functions, which do the database work. Two list windows, the
 * stock check and the cost list, hold a query page and open modal dialogs over it. The dialogs
 * find their list through the global form pointers and read its current row or all its rows when
 * they are activated or confirmed. After a change the list is searched again, so its figures don't
 * outlive the repair. Long repairs report through a progress window that can stop them between
 * pairs.
 */
#include "inventory/stock_repair_forms.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/number_audit.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/form_fields.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/progress_form.h"
#include "documents/query_page.h"
#include "inventory/stock_query_form.h"
#include "inventory/stock_repair.h"
#include "platform/db/parted_list.h"
#include "platform/db/query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The lists pass these pointers by reference to Form before showing a dialog. Code that reaches
// another window through them tests for null first, because a dialog may run without its list.
TF_kccx_Hd* F_kccx_Hd = nullptr;
TF_Kccx_Js* F_Kccx_Js = nullptr;
TF_Kccx_Tb* F_Kccx_Tb = nullptr;
TF_Kccx_Dphd* F_Kccx_Dphd = nullptr;
TF_Kccx_Jj* F_Kccx_Jj = nullptr;
TF_Spjjxg_Modi* F_Spjjxg_Modi = nullptr;
TF_Spjjxg* F_Spjjxg = nullptr;

namespace {

QLabel* repairLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

// The parent has to be a QDialog, since the exit button casts it statically to call reject. The OK
// button is handed back through ok without a connection; each dialog connects its own handler and
// binds F5 to it.
QHBoxLayout* repairButtons(QWidget* parent, QPushButton*& ok, const QString& exitName = QStringLiteral("btnCancel")) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    ok = NewButton(parent, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    auto* exit = NewButton(parent, exitName, QStringLiteral("退出(Esc)"));
    QObject::connect(exit, &QPushButton::clicked, parent, [parent] { static_cast<QDialog*>(parent)->reject(); });
    row->addWidget(ok);
    row->addWidget(exit);
    return row;
}

}  // namespace

// ---- the stock check list

TF_kccx_Hd::TF_kccx_Hd() : FormBase(QStringLiteral("TF_kccx_Hd"), QStringLiteral("库存核对")) {
    resize(980, 560);
    auto* lay = new QVBoxLayout(this);
    auto* notes = new QLabel(QStringLiteral("下表中列出的是库存数量与进销存统计表中的结存数量不符的信息。\n"
                                            "出现库存数量不符的信息时，可以通过重新计算功能，重新计算进销存统计表的结存数量。\n"
                                            "重新计算后库存数量仍然不符时，可以使用库存同步功能进行库存调整。"),
                             this);
    notes->setObjectName(QStringLiteral("lblNote"));
    lay->addWidget(notes);
    // The list compares present figures, so it has no period filter.
    QueryPageOptions o;
    o.period = false;
    o.warehouseName = QStringLiteral("comCk");
    o.warehouseCaption = QStringLiteral("当前仓库：");
    o.keyName = QStringLiteral("tKey");
    o.keyCaption = QStringLiteral("请输入商品名称或编号或规格颜色或仓库名称：");
    o.searchOnComboChange = true;
    // The grid shows fewer columns than the statement delivers. The synchronisation also reads
    // ck_sn and gl_kczje from these rows, so both must stay in StockCheckListSql although no
    // column is defined for them here.
    QueryView v;
    v.name = QStringLiteral("pnlHd");
    v.master = {QStringLiteral("cxGrid1"),
                QStringLiteral("Q_GhsDjFk"),
                {{"g_sn", "商品编号", 90},
                 {"g_name", "商品名称", 150},
                 {"dw_name", "单位", 45},
                 {"gg_name", "规格型号", 80},
                 {"color_name", "颜色", 50},
                 {"ck_name", "所在仓库", 90},
                 {"kc_sl", "当前库存", 80, QueryColumnKind::Qty, true},
                 {"kc_zsl", "帐面库存(含未入库)", 120, QueryColumnKind::Qty},
                 {"gl_kc", "结存数量", 80, QueryColumnKind::Qty, true}},
                QStringLiteral("g_sn")};
    // Each query reads the last ledger rows afresh: after a repair the list shows what is left.
    v.statement = [](const QueryFilter& f) { return StockCheckListSql(f.warehouse, f.key, BookStockInUse()); };
    std::vector<QueryView> views;
    views.push_back(std::move(v));
    page_ = new QueryPage(o, std::move(views), this);
    page_->PrintButton()->hide();
    page_->AddCommand(QStringLiteral("btnJs"), QStringLiteral("重新计算"), [this] { btnJsClick(); });
    page_->AddCommand(QStringLiteral("btnTb"), QStringLiteral("库存同步"), [this] { btnTbClick(); });
    page_->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    lay->addWidget(page_, 1);
}

db::Query& TF_kccx_Hd::List() {
    return page_->MasterQuery(0);
}

DataGrid* TF_kccx_Hd::Grid() const {
    return page_->MasterGrid(0);
}

// The page is reset before the search, so each opening starts from the default filters. The book
// stock column follows the feature switch at every activation, in step with the comparison the
// statement makes. The warning about stored values comes last, when the list is already filled.
void TF_kccx_Hd::FormActivate() {
    page_->Reset();
    Grid()->SetColumnVisible(QStringLiteral("kc_zsl"), BookStockInUse());
    btnSearchClick();
    // A figure that is no number (stored by an older release) makes every sum over it wrong.
    const QStringList wrong = StoredNonNumbers();
    if (!wrong.isEmpty())
        MsgInfo(QStringLiteral("数据库中有以下数值不是有效的数字，请核对修改：\r\n\r\n") +
                wrong.join(QStringLiteral("\r\n")));
}

void TF_kccx_Hd::btnSearchClick() {
    page_->Search();
}

void TF_kccx_Hd::btnJsClick() {
    ShowModalForm(Form(F_Kccx_Js));
}

// The synchronisation works on the listed rows, so an empty list has nothing to offer and the
// dialog is not opened.
void TF_kccx_Hd::btnTbClick() {
    if (Grid()->RowCount() == 0) return;
    ShowModalForm(Form(F_Kccx_Tb));
}

// ---- the dialogs over pairs

RepairDialog::RepairDialog(const QString& name, const QString& caption, const QString& note)
    : FormBase(name, caption) {
    auto* lay = new QVBoxLayout(this);
    auto* box = new QGroupBox(caption + QStringLiteral("说明"), this);
    auto* boxLay = new QVBoxLayout(box);
    auto* text = new QLabel(note, box);
    text->setWordWrap(true);
    boxLay->addWidget(text);
    lay->addWidget(box);
    fields = new QGridLayout;
    lay->addLayout(fields);
    lay->addLayout(repairButtons(this, btnOK));
    BindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    setMinimumWidth(460);
}

// Serves as the repair's progress callback; the answer of Step goes back to the repair, and false
// ends it. The window is made at the first call, so a run without pairs shows none. done counts
// finished pairs, hence the +1: done 0 of 12 reads 1 / 12.
bool RepairDialog::progressStep(int done, int total) {
    if (!progress_) progress_ = new ProgressForm(windowTitle(), total, this);
    return progress_->Step(QStringLiteral("正在处理第 %1 / %2 个商品……").arg(done + 1).arg(total));
}

// Has to follow each run: the pointer is cleared so that the next run builds a window with its own
// total. Deleting null after a run without pairs does nothing.
void RepairDialog::endProgress() {
    delete progress_;
    progress_ = nullptr;
}

// A derived constructor must call this before the dialog is shown, because FormActivate and
// runRepair use both inputs without a test. It takes rows 0 and 1 of the field grid.
void DatedRepairDialog::addDateAndWarehouse(const QString& dateCaption) {
    tdate1 = NewDateEdit(this, QStringLiteral("tdate1"));
    comCk = new CodedCombo(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    fields->addWidget(new QLabel(dateCaption, this), 0, 0);
    fields->addWidget(tdate1, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("当前仓库："), this), 1, 0);
    fields->addWidget(comCk, 1, 1);
}

void DatedRepairDialog::FormActivate() {
    const QDate today = Today();
    // The first day of the previous month: on 15 March it gives 1 February, and in January it
    // gives 1 December of the year before. Going to day 1 first keeps a month's length from
    // shifting the result.
    tdate1->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
    FillWarehouseCombo(comCk, OperatorWarehouseRuleApplies());
}

// Asks, runs the repair, closes the progress window, refreshes the list and then reports. A "no"
// closes the dialog with nothing changed. The list is refreshed after a stop too, since the pairs
// already done are committed; the dialog then stays open so the repair can be started again.
void DatedRepairDialog::runRepair(const RepairTexts& texts, DatedRepair repair,
                                  const std::function<void()>& refresh) {
    if (!MsgAsk(texts.ask)) {
        reject();
        return;
    }
    // No selected warehouse is passed as "-1", which the repair takes as every warehouse.
    const RepairRun run = repair(DateText(tdate1->date()),
                                 comCk->currentIndex() < 0 ? QStringLiteral("-1") : comCk->CurrentCode(),
                                 [this](int done, int total) { return progressStep(done, total); });
    endProgress();
    refresh();
    if (run.stopped) {
        MsgInfo(texts.stopped.arg(run.pairs));
        return;
    }
    MsgInfo(texts.done);
    accept();
}

TF_Kccx_Js::TF_Kccx_Js()
    : DatedRepairDialog(
          QStringLiteral("TF_Kccx_Js"), QStringLiteral("重新计算结存数据"),
          QStringLiteral("当期初、期末、入库、出库数据不符，或者库存列表与商品信息中的库存不一致时，"
                         "可以使用重新计算功能，从开始计算日期起重新计算进销存统计表的结存数量、成本均价和"
                         "库存总值。重新计算后的数据不能恢复。")) {
    addDateAndWarehouse(QStringLiteral("开始计算日期："));
}

void TF_Kccx_Js::btnOKClick() {
    // The three texts are the question, the message after a stop and the one at the end. The
    // second must keep its %1, which runRepair fills with the number of pairs done.
    runRepair({QStringLiteral("重新计算会修改期末结存及其他数据，\r\n\r\n并且不可恢复。现在是否重新计算？"),
               QStringLiteral("重新计算已停止，已完成%1个商品，再次计算可完成其余商品。"),
               QStringLiteral("重新计算完成！")},
              &RecomputeGoodsLedger, [] {
                  if (F_kccx_Hd) F_kccx_Hd->btnSearchClick();
              });
}

TF_Kccx_Tb::TF_Kccx_Tb()
    : RepairDialog(QStringLiteral("TF_Kccx_Tb"), QStringLiteral("库存同步"),
                   QStringLiteral("库存同步将按选择的方式调整库存核对列表中商品的当前库存、帐面库存或结存数量，"
                                  "调整后不能恢复，同步之前请先备份数据。")) {
    // The combo stays empty here, because the directions depend on the book stock setting and are
    // filled at each activation.
    comKctb = new QComboBox(this);
    comKctb->setObjectName(QStringLiteral("comKctb"));
    fields->addWidget(new QLabel(QStringLiteral("选择数据同步方式："), this), 0, 0);
    fields->addWidget(comKctb, 0, 1);
}

// Each item carries its SyncDirection as an int, so the handler reads the choice from the item
// data and not from its position. Position 1, for example, is BookToLedger with book stock in use
// and StockToLedger without.
void TF_Kccx_Tb::FormActivate() {
    comKctb->clear();
    for (const auto& [direction, caption] : SyncDirections(BookStockInUse())) comKctb->addItem(caption, int(direction));
    comKctb->setCurrentIndex(0);
}

void TF_Kccx_Tb::btnOKClick() {
    if (!MsgAsk(QStringLiteral("库存数据同步将修改商品的库存，\r\n\r\n并且不可恢复。现在是否同步？"))) {
        reject();
        return;
    }
    // Takes every row the grid gives, not just the current one, so the warehouse and key chosen in
    // the list also limit what is synchronised. The values follow the field order of
    // StockCheckRow; all but the first three are numbers, and text that is no number becomes 0.
    std::vector<StockCheckRow> rows;
    if (F_kccx_Hd) {
        DataGrid* g = F_kccx_Hd->Grid();
        for (int r : g->Rows())
            rows.push_back({g->Text(r, QStringLiteral("g_sn")), g->Text(r, QStringLiteral("ck_sn")),
                            g->Text(r, QStringLiteral("ck_name")), g->Text(r, QStringLiteral("kc_sl")).toDouble(),
                            g->Text(r, QStringLiteral("kc_zsl")).toDouble(), g->Text(r, QStringLiteral("gl_kc")).toDouble(),
                            g->Text(r, QStringLiteral("gl_kczje")).toDouble()});
    }
    const RepairRun run = SyncStock(rows, SyncDirection(comKctb->currentData().toInt()),
                                    [this](int done, int total) { return progressStep(done, total); });
    // The progress window goes before the list is searched and a message appears. The search runs
    // after a stop as well, so a second attempt starts from the pairs that still differ. Only a
    // complete run closes the dialog.
    endProgress();
    if (F_kccx_Hd) F_kccx_Hd->btnSearchClick();
    if (run.stopped) {
        MsgInfo(QStringLiteral("库存同步已停止，已完成%1个商品。").arg(run.pairs));
        return;
    }
    MsgInfo(QStringLiteral("同步完成！"));
    accept();
}

// ---- single batch

TF_Kccx_Dphd::TF_Kccx_Dphd() : FormBase(QStringLiteral("TF_Kccx_Dphd"), QStringLiteral("库存核对-单品核对")) {
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    gsn = repairLabel(this, QStringLiteral("gsn"));
    gname = repairLabel(this, QStringLiteral("gname"));
    ggg = repairLabel(this, QStringLiteral("ggg"));
    gdw = repairLabel(this, QStringLiteral("gdw"));
    gsccs = repairLabel(this, QStringLiteral("gsccs"));
    gscrq = repairLabel(this, QStringLiteral("gscrq"));
    gbzq = repairLabel(this, QStringLiteral("gbzq"));
    // Caption and label share a grid row, so i moves on only with the second widget. It leaves the
    // loop at 7, where the quantity row and then the hint continue.
    const std::pair<const char*, QLabel*> facts[] = {{"商品编号：", gsn}, {"商品名称：", gname}, {"规格型号：", ggg},
                                                     {"单位：", gdw},     {"生产厂商：", gsccs}, {"产品日期：", gscrq},
                                                     {"保质期：", gbzq}};
    int i = 0;
    for (const auto& [caption, l] : facts) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), i, 0);
        grid->addWidget(l, i++, 1);
    }
    tsl = new NumberEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    // Nine characters with two decimals allow at most 999999.99, since the point counts as one.
    tsl->SetDecimals(2);
    tsl->setMaxLength(9);
    grid->addWidget(new QLabel(QStringLiteral("本批次库存："), this), i, 0);
    grid->addWidget(tsl, i++, 1);
    grid->addWidget(new QLabel(QStringLiteral("本批次库存变化将使当前库存发生变化"), this), i, 0, 1, 2);
    lay->addLayout(grid);
    lay->addLayout(repairButtons(this, btnOK));
    BindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &TF_Kccx_Dphd::btnOKClick);
}

// The batch id is cleared first, so without a stock window or a current row the id of an earlier
// opening can't be written to. The facts and the quantity come from the current row of the second
// grid in F_Kccx.
void TF_Kccx_Dphd::FormActivate() {
    batchId_ = 0;
    if (!F_Kccx) return;
    DataGrid* g = F_Kccx->Grid(1);
    const int r = g->CurrentRow();
    if (r < 0) return;
    batchId_ = g->Text(r, QStringLiteral("id")).toLongLong();
    gsn->setText(g->Text(r, QStringLiteral("g_sn")));
    gname->setText(g->Text(r, QStringLiteral("g_name")));
    ggg->setText(g->Text(r, QStringLiteral("gg_name")));
    gdw->setText(g->Text(r, QStringLiteral("dw_name")));
    gsccs->setText(g->Text(r, QStringLiteral("g_sccs")));
    gscrq->setText(g->Text(r, QStringLiteral("t_scrq")));
    gbzq->setText(g->Text(r, QStringLiteral("g_bzq")));
    tsl->SetValue(g->Text(r, QStringLiteral("t_sl")).toDouble());
}

// An id of 0 means no batch was picked up at activation, and nothing is written. The stock window
// is searched again in either case, because CorrectBatch changes the pair's stock as well as the
// batch.
void TF_Kccx_Dphd::btnOKClick() {
    if (batchId_ > 0) CorrectBatch(batchId_, tsl->Value());
    if (F_Kccx) F_Kccx->btnSearch2Click();
    accept();
}

// ---- average cost

AverageCostDialog::AverageCostDialog(const QString& name, const QString& editName)
    : FormBase(name, QStringLiteral("修改当前库存均价")) {
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    gsn = repairLabel(this, QStringLiteral("gsn"));
    gname = repairLabel(this, QStringLiteral("gname"));
    gkc = repairLabel(this, QStringLiteral("gkc"));
    QFont bold = gkc->font();
    bold.setBold(true);
    bold.setPointSize(12);
    gkc->setFont(bold);
    gbz = repairLabel(this, QStringLiteral("gbz"));
    RSN = repairLabel(this, QStringLiteral("RSN"));
    RSN->hide();
    newCost = new NumberEdit(this);
    newCost->setObjectName(editName);
    SetAmountEditFormat(newCost);
    const std::pair<const char*, QWidget*> rows[] = {{"商品编号：", gsn}, {"商品名称：", gname}, {"仓库名称：", gkc},
                                                     {"当前均价：", gbz}, {"新的均价：", newCost}};
    int i = 0;
    for (const auto& [caption, w] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), i, 0);
        grid->addWidget(w, i++, 1);
    }
    lay->addLayout(grid);
    auto* note = new QLabel(QStringLiteral("说明：成本均价由程序根据进货自动累计计算，用于计算销售毛利，"
                                           "一般不需要手工修改。"),
                            this);
    note->setWordWrap(true);
    lay->addWidget(note);
    lay->addLayout(repairButtons(this, btnOK));
    BindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &AverageCostDialog::btnOKClick);
    setMinimumWidth(380);
}

// Has to run before the dialog is confirmed, since it sets the pair that will be changed. gkc gets
// the readable warehouse text and RSN the code passed to SetAverageCost, where "-1" stands for
// every warehouse. The input starts at the present cost, so confirming at once submits that same
// figure.
void AverageCostDialog::Fill(const QString& goods, const QString& name, const QString& warehouseText,
                             const QString& warehouse, double cost) {
    gsn->setText(goods);
    gname->setText(name);
    gkc->setText(warehouseText);
    gbz->setText(FormatAmount(cost));
    newCost->SetValue(cost);
    RSN->setText(warehouse);
}

// A refusal, such as for a negative cost, leaves the dialog open with the entry still in place.
// Accepted is returned only after the cost is stored, and the cost list relies on that to decide
// whether to search again.
void AverageCostDialog::btnOKClick() {
    const QString refusal = SetAverageCost(gsn->text(), RSN->text(), newCost->Value());
    if (!refusal.isEmpty()) {
        MsgInfo(refusal);
        return;
    }
    accept();
}

TF_Kccx_Jj::TF_Kccx_Jj() : AverageCostDialog(QStringLiteral("TF_Kccx_Jj"), QStringLiteral("txjj")) {}

TF_Spjjxg_Modi::TF_Spjjxg_Modi() : AverageCostDialog(QStringLiteral("TF_Spjjxg_Modi"), QStringLiteral("txdj")) {}

// Fills the dialog from the current row of the cost list at each activation. ck_sn is not a
// visible column there, but it arrives with the stock row's own columns and tells which
// warehouse's cost to change.
void TF_Spjjxg_Modi::FormActivate() {
    if (!F_Spjjxg) return;
    DataGrid* g = F_Spjjxg->Grid();
    const int r = g->CurrentRow();
    if (r < 0) return;
    Fill(g->Text(r, QStringLiteral("g_sn")), g->Text(r, QStringLiteral("g_name")), g->Text(r, QStringLiteral("ck_name")),
         g->Text(r, QStringLiteral("ck_sn")), g->Text(r, QStringLiteral("kc_cbj")).toDouble());
}

// ---- the average cost list

namespace {

// The stock rows with their goods' and warehouse's names, in goods order; a goods item's rows
// by warehouse, as the stock index keeps them.
db::PartedList averageCostList(const QueryFilter& f, bool zeroCostOnly) {
    // Both ways of opening the list build on this one description, so they have the same
    // conditions and order. The stock row's columns are taken from the database with the prefix
    // a., because g_sn and ck_sn occur in the joined tables too.
    db::PartedList l;
    for (const QString& c : Db().columns(QStringLiteral("jxc_kcsp"))) l.columns << QStringLiteral("a.") + c;
    for (const char* c : {"b.g_name", "b.dw_name", "b.gg_name", "c.ck_name"}) l.columns << QLatin1String(c);
    l.tables = QStringLiteral(" from jxc_kcsp a inner join jxc_goods b on a.g_sn=b.g_sn inner join jxc_ckxx c on "
                              "a.ck_sn=c.ck_sn");
    l.where = QStringLiteral("b.g_jy=0 and b.g_sn<>'00000000'");
    // An empty key is no condition (every goods row has its code).
    if (!f.key.isEmpty())
        l.where += QStringLiteral(" and (b.g_sn like %1 or b.g_jm like %1 or b.g_name like %1)").arg(f.likeKey());
    if (f.warehouse != QLatin1String("-1")) l.where += QStringLiteral(" and a.ck_sn=") + SqlQuote(f.warehouse);
    if (zeroCostOnly) l.where += QStringLiteral(" and a.kc_cbj=0");
    // The stock row's id identifies a list row and also closes the order below, so rows equal in
    // goods and warehouse still have a fixed sequence.
    l.id = QStringLiteral("a.id");
    // The goods code bounded in the goods too: else the server's planner merges the stock rows
    // from the bound with every goods row from the first.
    l.order = {{QStringLiteral("a.g_sn"), false, QStringLiteral("b.g_sn")},
               {QStringLiteral("a.ck_sn")},
               {QStringLiteral("a.id")}};
    l.key = {QStringLiteral("kc_sl")};
    l.rowPart = l.tables + QStringLiteral(" where ");
    // Every warehouse's rows in portions along the stock index of goods and warehouse.
    l.portions = f.warehouse == QLatin1String("-1");
    return l;
}

}  // namespace

TF_Spjjxg::TF_Spjjxg() : FormBase(QStringLiteral("TF_Spjjxg"), QStringLiteral("商品均价修改")) {
    resize(900, 560);
    auto* lay = new QVBoxLayout(this);
    QueryPageOptions o;
    o.period = false;
    o.warehouseName = QStringLiteral("comCk");
    o.warehouseCaption = QStringLiteral("请选择仓库：");
    o.keyName = QStringLiteral("tName");
    o.keyCaption = QStringLiteral("输入商品编号/名称：");
    o.searchOnComboChange = true;
    // The statement and the opening function both read the check box at the time they run, not
    // when the window is built, so a search follows its present state.
    QueryView v;
    v.name = QStringLiteral("pnlSpjj");
    v.master = {QStringLiteral("cxGrid1"),
                QStringLiteral("Q_Spjj"),
                {{"g_sn", "商品编号", 90},
                 {"g_name", "商品名称", 160},
                 {"gg_name", "规格型号", 90},
                 {"dw_name", "单位", 50},
                 {"ck_name", "仓库名称", 100},
                 {"kc_cbj", "本库成本均价", 100, QueryColumnKind::Amount},
                 {"kc_sl", "本库存量", 90, QueryColumnKind::Qty, true}},
                QStringLiteral("g_sn")};
    v.statement = [this](const QueryFilter& f) { return averageCostList(f, chkZero->isChecked()).Sql(); };
    // A hundred thousand stock rows: their ids and quantities at opening, the rest of a row as it
    // shows. A stock row stands once in the list only while no goods or warehouse code is on two
    // rows; else the list is read whole.
    v.openMaster = [this](db::Query& q, const QueryFilter& f) {
        const db::PartedList l = averageCostList(f, chkZero->isChecked());
        // Both codes must be unique, since a doubled goods or warehouse code would make the joins
        // return one stock row twice under the same id. In that case the plain statement is opened
        // instead, with the same conditions and order.
        if (CodesUnique(QStringLiteral("jxc_goods"), QStringLiteral("g_sn")) &&
            CodesUnique(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"))) {
            // The query is closed before it gets another statement, as a search may find it still
            // open from the last one.
            q.Close();
            q.SetSql(l.Sql(), l.Read());
            q.Open();
        } else {
            OpenQuery(q, l.Sql());
        }
    };
    v.masterDoubleClicked = [this] { btnModiClick(); };
    v.print.title = QStringLiteral("商品均价信息");
    v.print.columns = {{"商品编号", "g_sn", 25}, {"商品名称", "g_name", 45}, {"规格型号", "gg_name", 22},
                       {"单位", "dw_name", 12},  {"仓库名称", "ck_name", 25}, {"库存数量", "kc_sl", 20, 2},
                       {"成本均价", "kc_cbj", 20}};
    v.print.printTime = true;
    // The operator's name is given as a function, so it is read when the variable is asked for and
    // not when the window is built.
    v.print.variables = {
        {QStringLiteral("aName"), QStringLiteral("操作员："), [] { return CurOperatorName; }}};
    std::vector<QueryView> views;
    views.push_back(std::move(v));
    page_ = new QueryPage(o, std::move(views), this);
    // The box is made after the page because AddFilter places it there. Until this line chkZero
    // isn't usable, so no search may run earlier in the constructor.
    chkZero = new QCheckBox(QStringLiteral("只显示成本均价为零的商品"), this);
    chkZero->setObjectName(QStringLiteral("chkZero"));
    page_->AddFilter(chkZero);
    // clicked is emitted for the operator's action but not for setChecked, so clearing the box in
    // FormActivate does not start a search of its own.
    connect(chkZero, &QCheckBox::clicked, this, [this] { page_->Search(); });
    page_->AddCommand(QStringLiteral("btnModi"), QStringLiteral("修改均价"), [this] { btnModiClick(); });
    page_->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    lay->addWidget(page_, 1);
}

DataGrid* TF_Spjjxg::Grid() const {
    return page_->MasterGrid(0);
}

// The box is cleared between the reset and the search, so the window opens with all costs and not
// with the zero-cost filter of the last visit.
void TF_Spjjxg::FormActivate() {
    page_->Reset();
    chkZero->setChecked(false);
    page_->Search();
}

// The pair and the row number are noted before the dialog opens, because the search after it
// reloads the grid. A cancelled dialog leaves the list and its position alone.
void TF_Spjjxg::btnModiClick() {
    if (Grid()->RowCount() == 0 || Grid()->CurrentRow() < 0) return;
    const QString goods = Grid()->CurrentText(QStringLiteral("g_sn"));
    const QString warehouse = Grid()->CurrentText(QStringLiteral("ck_sn"));
    const int row = Grid()->CurrentRow();
    if (ShowModalForm(Form(F_Spjjxg_Modi)) != QDialog::Accepted) return;
    page_->Search();
    // The row is found again by goods and warehouse, as its number may have changed with the
    // reload.
    for (int r : Grid()->Rows())
        if (Grid()->Text(r, QStringLiteral("g_sn")) == goods && Grid()->Text(r, QStringLiteral("ck_sn")) == warehouse) {
            Grid()->SetCurrentRow(r);
            return;
        }
    // Reached when the edited pair has left the list: with the zero-cost filter on, a row that was
    // given a cost of 5 no longer matches. The cursor goes back to the old row number, so the
    // operator can go on from the same place.
    Grid()->SetCurrentRow(row);
}
