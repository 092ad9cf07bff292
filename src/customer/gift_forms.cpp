/*
 * Runs the windows for gifts that members redeem with points, over two separate stocks. TF_Zpgl
 * lists redemptions and sets which goods in jxc_goods are offered and for how many points;
 * TF_Zpgl2 keeps a catalogue of its own in jxc_zpxx, with receipts in jxc_zpjh. The list windows
 * open queries into grids and pass the selection to modal dialogs through the globals DialogMode
 * and DocKind, which must be set before the dialog is shown and are cleared after it. Once a
 * dialog closes, the list is read again, because the dialogs write straight to the database.
 */
#include "customer/gift_forms.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/pinyin.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/display_formats.h"
#include "common/ui/form_fields.h"
#include "common/ui/list_report.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/period_menu.h"
#include "common/ui/window_registry.h"
#include "posting/loan_posting.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

// The pointers start out null. TF_Zpgl_Sele reads the grids of TF_Zpgl through F_Zpgl and
// therefore tests it first.
TF_Zpgl* F_Zpgl = nullptr;
TF_Zpgl_Sele* F_Zpgl_Sele = nullptr;
TF_Zpgl2* F_Zpgl2 = nullptr;
TF_Zpgl2_Add* F_Zpgl2_Add = nullptr;
TF_Zpgl2_Modi* F_Zpgl2_Modi = nullptr;
TF_Zpgl2_Jh* F_Zpgl2_Jh = nullptr;

namespace {

// A list with the count of its rows under the first column and the sums of `sums`.
DataGrid* giftGrid(QWidget* parent, const QString& name, db::Query* q,
                   std::initializer_list<std::pair<const char*, const char*>> cols,
                   std::initializer_list<const char*> sums = {}) {
    auto* g = new DataGrid(parent);
    g->setObjectName(name);
    g->SetQuery(q);
    // Field names are plain ASCII and the captions UTF-8, hence the two conversions.
    for (const auto& [f, c] : cols) g->AddColumn(QString::fromLatin1(f), QString::fromUtf8(c), 95);
    // At least one column must be passed, since the row count hangs on the first one and an empty
    // list has no first element to read.
    g->SetFooterCount(QString::fromLatin1(cols.begin()->first), QStringLiteral("记录数："));
    for (const char* f : sums) g->SetFooterSum(QString::fromLatin1(f));
    return g;
}

// The period's bounds as the lists compare them: from the first day to the end of the last.
std::pair<QString, QString> periodBounds(const QDateEdit* from, const QDateEdit* to) {
    // For 1 to 31 March 2024 this gives 2024-03-01 and 2024-03-31 23:59:59, both quoted for direct
    // use in SQL. Without the time, a row stamped 2024-03-31 10:15:00 would sort after the upper
    // bound and the last day would lose its entries.
    return {SqlQuote(from->date().toString(QStringLiteral("yyyy-MM-dd"))),
            SqlQuote(to->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"))};
}

}  // namespace

// ---- redemptions and the goods offered

TF_Zpgl::TF_Zpgl()
    : FormBase(QStringLiteral("TF_Zpgl"), QStringLiteral("赠品管理")),
      Q_Zpgl(&Db()),
      Q_GoodsC(&Db()),
      Q_Zp(&Db()) {
    resize(1000, 600);
    auto* lay = new QVBoxLayout(this);
    cxPage = NewTabWidget(this, QStringLiteral("cxPage"));
    cxTab1 = AddNamedTab(cxPage, QStringLiteral("cxTab1"), QStringLiteral("赠品管理"));
    cxTab2 = AddNamedTab(cxPage, QStringLiteral("cxTab2"), QStringLiteral("赠品设置"));
    lay->addWidget(cxPage, 1);

    auto* l1 = new QVBoxLayout(cxTab1);
    auto* filters = new QHBoxLayout;
    tdate1 = NewDateEdit(cxTab1, QStringLiteral("tdate1"));
    tdate2 = NewDateEdit(cxTab1, QStringLiteral("tdate2"));
    // The button gets both date fields to fill and the search as its callback, so btnSearch1Click
    // has to read the dates from the fields each time.
    btnPeriod =
        NewPeriodButton(cxTab1, QStringLiteral("btnPeriod"), tdate1, tdate2, [this] { btnSearch1Click(); });
    tGift = NewLineEdit(cxTab1, QStringLiteral("tGift"));
    SetNameFieldFilter(tGift);
    tMember = NewLineEdit(cxTab1, QStringLiteral("tMember"));
    SetNameFieldFilter(tMember);
    btnSearch1 = NewButton(cxTab1, QStringLiteral("btnSearch1"), QStringLiteral("查询(F2)"));
    filters->addWidget(new QLabel(QStringLiteral("兑换日期："), cxTab1));
    filters->addWidget(tdate1);
    filters->addWidget(new QLabel(QStringLiteral("至"), cxTab1));
    filters->addWidget(tdate2);
    filters->addWidget(btnPeriod);
    filters->addWidget(new QLabel(QStringLiteral("赠品名称或编号："), cxTab1));
    filters->addWidget(tGift, 1);
    filters->addWidget(new QLabel(QStringLiteral("会员卡号或姓名："), cxTab1));
    filters->addWidget(tMember, 1);
    filters->addWidget(btnSearch1);
    l1->addLayout(filters);
    // The line's id is not among the columns, yet btnDelClick reads it from the current row, so
    // the query behind this grid must keep selecting it.
    cxGrid = giftGrid(cxTab1, QStringLiteral("cxGrid"), &Q_Zpgl,
                      {{"gl_djh", "兑换单据号"},
                       {"hy_bh", "会员编号"},
                       {"hy_name", "会员姓名"},
                       {"g_sn", "赠品编号"},
                       {"g_name", "赠品名称"},
                       {"dh_sl", "数量"},
                       {"dh_jf", "兑换积分"},
                       {"dh_dhrq", "兑换日期"},
                       {"ck_name", "仓库名称"},
                       {"a_name", "操作员"}},
                      {"dh_sl", "dh_jf"});
    l1->addWidget(cxGrid, 1);
    auto* b1 = new QHBoxLayout;
    btnDh = NewButton(cxTab1, QStringLiteral("btnDh"), QStringLiteral("兑换赠品"));
    btnDel = NewButton(cxTab1, QStringLiteral("btnDel"), QStringLiteral("删除"));
    btnPrint = NewButton(cxTab1, QStringLiteral("btnPrint"), QStringLiteral("打印"));
    btnExport = NewButton(cxTab1, QStringLiteral("btnExport"), QStringLiteral("导出"));
    for (QPushButton* b : {btnDh, btnDel, btnPrint, btnExport}) b1->addWidget(b);
    b1->addStretch(1);
    l1->addLayout(b1);

    auto* l2 = new QHBoxLayout(cxTab2);
    auto* left = new QVBoxLayout;
    auto* keyRow = new QHBoxLayout;
    tKey2 = NewLineEdit(cxTab2, QStringLiteral("tKey2"));
    SetNameFieldFilter(tKey2);
    keyRow->addWidget(new QLabel(QStringLiteral("编号或名称："), cxTab2));
    keyRow->addWidget(tKey2, 1);
    left->addWidget(new QLabel(QStringLiteral("当前可用商品"), cxTab2));
    left->addLayout(keyRow);
    // The left list holds goods not yet offered and the right one those already offered; the
    // buttons between them move an item across or change its points.
    gridGoods = giftGrid(cxTab2, QStringLiteral("gridGoods"), &Q_GoodsC,
                         {{"g_sn", "商品编号"},
                          {"g_name", "商品名称"},
                          {"gg_name", "规格型号"},
                          {"dw_name", "单位"},
                          {"g_kc", "库存"}});
    left->addWidget(gridGoods, 1);
    auto* middle = new QVBoxLayout;
    btnAdd2 = NewButton(cxTab2, QStringLiteral("btnAdd2"), QStringLiteral("添加"));
    btnModi2 = NewButton(cxTab2, QStringLiteral("btnModi2"), QStringLiteral("修改"));
    btnUndo = NewButton(cxTab2, QStringLiteral("btnUndo"), QStringLiteral("撤销赠品"));
    middle->addStretch(1);
    for (QPushButton* b : {btnAdd2, btnModi2, btnUndo}) middle->addWidget(b);
    middle->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("已选赠品列表"), cxTab2));
    gridZp = giftGrid(cxTab2, QStringLiteral("gridZp"), &Q_Zp,
                      {{"g_sn", "商品编号"},
                       {"g_name", "商品名称"},
                       {"g_zpjf", "所需积分"},
                       {"dw_name", "单位"},
                       {"g_kc", "库存"}});
    right->addWidget(gridZp, 1);
    l2->addLayout(left, 1);
    l2->addLayout(middle);
    l2->addLayout(right, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* exit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    bottom->addWidget(exit);
    lay->addLayout(bottom);

    connect(btnSearch1, &QPushButton::clicked, this, [this] { btnSearch1Click(); });
    connect(btnDh, &QPushButton::clicked, this, [this] { btnDhClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnAdd2, &QPushButton::clicked, this, [this] { btnAdd2Click(); });
    connect(btnModi2, &QPushButton::clicked, this, [this] { btnModi2Click(); });
    connect(btnUndo, &QPushButton::clicked, this, [this] { btnUndoClick(); });
    // A double click does the same as the button for that side: add from the left list, modify in
    // the right one.
    connect(gridGoods, &DataGrid::doubleClicked, this, [this] { btnAdd2Click(); });
    connect(gridZp, &DataGrid::doubleClicked, this, [this] { btnModi2Click(); });
    connect(tKey2, &QLineEdit::textChanged, this, [this] { tKey2Change(); });
    connect(exit, &QPushButton::clicked, this, [this] { close(); });
    // The goods lists are loaded when the second tab comes to the front, not when the window
    // opens. Index 1 stands for cxTab2 because it was added second; a tab inserted before it would
    // break this test.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) openSettings();
    });
}

void TF_Zpgl::FormActivate() {
    // Going back to the first tab on each activation also means that a later switch to the second
    // tab fires currentChanged and loads fresh goods lists.
    cxPage->setCurrentWidget(cxTab1);
    tdate1->setDate(PresetPeriod(PeriodPreset::ThisMonth, Today()).from);
    tdate2->setDate(Today());
    tGift->clear();
    tMember->clear();
    tKey2->clear();
    DocKind.clear();
    // The search must come last, as it reads the dates and texts reset above.
    btnSearch1Click();
}

void TF_Zpgl::FormClose() {
    // A later activation reopens Q_Zpgl through its search, while the two goods queries come back
    // with openSettings.
    Q_Zpgl.Close();
    Q_GoodsC.Close();
    Q_Zp.Close();
}

void TF_Zpgl::btnSearch1Click() {
    const QString gift = SqlQuoteContains(SafeSqlText(tGift->text().trimmed()));
    const QString member = SqlQuoteContains(SafeSqlText(tMember->text().trimmed()));
    const auto [from, to] = periodBounds(tdate1, tdate2);
    // All joins are inner, so a line is listed only if its document, member, goods item and
    // warehouse exist. The four values go into one arg() call, which replaces the markers in a
    // single pass; with chained calls a member pattern such as '%4%' would itself be taken for a
    // marker. The order counts too: %3 is the member, %4 the gift.
    OpenQuery(Q_Zpgl,
              QStringLiteral(
                  "select a.*,b.dh_dhrq,b.ck_sn,c.hy_bh,c.hy_name,c.hy_sn,d.g_name,e.ck_name from jxc_dhzp a,"
                  "jxc_dhd b,jxc_hyxx c,jxc_goods d,jxc_ckxx e where a.gl_djh=b.gl_djh and a.g_sn=d.g_sn and "
                  "b.hy_sn=c.hy_sn and b.ck_sn=e.ck_sn and b.dh_dhrq>=%1 and b.dh_dhrq<=%2 and (c.hy_bh like "
                  "%3 or c.hy_name like %3) and (d.g_sn like %4 or d.g_name like %4 or d.g_jm like %4) order "
                  "by a.id desc")
                  .arg(from, to, member, gift));
    // Throughout these windows a reopened query is handed to its grid again, so keep the two steps
    // together.
    cxGrid->SetQuery(&Q_Zpgl);
}

void TF_Zpgl::btnDhClick() {
    // An earlier value in DocKind must not reach the redemption window, so it is emptied first.
    DocKind.clear();
    // A null instance just skips the dialog; the list is searched again either way, whether or not
    // a redemption was saved.
    if (FormBase* f = WindowInstance(QStringLiteral("TF_Dhzp"))) ShowModalForm(f);
    btnSearch1Click();
}

void TF_Zpgl::btnDelClick() {
    // Both tests are needed: the list may be empty, or it may have rows but none of them current.
    if (Q_Zpgl.IsEmpty() || cxGrid->CurrentRow() < 0) return;
    if (!MsgAsk(QStringLiteral("您确定要删除该兑换商品信息吗！"))) return;
    // The id comes from a.* in the search, so it names a line of jxc_dhzp and not the whole
    // redemption document.
    DeleteRedemptionLine(cxGrid->Cell(cxGrid->CurrentRow(), QStringLiteral("id")).toLongLong());
    btnSearch1Click();
}

void TF_Zpgl::btnPrintClick() {
    ListReport r;
    r.title = QStringLiteral("兑换赠品信息");
    r.periodCaption = QStringLiteral("统计日期：");
    r.from = tdate1->date();
    r.to = tdate2->date();
    r.printTime = true;
    r.countRows = true;
    // Each entry pairs a caption with a field that the query behind cxGrid must supply, so
    // renaming a field there has to be followed here. Only the quantity also sets its decimals.
    r.columns = {{QStringLiteral("会员编号"), QStringLiteral("hy_bh"), 25},
                 {QStringLiteral("会员名称"), QStringLiteral("hy_name"), 25},
                 {QStringLiteral("赠品编号"), QStringLiteral("g_sn"), 25},
                 {QStringLiteral("赠品名称"), QStringLiteral("g_name"), 35},
                 {QStringLiteral("赠品数量"), QStringLiteral("dh_sl"), 18, QtyDecimals},
                 {QStringLiteral("兑换日期"), QStringLiteral("dh_dhrq"), 30},
                 {QStringLiteral("仓库名称"), QStringLiteral("ck_name"), 20},
                 {QStringLiteral("操作员"), QStringLiteral("a_name"), 15}};
    PreviewGridList(cxGrid, r, this);
}

void TF_Zpgl::btnExportClick() {
    if (!Q_Zpgl.IsEmpty()) cxGrid->ExportToExcel();
}

void TF_Zpgl::openSettings() {
    // The two queries differ only in g_sy: zero puts an item in the left list, any other value in
    // the right one. An item therefore changes sides when setPoints or btnUndoClick has changed
    // that flag and the lists are read again.
    OpenQuery(Q_GoodsC,
              QStringLiteral("select * from jxc_goods where g_jy=0 and g_sn<>'00000000' and g_iszp<>0 and "
                             "g_sy=0 order by g_sn"));
    OpenQuery(Q_Zp, QStringLiteral(
                        "select * from jxc_goods where g_jy=0 and g_sn<>'00000000' and g_iszp<>0 and g_sy<>0 "
                        "order by g_sn"));
    gridGoods->SetQuery(&Q_GoodsC);
    gridZp->SetQuery(&Q_Zp);
    // Text may still stand in the search field after a reload, so its filter is applied to the new
    // rows of the left list.
    tKey2Change();
}

void TF_Zpgl::tKey2Change() {
    const QString t = tKey2->text().trimmed();
    // This narrows the rows already loaded and runs no SQL. An emptied field has to clear the
    // filter explicitly to bring all rows back.
    if (t.isEmpty())
        gridGoods->ClearFilter();
    else
        gridGoods->SetQuickFilter(t,
                                  {QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn")});
}

void TF_Zpgl::btnAdd2Click() {
    // Grid and mode must match: the dialog is not given the grid but picks it again from
    // DialogMode, with "add" meaning gridGoods.
    setPoints(gridGoods, QStringLiteral("add"));
}

void TF_Zpgl::btnModi2Click() {
    setPoints(gridZp, QStringLiteral("modi"));
}

void TF_Zpgl::setPoints(DataGrid* from, const QString& mode) {
    // Here the grid serves only to check that a row is selected; TF_Zpgl_Sele reads the code from
    // the row itself.
    if (from->RowCount() == 0 || from->CurrentRow() < 0) return;
    DialogMode = mode;
    ShowModalForm(Form(F_Zpgl_Sele));
    // The mode has to last until the dialog has closed, because its OK handler reads it as well.
    // The reload then shows an item that has changed sides.
    DialogMode.clear();
    openSettings();
}

void TF_Zpgl::btnUndoClick() {
    if (gridZp->RowCount() == 0 || gridZp->CurrentRow() < 0) return;
    if (!MsgAsk(QStringLiteral("您确定要撤销该赠品信息吗！"))) return;
    // Clearing g_sy sends the item back to the left list, and its points go to 0. g_iszp is left
    // alone, so the item can be offered again.
    Db().exec(QStringLiteral("update jxc_goods set g_zpjf=0,g_sy=0 where g_sn=?1"),
              {gridZp->CurrentText(QStringLiteral("g_sn"))});
    openSettings();
}

// ---- the points of a gift

TF_Zpgl_Sele::TF_Zpgl_Sele() : FormBase(QStringLiteral("TF_Zpgl_Sele"), QStringLiteral("赠品设置")) {
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    auto value = [this](const char* name) { return NewValueLabel(this, QString::fromLatin1(name), 120); };
    gsn = value("gsn");
    gname = value("gname");
    ggname = value("ggname");
    dwname = value("dwname");
    gsccs = value("gsccs");
    gcolor = value("gcolor");
    gkc = value("gkc");
    gbz = value("gbz");
    // Each caption is tied to its widget here, so the order of the pairs is the order of the rows
    // and may differ from that of the select in FormActivate.
    const std::pair<const char*, QWidget*> rows[] = {
        {"商品编号：", gsn},   {"商品名称：", gname}, {"规格型号：", ggname}, {"单位：", dwname},
        {"生产厂商：", gsccs}, {"颜色：", gcolor},    {"当前库存：", gkc},    {"备注：", gbz}};
    AddCaptionRows(g, this, rows, 2);
    lay->addLayout(g);
    auto* jf = new QHBoxLayout;
    tJf = NewNumberEdit(this, QStringLiteral("tJf"), 0, 5);
    jf->addWidget(new QLabel(QStringLiteral("该商品赠送一件需"), this));
    jf->addWidget(tJf);
    jf->addWidget(new QLabel(QStringLiteral("分"), this));
    jf->addStretch(1);
    lay->addLayout(jf);
    // The helper returns both buttons as a pair, and only OK needs a handler from this window.
    std::tie(btnOK, btnCancel) = AddOkCancelButtons(this, lay, [this] { btnOKClick(); });
}

void TF_Zpgl_Sele::FormActivate() {
    // "add" reads the current row of the goods not yet offered; any other mode reads the list of
    // offered gifts.
    const bool add = DialogMode == QLatin1String("add");
    // Opened without the gift list there is no goods item to set.
    DataGrid* grid = !F_Zpgl ? nullptr : add ? F_Zpgl->gridGoods : F_Zpgl->gridZp;
    // The code is kept in goods_, so OK writes to the item loaded here without looking at the grid
    // again. It stays empty when no row is current.
    goods_ = grid && grid->CurrentRow() >= 0 ? grid->CurrentText(QStringLiteral("g_sn")) : QString();
    db::Statement s(Db(),
                    QStringLiteral("select g_sn,g_name,gg_name,dw_name,g_sccs,color_name,ifnull(g_kc,0),g_bz,"
                                   "ifnull(g_zpjf,0) from jxc_goods where g_sn=?1"));
    s.bind(1, goods_);
    const bool found = s.step();
    // The labels follow the order of the selected columns, so index 6 puts the stock into gkc and
    // index 7 the remark into gbz. Column 8, the points, goes to the number field below. A column
    // added in the middle of the select would shift them all.
    QLabel* labels[] = {gsn, gname, ggname, dwname, gsccs, gcolor, gkc, gbz};
    for (int i = 0; i < 8; ++i) labels[i]->setText(found ? db::ValueToText(s.value(i)) : QString());
    tJf->SetValue(found ? s.value(8).toDouble() : 0);
    tJf->setFocus();
}

void TF_Zpgl_Sele::btnOKClick() {
    // Zero points are accepted and only a negative number is refused, with the dialog left open
    // for correction.
    if (tJf->Value() < 0) {
        MsgInfo(QStringLiteral("积分不能为负数！"));
        return;
    }
    // Nothing was loaded if the code is empty, so there is no item to update.
    if (goods_.isEmpty()) return;
    // Only adding sets g_sy to 1, which moves the item into the right list. A modification changes
    // the points and leaves the flag as it is.
    if (DialogMode == QLatin1String("add"))
        Db().exec(QStringLiteral("update jxc_goods set g_zpjf=?1,g_sy=1 where g_sn=?2"),
                  {tJf->Value(), goods_});
    else
        Db().exec(QStringLiteral("update jxc_goods set g_zpjf=?1 where g_sn=?2"), {tJf->Value(), goods_});
    accept();
}

// ---- the gift catalogue

TF_Zpgl2::TF_Zpgl2()
    : FormBase(QStringLiteral("TF_Zpgl2"), QStringLiteral("赠品管理")), Q_Zpgl2(&Db()), Q_Zpgl3(&Db()) {
    resize(900, 620);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    tKey = NewLineEdit(this, QStringLiteral("tKey"));
    SetNameFieldFilter(tKey);
    btnSearch1 = NewButton(this, QStringLiteral("btnSearch1"), QStringLiteral("查询(F2)"));
    top->addWidget(new QLabel(QStringLiteral("赠品编号或名称："), this));
    top->addWidget(tKey, 1);
    top->addWidget(btnSearch1);
    lay->addLayout(top);
    // Unlike the lists of TF_Zpgl, this one reads jxc_zpxx, where the stock is a plain column that
    // receipts raise.
    cxGrid = giftGrid(this, QStringLiteral("cxGrid"), &Q_Zpgl2,
                      {{"zp_sn", "赠品编号"},
                       {"zp_name", "赠品名称"},
                       {"zp_jm", "简码"},
                       {"zp_sl", "库存数量"},
                       {"zp_jf", "兑换积分"}},
                      {"zp_sl"});
    lay->addWidget(cxGrid, 1);
    auto* b = new QHBoxLayout;
    btnAdd = NewButton(this, QStringLiteral("btnAdd"), QStringLiteral("增加"));
    btnModi = NewButton(this, QStringLiteral("btnModi"), QStringLiteral("修改"));
    btnJh = NewButton(this, QStringLiteral("btnJh"), QStringLiteral("进货"));
    btnDel = NewButton(this, QStringLiteral("btnDel"), QStringLiteral("删除"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    for (QPushButton* x : {btnAdd, btnModi, btnJh, btnDel}) b->addWidget(x);
    b->addStretch(1);
    b->addWidget(btnExit);
    lay->addLayout(b);
    auto* mid = new QHBoxLayout;
    lDetail = new QLabel(this);
    lDetail->setObjectName(QStringLiteral("lDetail"));
    tdate1 = NewDateEdit(this, QStringLiteral("tdate1"));
    tdate2 = NewDateEdit(this, QStringLiteral("tdate2"));
    // This period belongs to the history in the lower grid, so its callback is btnSearch2Click and
    // not the article search.
    btnPeriod =
        NewPeriodButton(this, QStringLiteral("btnPeriod"), tdate1, tdate2, [this] { btnSearch2Click(); });
    btnSearch2 = NewButton(this, QStringLiteral("btnSearch2"), QStringLiteral("查询(F3)"));
    mid->addWidget(new QLabel(QStringLiteral("单据的详细信息："), this));
    mid->addWidget(lDetail, 1);
    mid->addWidget(new QLabel(QStringLiteral("进货日期："), this));
    mid->addWidget(tdate1);
    mid->addWidget(new QLabel(QStringLiteral("至"), this));
    mid->addWidget(tdate2);
    mid->addWidget(btnPeriod);
    mid->addWidget(btnSearch2);
    lay->addLayout(mid);
    // The quantities carry a sign, so the footer gives a net figure: a receipt of 10 and a
    // redemption of 3 add up to 7.
    cxGrid2 = giftGrid(this, QStringLiteral("cxGrid2"), &Q_Zpgl3,
                       {{"zp_note", "业务类型"},
                        {"zp_jhrq", "业务日期"},
                        {"zp_sn", "赠品编号"},
                        {"zp_name", "赠品名称"},
                        {"zp_sl", "业务数量"},
                        {"a_name", "操作员"}},
                       {"zp_sl"});
    lay->addWidget(cxGrid2, 1);
    connect(btnSearch1, &QPushButton::clicked, this, [this] { btnSearch1Click(); });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnJh, &QPushButton::clicked, this, [this] { btnJhClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { close(); });
    // The history always belongs to the selected article, so a click on another row has to load it
    // again.
    connect(cxGrid, &DataGrid::clicked, this, [this] { btnSearch2Click(); });
    connect(tKey, &QLineEdit::returnPressed, this, [this] { btnSearch1Click(); });
}

void TF_Zpgl2::keyPressEvent(QKeyEvent* e) {
    // F3 ends here, while other keys must go on to FormBase or its own key handling would no
    // longer see them.
    if (e->key() == Qt::Key_F3) {
        KeyF3();
        return;
    }
    FormBase::keyPressEvent(e);
}

void TF_Zpgl2::FormActivate() {
    tKey->clear();
    lDetail->clear();
    tdate1->setDate(PresetPeriod(PeriodPreset::ThisMonth, Today()).from);
    tdate2->setDate(Today());
    // The dates must be set before this call, because the article search goes on to load the
    // history, which reads them.
    btnSearch1Click();
}

void TF_Zpgl2::FormClose() {
    Q_Zpgl2.Close();
    Q_Zpgl3.Close();
}

void TF_Zpgl2::btnSearch1Click() {
    // One pattern is matched against the code, the name and the short code alike, so the single
    // argument fills all three places.
    const QString key = SqlQuoteContains(SafeSqlText(tKey->text().trimmed()));
    OpenQuery(Q_Zpgl2,
              QStringLiteral("select * from jxc_zpxx where zp_sn like %1 or zp_name like %1 or zp_jm like %1 "
                             "order by id desc")
                  .arg(key));
    cxGrid->SetQuery(&Q_Zpgl2);
    // The reload may have changed the current row, so the lower grid and the name beside it are
    // brought into line.
    btnSearch2Click();
}

void TF_Zpgl2::btnSearch2Click() {
    // With no article selected, the lower grid gets a closed query and the name is emptied, so
    // nothing of the previous article stays on screen.
    if (Q_Zpgl2.IsEmpty() || cxGrid->CurrentRow() < 0) {
        Q_Zpgl3.Close();
        cxGrid2->SetQuery(&Q_Zpgl3);
        lDetail->clear();
        return;
    }
    const QString code = SqlQuote(cxGrid->CurrentText(QStringLiteral("zp_sn")));
    lDetail->setText(cxGrid->CurrentText(QStringLiteral("zp_name")));
    const auto [from, to] = periodBounds(tdate1, tdate2);
    // Three sources are joined: receipts, redemptions and the gifts in jxc_zszp, with the
    // quantities of the last two negated as stock going out. Each branch must deliver the same
    // columns in the same order. Since id and dsort are among them, union, which drops equal rows,
    // keeps two receipts that agree in everything else. Sorting by dsort first groups the rows by
    // source, and within a source the highest id comes first.
    OpenQuery(Q_Zpgl3,
              QStringLiteral(
                  "select * from (select a.id,a.zp_sn,a.zp_jhrq,a.zp_sl,a.zp_note,a.a_name,b.zp_name,1 as "
                  "dsort from "
                  "jxc_zpjh a,jxc_zpxx b where a.zp_sn=b.zp_sn and a.zp_jhrq>=%1 and a.zp_jhrq<=%2 and "
                  "a.zp_sn=%3 union "
                  "select a.id,a.g_sn as zp_sn,b.dh_dhrq as zp_jhrq,-1*a.dh_sl as zp_sl,b.dh_note as "
                  "zp_note,a.a_name,"
                  "c.zp_name,2 as dsort from jxc_dhzp a,jxc_dhd b,jxc_zpxx c where a.gl_djh=b.gl_djh and "
                  "a.g_sn=c.zp_sn "
                  "and a.g_sn=%3 union select a.id,a.zp_sn,b.zp_zsrq as zp_jhrq,-1*a.zp_sl as "
                  "zp_sl,b.zp_note,a.a_name,"
                  "c.zp_name,3 as dsort from jxc_zszp a,jxc_zsd b,jxc_zpxx c where a.gl_djh=b.gl_djh and "
                  "a.zp_sn=c.zp_sn and a.zp_sn=%3) x order by dsort,id desc")
                  .arg(from, to, code));
    cxGrid2->SetQuery(&Q_Zpgl3);
}

void TF_Zpgl2::btnAddClick() {
    ShowModalForm(Form(F_Zpgl2_Add));
    // The list is read again after a cancelled dialog too, as the dialog's result is not looked
    // at.
    btnSearch1Click();
}

void TF_Zpgl2::btnModiClick() {
    if (Q_Zpgl2.IsEmpty() || cxGrid->CurrentRow() < 0) return;
    // TF_Zpgl2_Modi finds its article through DocKind, so the code must be in place before the
    // dialog opens; it is cleared once the dialog has closed.
    DocKind = cxGrid->CurrentText(QStringLiteral("zp_sn"));
    ShowModalForm(Form(F_Zpgl2_Modi));
    DocKind.clear();
    btnSearch1Click();
}

void TF_Zpgl2::btnJhClick() {
    if (Q_Zpgl2.IsEmpty() || cxGrid->CurrentRow() < 0) return;
    // The id has to be taken before the dialog and the reload, after which the current row may be
    // a different one.
    const qint64 id = cxGrid->Cell(cxGrid->CurrentRow(), QStringLiteral("id")).toLongLong();
    DocKind = cxGrid->CurrentText(QStringLiteral("zp_sn"));
    ShowModalForm(Form(F_Zpgl2_Jh));
    DocKind.clear();
    btnSearch1Click();
    // Brings the selection back to the article just received. The search above loaded the history
    // for whichever row was current then, so it is loaded once more for this one.
    cxGrid->Locate(QStringLiteral("id"), id);
    btnSearch2Click();
}

void TF_Zpgl2::btnDelClick() {
    if (Q_Zpgl2.IsEmpty() || cxGrid->CurrentRow() < 0) return;
    const QString code = cxGrid->CurrentText(QStringLiteral("zp_sn"));
    // One receipt is enough to keep the article, since rows in jxc_zpjh refer to it by its code.
    // The test runs before the question, so the user is not asked to confirm a deletion that would
    // be refused.
    if (!GetSqlValue(QStringLiteral("select zp_sn from jxc_zpjh where zp_sn=%1").arg(SqlQuote(code)))
             .isEmpty()) {
        MsgInfo(QStringLiteral("该赠品已经发生过业务，不能删除！"));
        return;
    }
    if (!MsgAsk(QStringLiteral("您确定要删除该赠品信息吗？"))) return;
    // The row is deleted by id, which is not among the grid's columns but comes with the select *
    // of the search.
    Db().exec(QStringLiteral("delete from jxc_zpxx where id=?1"),
              {cxGrid->Cell(cxGrid->CurrentRow(), QStringLiteral("id")).toLongLong()});
    btnSearch1Click();
}

// ---- one gift article

TF_Zpgl2_Add::TF_Zpgl2_Add(const QString& name, const QString& caption) : FormBase(name, caption) {
    // Name and caption are parameters because TF_Zpgl2_Modi builds on this constructor and shares
    // the fields and the OK handler; a change here affects both windows.
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    tSn = NewLineEdit(this, QStringLiteral("tSn"));
    tSn->setMaxLength(8);
    SetNameFieldFilter(tSn);
    tName = NewLineEdit(this, QStringLiteral("tName"));
    tName->setMaxLength(32);
    SetNameFieldFilter(tName);
    tSl = NewNumberEdit(this, QStringLiteral("tSl"), 2, 7);
    tJf = NewNumberEdit(this, QStringLiteral("tJf"), 0, 6);
    const std::pair<const char*, QWidget*> rows[] = {
        {"赠品编号：", tSn}, {"赠品名称：", tName}, {"库存数量：", tSl}, {"兑换积分：", tJf}};
    AddCaptionRows(g, this, rows);
    lay->addLayout(g);
    std::tie(btnOK, btnCancel) = AddOkCancelButtons(this, lay, [this] { btnOKClick(); });
    SetEnterMovesFocus(true);
}

void TF_Zpgl2_Add::FormActivate() {
    // An id_ of 0 marks a new article. The OK handler uses it to choose between insert and update,
    // so it must be reset on each activation.
    id_ = 0;
    tSn->clear();
    tName->clear();
    tSl->SetValue(0);
    tJf->SetValue(0);
    // TF_Zpgl2_Modi calls this method first and may then lock the same fields, so they are
    // unlocked here for the next article. The list type is spelled out because the widgets are of
    // different classes.
    for (QWidget* w : std::initializer_list<QWidget*>{tSn, tName, tSl}) w->setEnabled(true);
    tSn->setFocus();
}

void TF_Zpgl2_Add::btnOKClick() {
    // Trimming comes first, so a code or name made only of blanks counts as missing below.
    const QString code = tSn->text().trimmed();
    const QString name = tName->text().trimmed();
    if (code.isEmpty()) {
        MsgInfo(QStringLiteral("赠品编号必须填写！"));
        return;
    }
    if (name.isEmpty()) {
        MsgInfo(QStringLiteral("赠品名称必须填写！"));
        return;
    }
    if (tSl->Value() < 0) {
        MsgInfo(QStringLiteral("赠品数量不能为负数！"));
        return;
    }
    if (tJf->Value() < 0) {
        MsgInfo(QStringLiteral("兑换积分不能为负数！"));
        return;
    }
    // The article's own row is left out: saving id 7 with its code unchanged finds no clash, while
    // another row with that code does. For a new article id_ is 0, so existing rows are compared.
    // A null result means the code is free.
    const QVariant taken = Db().scalar(
        QStringLiteral("select zp_sn from jxc_zpxx where zp_sn=?1 and id<>?2 limit 1"), {code, id_});
    if (!taken.isNull()) {
        MsgInfo(QStringLiteral("赠品编号已经存在，请重新输入！"));
        return;
    }
    // Both branches derive the short code from the name again, so it follows a renamed article.
    // The update writes all the fields, including locked ones, which still hold the values loaded
    // from the row.
    if (id_ == 0)
        Db().exec(
            QStringLiteral("insert into jxc_zpxx (zp_sn,zp_name,zp_jm,zp_sl,zp_jf) values (?1,?2,?3,?4,?5)"),
            {code, name, GetPyJm(name), tSl->Value(), tJf->Value()});
    else
        Db().exec(
            QStringLiteral("update jxc_zpxx set zp_sn=?1,zp_name=?2,zp_jm=?3,zp_sl=?4,zp_jf=?5 where id=?6"),
            {code, name, GetPyJm(name), tSl->Value(), tJf->Value(), id_});
    accept();
}

TF_Zpgl2_Modi::TF_Zpgl2_Modi()
    : TF_Zpgl2_Add(QStringLiteral("TF_Zpgl2_Modi"), QStringLiteral("修改赠品信息")) {}

void TF_Zpgl2_Modi::FormActivate() {
    // The base version must run first: it empties and unlocks the fields and sets id_ to 0, all of
    // which the lines below then overwrite.
    TF_Zpgl2_Add::FormActivate();
    db::Statement s(
        Db(), QStringLiteral("select id,zp_sn,zp_name,ifnull(zp_sl,0),ifnull(zp_jf,0) from jxc_zpxx where "
                             "zp_sn=?1 order by id limit 1"));
    s.bind(1, DocKind);
    // Without a match the fields stay blank, as the base call left them.
    if (!s.step()) return;
    // From here on the shared OK handler updates this row instead of inserting one.
    id_ = s.value(0).toLongLong();
    tSn->setText(db::ValueToText(s.value(1)));
    tName->setText(db::ValueToText(s.value(2)));
    tSl->SetValue(s.value(3).toDouble());
    tJf->SetValue(s.value(4).toDouble());
    // Once received, only the points may change: the receipts name the code and stock.
    const bool free =
        Db().scalar(QStringLiteral("select zp_sn from jxc_zpjh where zp_sn=?1 limit 1"), {tSn->text()})
            .isNull();
    for (QWidget* w : std::initializer_list<QWidget*>{tSn, tName, tSl}) w->setEnabled(free);
    // The base call put the focus on the code, which may have just been locked, while the points
    // can be edited in either case.
    tJf->setFocus();
}

// ---- a receipt of a gift

TF_Zpgl2_Jh::TF_Zpgl2_Jh() : FormBase(QStringLiteral("TF_Zpgl2_Jh"), QStringLiteral("赠品进货")) {
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    tSn = NewLineEdit(this, QStringLiteral("tSn"));
    tName = NewLineEdit(this, QStringLiteral("tName"));
    tKc = NewNumberEdit(this, QStringLiteral("tKc"));
    tSl = NewNumberEdit(this, QStringLiteral("tSl"), 2);
    // These three only display the article, but tSn is also where the OK handler takes the code
    // from.
    for (QWidget* w : std::initializer_list<QWidget*>{tSn, tName, tKc}) w->setEnabled(false);
    const std::pair<const char*, QWidget*> rows[] = {
        {"赠品编号：", tSn}, {"赠品名称：", tName}, {"当前库存：", tKc}, {"进货数量：", tSl}};
    AddCaptionRows(g, this, rows);
    lay->addLayout(g);
    std::tie(btnOK, btnCancel) = AddOkCancelButtons(this, lay, [this] { btnOKClick(); });
}

void TF_Zpgl2_Jh::FormActivate() {
    db::Statement s(
        Db(), QStringLiteral("select zp_sn,zp_name,ifnull(zp_sl,0) from jxc_zpxx where zp_sn=?1 order by id "
                             "limit 1"));
    s.bind(1, DocKind);
    // If DocKind matches no article, the fields are blanked, so values from an earlier opening
    // cannot be booked by mistake.
    const bool found = s.step();
    tSn->setText(found ? db::ValueToText(s.value(0)) : QString());
    tName->setText(found ? db::ValueToText(s.value(1)) : QString());
    tKc->SetValue(found ? s.value(2).toDouble() : 0);
    tSl->SetValue(0);
    tSl->setFocus();
}

void TF_Zpgl2_Jh::btnOKClick() {
    // Receipts only add to the stock, so a negative quantity is turned away before anything is
    // written.
    if (tSl->Value() < 0) {
        MsgInfo(QStringLiteral("进货数量不能为负数！"));
        return;
    }
    // A blank code means that activation found no article, so there is nothing to book.
    if (tSn->text().isEmpty()) return;
    // The receipt and the stock it raises stand or fall together.
    db::Transaction tx(Db());
    // The date is stored without a time. A receipt of 2024-03-31 still lies between the bounds
    // 2024-03-31 and 2024-03-31 23:59:59, so the history of TF_Zpgl2 shows it even for that single
    // day.
    Db().exec(QStringLiteral(
                  "insert into jxc_zpjh (zp_sn,zp_jhrq,zp_sl,zp_note,a_name) values (?1,?2,?3,'进货',?4)"),
              {tSn->text(), Today().toString(QStringLiteral("yyyy-MM-dd")), tSl->Value(), CurOperatorName});
    // The quantity is added to the stock in the table and not to the figure shown in tKc. A null
    // stock counts as 0, so receiving 5 gives 5; without ifnull the sum would stay null.
    Db().exec(QStringLiteral("update jxc_zpxx set zp_sl=ifnull(zp_sl,0)+(?1) where zp_sn=?2"),
              {tSl->Value(), tSn->text()});
    // The commit comes before accept(), so when the dialog closes and TF_Zpgl2 reloads its list,
    // the raised stock is already there.
    tx.commit();
    accept();
}
