/*
 * Lets the operator convert stock, either one goods split into several products or several
 * components bundled into one goods, with bundle_ choosing the texts, columns and amount rules.
 * The lines live in the database under the number in gldjh and the operator's name, so a change of
 * number must reach both the label and the rows. Control runs from choosing goods and quantity,
 * through adding lines, to a preview built in jxc_cfsptmp, from which btnSaveClick writes the
 * header. initPage has to run before entry, as it supplies the number, date and combos the other
 * methods read, and it runs again after each save.
 */
#include "inventory/conversion_page.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/posted_lines.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/form_fields.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "documents/doc_check.h"
#include "documents/doc_print.h"
#include "documents/document_form.h"
#include "documents/doc_window_kind.h"
#include "documents/pending_tab.h"
#include "inventory/conversion_kinds.h"
#include "inventory/stock_kinds.h"
#include "posting/goods_ledger.h"
#include "posting/print_variables.h"
#include "posting/stock.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The frame and minimum width keep the field visible in the form while it has no text, as before
// any goods is chosen.
QLabel* cfkbLabel(QWidget* parent, const QString& name, int width = 90) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(width);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

}  // namespace

// The split name comes first and the bundle name second, as in the constructor's n helper; swapped
// arguments would point one mode at the other's table.
QString ConversionPage::table(const char* split, const char* bundle) const {
    return QString::fromLatin1(bundle_ ? bundle : split);
}

// Builds both modes from one layout and wires the signals, but fills in no number, combo or line;
// those wait for initPage. The amount and production date controls exist for one mode only, so
// code that touches them must test bundle_ first.
ConversionPage::ConversionPage(bool bundle, QWidget* parent)
    : QWidget(parent),
      Q_Lines(&Db(), QStringLiteral("Q_Lines")),
      Q_Preview(&Db(), QStringLiteral("Q_Preview")),
      Q_Goods(&Db(), QStringLiteral("Q_Goods")),
      Q_Shdj(&Db(), QStringLiteral("Q_Shdj")),
      Q_Shsp(&Db(), QStringLiteral("Q_Shsp")),
      bundle_(bundle) {
    // Picks an object name by mode, so that a lookup by name from a parent of both pages can tell
    // them apart. The inner controls of the goods panel keep the same names in both modes and must
    // be looked up from their own page.
    auto n = [bundle](const char* split, const char* kb) { return QString::fromLatin1(bundle ? kb : split); };
    setObjectName(n("cxTab1", "cxTab2"));
    auto* lay = new QVBoxLayout(this);
    auto* intro = new QLabel(bundle ? QStringLiteral("商品捆绑是把库存中已有的几种商品捆绑成其他某种商品!")
                                    : QStringLiteral("商品拆分是把库存中已有的某种商品拆分成其他几种商品!"),
                             this);
    lay->addWidget(intro);

    // Step 1: the goods converted.
    auto* head = new QGridLayout;
    int c = 0;
    // col is taken by reference and moves on by one for the caption and by span for the field, so
    // calls in a row fill the grid from left to right: three calls with span 1 take c from 0 to 6.
    // Setting c back to 0 starts the next row.
    auto put = [this, head](int row, int& col, const QString& caption, QWidget* w, int span = 1) {
        head->addWidget(new QLabel(caption, this), row, col++);
        head->addWidget(w, row, col, 1, span);
        col += span;
    };
    gldjh = new QLabel(this);
    gldjh->setObjectName(n("gldjh", "gldjhkb"));
    gldjh->setStyleSheet(QStringLiteral("font-weight:bold;"));
    gldjh->setMinimumWidth(130);
    put(0, c, QStringLiteral("单据号："), gldjh);
    comCk = new CodedCombo(this);
    comCk->setObjectName(n("comCkCf", "comCkKb"));
    comCk->setMinimumWidth(130);
    put(0, c, bundle ? QStringLiteral("入库仓库：") : QStringLiteral("出库仓库："), comCk);
    dateCf = NewDateEdit(this, n("dateCf", "dateKb"));
    put(0, c, bundle ? QStringLiteral("捆绑日期：") : QStringLiteral("拆分日期："), dateCf);
    c = 0;
    auto* goodsBox = new QWidget(this);
    auto* gl = new QHBoxLayout(goodsBox);
    gl->setContentsMargins(0, 0, 0, 0);
    tsp = new QLineEdit(goodsBox);
    tsp->setObjectName(n("tspcf", "tspkb"));
    tsp->setReadOnly(true);
    btnGoodsSele = new QToolButton(goodsBox);
    btnGoodsSele->setObjectName(n("btnGoodsSele", "btnSpeedKb1"));
    btnGoodsSele->setText(QStringLiteral("…"));
    gl->addWidget(tsp, 1);
    gl->addWidget(btnGoodsSele);
    put(1, c, bundle ? QStringLiteral("捆绑成的商品：") : QStringLiteral("被拆商品编号："), goodsBox);
    gname = cfkbLabel(this, n("g_namecf", "g_namekb"), 150);
    put(1, c, QStringLiteral("商品名称："), gname);
    tsl = new NumberEdit(this);
    tsl->setObjectName(n("tslcf", "tslkb"));
    put(1, c, bundle ? QStringLiteral("捆绑数量：") : QStringLiteral("拆分数量："), tsl);
    c = 0;
    kcsl = cfkbLabel(this, n("kc_slcf", "kc_slkb"));
    put(2, c, QStringLiteral("当前库存："), kcsl);
    // Each mode creates three of these six controls below; the other three stay null.
    cbj = nullptr;
    tcbjKb = nullptr;
    zje = nullptr;
    tzjeKb = nullptr;
    scrq = nullptr;
    scrqKb = nullptr;
    // The bundle's cost and total can be typed, each recomputing the other. A split shows them as
    // plain labels, because they follow from the stock record and the quantity.
    if (bundle) {
        tcbjKb = new NumberEdit(this);
        tcbjKb->setObjectName(QStringLiteral("tcbjKb"));
        tcbjKb->SetDecimals(4);
        tcbjKb->SetDisplayFormat(QStringLiteral("0.0000"));
        put(2, c, QStringLiteral("成本价："), tcbjKb);
        tzjeKb = new NumberEdit(this);
        tzjeKb->setObjectName(QStringLiteral("tzjeKb"));
        tzjeKb->SetDecimals(4);
        tzjeKb->SetDisplayFormat(QStringLiteral("0.0000"));
        put(2, c, QStringLiteral("总金额："), tzjeKb);
    } else {
        cbj = cfkbLabel(this, QStringLiteral("cbjcf"));
        put(2, c, QStringLiteral("成本价："), cbj);
        zje = cfkbLabel(this, QStringLiteral("zjecf"));
        put(2, c, QStringLiteral("拆分总额："), zje);
    }
    c = 0;
    ggname = cfkbLabel(this, n("gg_namecf", "gg_namekb"));
    put(3, c, QStringLiteral("规格型号："), ggname);
    dwname = cfkbLabel(this, n("dw_namecf", "dw_namekb"));
    put(3, c, QStringLiteral("单位："), dwname);
    gsccs = cfkbLabel(this, n("g_sccscf", "g_sccskb"));
    put(3, c, QStringLiteral("生产厂商："), gsccs);
    c = 0;
    gbzq = cfkbLabel(this, n("g_bzqcf", "g_bzqkb"));
    put(4, c, QStringLiteral("保质期(天)："), gbzq);
    if (bundle) {
        scrqKb = NewDateEdit(this, QStringLiteral("scrqKb"));
        put(4, c, QStringLiteral("生产日期："), scrqKb);
    } else {
        scrq = cfkbLabel(this, QStringLiteral("t_scrqcf"));
        put(4, c, QStringLiteral("生产日期："), scrq);
    }
    lay->addLayout(head);

    // The goods list panel, over the lines while it is shown.
    goodsPanel = new QFrame(this);
    // The panel takes the place of the step pages rather than opening as a dialog, see
    // showGoodsPanel.
    goodsPanel->setObjectName(n("RzPanelGoods", "RzPanelGoodsKb"));
    static_cast<QFrame*>(goodsPanel)->setFrameShape(QFrame::StyledPanel);
    auto* gpl = new QVBoxLayout(goodsPanel);
    auto* gsearch = new QHBoxLayout;
    gsearch->addWidget(new QLabel(QStringLiteral("输入商品编号或名称查询："), goodsPanel));
    tGoods = new QLineEdit(goodsPanel);
    tGoods->setObjectName(QStringLiteral("tGoods"));
    gsearch->addWidget(tGoods, 1);
    auto* gok = NewButton(goodsPanel, QStringLiteral("btnOk"), QStringLiteral("确定(F5)"));
    auto* gexit = NewButton(goodsPanel, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    gsearch->addWidget(gok);
    gsearch->addWidget(gexit);
    gpl->addLayout(gsearch);
    cxGridGoods = new DataGrid(goodsPanel);
    cxGridGoods->setObjectName(QStringLiteral("cxGridGoods"));
    cxGridGoods->SetQuery(&Q_Goods);
    // A header click reads the batches again in that order: the stock shown is the current one.
    cxGridGoods->SetQueryOrder(true);
    // These field names also come back from SortField. A column that is not taken from jxc_goods
    // needs its own case in goodsOrder, or the sorted query would look for it under the wrong
    // alias.
    cxGridGoods->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    cxGridGoods->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    cxGridGoods->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50);
    cxGridGoods->AddColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80);
    cxGridGoods->AddColumn(QStringLiteral("kc_cbj"), QStringLiteral("成本价"), 70);
    cxGridGoods->AddColumn(QStringLiteral("t_sl"), QStringLiteral("库存数量"), 70);
    cxGridGoods->AddColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85);
    cxGridGoods->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    gpl->addWidget(cxGridGoods, 1);
    lay->addWidget(goodsPanel, 1);

    // Steps 2 and 3.
    steps_ = new QStackedWidget(this);
    // The order in which the two pages are added matters: entry becomes index 0 and the preview
    // index 1, and StepThreeShown and the step buttons rely on those indexes.
    auto* step2 = new QWidget(steps_);
    step2->setObjectName(n("pnlStep2", "pnlKbStep2"));
    auto* s2 = new QVBoxLayout(step2);
    s2->setContentsMargins(0, 0, 0, 0);
    auto* cmds = new QHBoxLayout;
    btnAdd = NewButton(step2, n("btnAdd", "btnAddkb"), QStringLiteral("新增商品(F2)"));
    btnModi = NewButton(step2, n("btnModi", "btnModikb"), QStringLiteral("修改"));
    btnDel = NewButton(step2, n("btnDel", "btnDelekb"), QStringLiteral("删除"));
    btnPrin = NewButton(step2, n("btnPrin", "btnPrinKb"), QStringLiteral("打印"));
    for (QPushButton* b : {btnAdd, btnModi, btnDel, btnPrin}) cmds->addWidget(b);
    cmds->addStretch(1);
    s2->addLayout(cmds);
    cxGridLines = new DataGrid(step2);
    cxGridLines->setObjectName(n("cxGrid1", "cxGrid21"));
    cxGridLines->SetQuery(&Q_Lines);
    // The line tables name their price, quantity and amount columns alike apart from this prefix,
    // so one grid definition serves both modes.
    const QString p = bundle ? QStringLiteral("kb_") : QStringLiteral("cf_");
    cxGridLines->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    cxGridLines->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    cxGridLines->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50);
    cxGridLines->AddColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80);
    cxGridLines->AddColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 50);
    cxGridLines->AddColumn(p + QStringLiteral("dj"), QStringLiteral("单价"), 70);
    cxGridLines->AddColumn(p + QStringLiteral("sl"), QStringLiteral("数量"), 70);
    cxGridLines->AddColumn(p + QStringLiteral("zje"), QStringLiteral("总金额"), 90);
    cxGridLines->AddColumn(QStringLiteral("ck_name"),
                           bundle ? QStringLiteral("出库仓库") : QStringLiteral("入库仓库"), 90);
    cxGridLines->AddColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85);
    cxGridLines->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    s2->addWidget(cxGridLines, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("经办人："), step2));
    comUser = new CodedCombo(step2);
    comUser->setObjectName(n("comUserCf", "comUserKb"));
    comUser->setMinimumWidth(120);
    bottom->addWidget(comUser);
    bottom->addWidget(new QLabel(QStringLiteral("备注："), step2));
    tnote = new QLineEdit(step2);
    tnote->setObjectName(n("tnotecf", "tnotekb"));
    tnote->setMaxLength(200);
    bottom->addWidget(tnote, 1);
    btnNext = NewButton(step2, n("btnNext2", "btnNextKb2"), QStringLiteral("下一步(&N)"));
    auto* exit2 = NewButton(step2, n("btnExit2", "btnExitKb2"), QStringLiteral("取消(Esc)"));
    bottom->addWidget(btnNext);
    bottom->addWidget(exit2);
    s2->addLayout(bottom);
    steps_->addWidget(step2);

    auto* step3 = new QWidget(steps_);
    step3->setObjectName(n("pnlStep3", "pnlKbStep3"));
    auto* s3 = new QVBoxLayout(step3);
    s3->setContentsMargins(0, 0, 0, 0);
    auto* hint = new QLabel(bundle ? QStringLiteral("在确定拆分结果没有错误后，点击“确定”按钮完成捆绑。\r仓库"
                                                    "金额与入库金额不相符时，差价将写入营业"
                                                    "费用--捆绑差价中，可在营业情况表中查询。")
                                   : QStringLiteral("在确定拆分结果没有错误后，点击“确定”按钮完成拆分。\r仓库"
                                                    "金额与入库金额不相符时，差价将写入营业"
                                                    "费用--拆分差价中，可在营业情况表中查询。"),
                            step3);
    hint->setWordWrap(true);
    s3->addWidget(hint);
    cxGridPreview = new DataGrid(step3);
    cxGridPreview->setObjectName(n("cxGrid2", "cxGrid22"));
    cxGridPreview->SetQuery(&Q_Preview);
    cxGridPreview->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    cxGridPreview->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    cxGridPreview->AddColumn(QStringLiteral("tmp_cksl"), QStringLiteral("出库数量"), 80);
    cxGridPreview->AddColumn(QStringLiteral("tmp_ckje"), QStringLiteral("出库金额"), 90);
    cxGridPreview->AddColumn(QStringLiteral("tmp_rksl"), QStringLiteral("入库数量"), 80);
    cxGridPreview->AddColumn(QStringLiteral("tmp_rkje"), QStringLiteral("入库金额"), 90);
    cxGridPreview->AddColumn(QStringLiteral("tmp_currkc"), QStringLiteral("当前库存数量"), 100);
    cxGridPreview->AddColumn(QStringLiteral("tmp_kc"),
                             bundle ? QStringLiteral("捆绑后库存数量") : QStringLiteral("拆分后库存数量"),
                             110);
    cxGridPreview->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    s3->addWidget(cxGridPreview, 1);
    auto* b3 = new QHBoxLayout;
    b3->addStretch(1);
    btnPrev = NewButton(step3, n("btnPrev3", "btnPrevKb3"), QStringLiteral("上一步(&P)"));
    btnSave = NewButton(step3, n("btnOkCf3", "btnOkKb3"), QStringLiteral("确定(F5)"));
    auto* exit3 = NewButton(step3, n("btnExit3", "btnExitKb3"), QStringLiteral("取消(Esc)"));
    b3->addWidget(btnPrev);
    b3->addWidget(btnSave);
    b3->addWidget(exit3);
    s3->addLayout(b3);
    steps_->addWidget(step3);
    lay->addWidget(steps_, 1);

    connect(btnGoodsSele, &QToolButton::clicked, this, &ConversionPage::btnGoodsSeleClick);
    connect(gok, &QPushButton::clicked, this, &ConversionPage::btnOkClick);
    connect(gexit, &QPushButton::clicked, this, &ConversionPage::btnExitClick);
    connect(cxGridGoods, &DataGrid::RowDoubleClicked, this, [this](int) { btnOkClick(); });
    // While the panel is hidden a new order is only remembered by the grid; the next openGoods
    // picks it up through goodsOrder.
    connect(cxGridGoods, &DataGrid::SortChanged, this, [this] {
        if (goodsPanel->isVisible()) openGoods();
    });
    connect(tGoods, &QLineEdit::textChanged, this, &ConversionPage::goodsFilter);
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] { comCkChange(); });
    // textChanged also answers values set by code, so tslChange runs on SetValue too. initPage
    // holds it off with initialising_.
    connect(tsl, &NumberEdit::textChanged, this, [this] { tslChange(); });
    if (bundle) {
        // Qt's textEdited follows typing and not values set by code, so the cost and the total can
        // set each other without going round in a loop.
        connect(tcbjKb, &NumberEdit::textEdited, this, [this] { tcbjKeyUp(); });
        connect(tzjeKb, &NumberEdit::textEdited, this, [this] { tzjeKeyUp(); });
        connect(scrqKb, &QDateEdit::editingFinished, this, [this] { dateChange(); });
    }
    connect(btnAdd, &QPushButton::clicked, this, &ConversionPage::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &ConversionPage::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &ConversionPage::btnDelClick);
    connect(btnPrin, &QPushButton::clicked, this, &ConversionPage::btnPrinClick);
    connect(cxGridLines, &DataGrid::RowDoubleClicked, this, [this](int) { btnModiClick(); });
    connect(btnNext, &QPushButton::clicked, this, &ConversionPage::btnNextClick);
    connect(btnPrev, &QPushButton::clicked, this, &ConversionPage::btnPrevClick);
    connect(btnSave, &QPushButton::clicked, this, &ConversionPage::btnSaveClick);
    connect(exit2, &QPushButton::clicked, this, [this] { window()->close(); });
    connect(exit3, &QPushButton::clicked, this, [this] { window()->close(); });
    connect(dateCf, &QDateEdit::dateChanged, this, [this] { dateChange(); });
    // Leaving the date ends the edit: the next future date is asked about again.
    connect(dateCf, &QDateEdit::editingFinished, this, [this] { *futureAnswer_ = QStringLiteral("0"); });
    goodsPanel->hide();
}

// The table names, key, prefix, messages and window classes used below come from this kind, so
// shared code needs no branch of its own for them.
const DocWindowKind& ConversionPage::Kind() const {
    return bundle_ ? BundleKind() : SplitKind();
}

QString ConversionPage::EntryNumber() const {
    return gldjh->text();
}

// When the number is already in use in the line table, takes a new one for the document's date and
// shows it, so that later line queries follow it. Nothing is reserved in the database here, which
// is why btnSaveClick tests the number again against headers and other operators' lines.
QString ConversionPage::ClaimEntryNumber() {
    const DocWindowKind& k = Kind();
    if (IsDjhUsed(k.lineTable, k.key, gldjh->text()))
        gldjh->setText(GetNewDjh(k.lineTable, k.key, k.prefix, DateText(dateCf->date())));
    return gldjh->text();
}

QDate ConversionPage::EntryDate() const {
    return dateCf->date();
}

// With no warehouse selected the index is -1, for which there is no code to read, so an empty
// string is returned.
QString ConversionPage::EntryWarehouse() const {
    return comCk->currentIndex() < 0 ? QString() : GetComboCode(comCk, comCk->currentIndex());
}

// Switches the page to lines that already stand under the number; the rows themselves are not
// renumbered here.
void ConversionPage::OpenEntryLines(const QString& number) {
    gldjh->setText(number);
    openLines();
}

void ConversionPage::UpdatePendingAmounts() {
    updateCheckShdjYfje(Kind(), Q_Shdj);
}

// The stack counts from 0 and begins with step 2, so index 1 is step 3. btnSaveClick uses this
// test as its gate.
bool ConversionPage::StepThreeShown() const {
    return steps_->currentIndex() == 1;
}

bool ConversionPage::GoodsPanelShown() const {
    return goodsPanel->isVisible();
}

// The panel and the step pages share the same space, so both are switched together and one is
// shown at a time. Setting only one of them would leave both on screen, or neither.
void ConversionPage::showGoodsPanel(bool show) {
    goodsPanel->setVisible(show);
    steps_->setVisible(!show);
}

// Locked while the preview is shown: the preview rows were computed from the warehouse, quantity
// and goods, and a change there would make the saved document differ from what the operator was
// shown.
void ConversionPage::setStepOne(bool enabled) {
    for (QWidget* w : {static_cast<QWidget*>(comCk), static_cast<QWidget*>(tsl),
                       static_cast<QWidget*>(dateCf), static_cast<QWidget*>(btnGoodsSele)})
        w->setEnabled(enabled);
}

// Starts an empty document with today's date and a number from the header table. The number has to
// be in gldjh before the leftover lines are deleted and before openLines runs, because both go by
// it.
void ConversionPage::initPage() {
    // Filling the warehouse combo and setting the quantity raise change signals. Under this flag
    // comCkChange and tslChange return at once, so they neither look up the previous goods nor
    // write to its lines.
    initialising_ = true;
    const DocWindowKind& k = Kind();
    chosen_.clear();
    coefficient_ = 0;
    batchQty_ = 0;
    RunMode.clear();
    showGoodsPanel(false);
    tGoods->clear();
    cxGridGoods->ClearFilter();
    steps_->setCurrentIndex(0);
    // Without the block, a date other than today's would run dateChange and renumber lines while
    // gldjh still holds the previous document's number.
    dateCf->blockSignals(true);
    dateCf->setDate(Today());
    dateCf->blockSignals(false);
    // Kept equal to the date shown, so that dateChange can tell a real change from a repeated
    // signal.
    lastDate_ = DateText(Today());
    *futureAnswer_ = QStringLiteral("0");
    gldjh->setText(GetTodayDjh(k.headerTable, k.key, k.prefix));
    FillUserCombo(comUser, QStringLiteral("u_kc"), QString());
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    tnote->clear();
    FillWarehouseCombo(comCk, KindWarehouseBound(k), QString());
    comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    tsp->clear();
    // Conversions start from one unit, so the amounts first shown for a split equal its unit cost.
    tsl->SetValue(1);
    for (QLabel* l : {gname, kcsl, ggname, dwname, gsccs, gbzq}) l->clear();
    if (bundle_) {
        tcbjKb->SetValue(0);
        tzjeKb->SetValue(0);
        scrqKb->setDate(Today());
    } else {
        cbj->clear();
        zje->clear();
        scrq->clear();
    }
    {
        db::Transaction tx(Db());
        // Lines that this operator entered under the number and never saved would otherwise turn
        // up as lines of the new document. Other operators' lines are left to them, since the
        // operator's name is passed along.
        DeleteUnpostedLines(k.lineTable, QStringLiteral("gl_djh"), gldjh->text(), CurOperatorName);
        tx.commit();
    }
    openLines();
    setButtons();
    setStepOne(true);
    initialising_ = false;
}

// Reads this operator's lines under the current number. The inner join drops a line whose goods no
// longer exists, while the left join keeps one whose warehouse is not found, with an empty
// ck_name. The three values go into one arg call, which fills the markers in a single pass, so a
// percent sign inside a quoted value is not taken for a marker.
void ConversionPage::openLines() {
    const DocWindowKind& k = Kind();
    OpenQuery(Q_Lines,
              QStringLiteral(
                  "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz,c.ck_name "
                  "from %1 a join jxc_goods b on a.g_sn=b.g_sn left join jxc_ckxx c on "
                  "a.ck_sn=c.ck_sn where a.gl_djh=%2 and a.a_name=%3 order by b.id,a.id")
                  .arg(k.lineTable, SqlQuote(gldjh->text()), SqlQuote(CurOperatorName)));
}

// Called after each add, change or delete. It reads the lines again first, because the picker and
// editor windows work on the database and not on Q_Lines, and then lets the buttons follow whether
// there are lines.
void ConversionPage::setButtons() {
    openLines();
    const bool lines = !Q_Lines.IsEmpty();
    btnModi->setVisible(lines);
    btnDel->setVisible(lines);
    // Printing needs lines and also the ParamBcqdy setting to be off.
    btnPrin->setVisible(lines && !StrIsTrue(ParamBcqdy));
    btnNext->setEnabled(lines);
    if (bundle_ && lines) setKbdZje();
}

// Takes the bundle's value from its components: with component amounts of 30 and 50 and a quantity
// of 4, the total is 80 and the cost 20. Amounts typed by hand are overwritten by this. Without
// lines both fields are left at 0.
void ConversionPage::setKbdZje() {
    if (!bundle_) return;
    tcbjKb->SetValue(0);
    tzjeKb->SetValue(0);
    if (Q_Lines.IsEmpty()) return;
    const double qty = tsl->Value();
    // A quantity of 0 would divide by zero, so the whole total is then shown as the cost.
    const double divisor = qty > 0 ? qty : 1;
    // Every operator's lines under the number.
    const double total =
        Db().scalar(QStringLiteral("select ifnull(sum(kb_zje),0) from jxc_kbsp where gl_djh=?1"),
                    {gldjh->text()})
            .toDouble();
    tcbjKb->SetValue(total / divisor);
    tzjeKb->SetValue(total);
}

// The filter is cleared before the list is read, so that a search left from the last choice does
// not hide rows of the new one.
void ConversionPage::btnGoodsSeleClick() {
    if (comCk->count() == 0) {
        MsgInfo(QStringLiteral("请添加仓库信息！"));
        return;
    }
    tGoods->clear();
    cxGridGoods->ClearFilter();
    openGoods();
    showGoodsPanel(true);
    tGoods->setFocus();
}

// Lists one row per batch. Cost comes from the stock row of goods and warehouse, quantity and
// production date from the batch, so two batches of a goods in one warehouse show the same cost
// with their own quantities.
void ConversionPage::openGoods() {
    const QString w = EntryWarehouse();
    if (bundle_) {
        // A batch per row, of any warehouse, the goods already among the components left out.
        OpenQuery(
            Q_Goods,
            QStringLiteral("select a.g_sn,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.g_sccs,a.g_bzq,b.kc_cbj,"
                           "c.t_scrq,c.t_sl,c.ck_sn from jxc_goods a join jxc_kcsp b on a.g_sn=b.g_sn join "
                           "jxc_tkc c on c.g_sn=b.g_sn and c.ck_sn=b.ck_sn where a.g_sn<>'00000000' and "
                           "a.g_jy=0 and a.g_sn not in (select g_sn from jxc_kbsp where gl_djh=%1) order by %2")
                .arg(SqlQuote(gldjh->text()), goodsOrder()));
    } else {
        // A split takes its source from the entry warehouse only. The goods needs a coefficient
        // above 0, since each product's quantity is that coefficient times the split quantity, and
        // goods already among the products are left out so that nothing is split into itself.
        OpenQuery(
            Q_Goods,
            QStringLiteral("select a.g_sn,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.g_sccs,a.g_bzq,a.g_clxs,"
                           "b.kc_cbj,c.t_scrq,c.t_sl from jxc_goods a join jxc_kcsp b on a.g_sn=b.g_sn and "
                           "b.ck_sn=%1 join jxc_tkc c on c.g_sn=a.g_sn and c.ck_sn=%1 where "
                           "a.g_sn<>'00000000' and a.g_jy=0 and a.g_clxs>0 and a.g_sn not in (select g_sn "
                           "from jxc_cfsp where gl_djh=%2) order by %3")
                .arg(SqlQuote(w), SqlQuote(gldjh->text()), goodsOrder()));
    }
}

// Builds the order by list for the clicked column, or the usual order when none is clicked.
// Sorting by t_sl downwards gives "c.t_sl desc,a.g_sn,c.t_scrq": the usual order stays behind it
// to settle equal values.
QString ConversionPage::goodsOrder() const {
    const QString usual = QStringLiteral("a.g_sn,c.t_scrq");
    const QString field = cxGridGoods->SortField();
    if (field.isEmpty()) return usual;
    // The alias is needed because g_sn occurs in all three joined tables and would be ambiguous by
    // itself.
    const QString column = field == QLatin1String("t_scrq") || field == QLatin1String("t_sl")
                               ? QStringLiteral("c.") + field
                           : field == QLatin1String("kc_cbj") ? QStringLiteral("b.kc_cbj")
                                                              : QStringLiteral("a.") + field;
    return column + (cxGridGoods->SortOrder() == Qt::DescendingOrder ? QStringLiteral(" desc,") : QStringLiteral(",")) +
           usual;
}

// Typing narrows the rows already read; the stock is not queried again here. Spaces around the key
// are ignored, and an empty key brings back the full list.
void ConversionPage::goodsFilter() {
    showGoodsPanel(true);
    const QString key = tGoods->text().trimmed().toUpper();
    if (key.isEmpty()) {
        cxGridGoods->ClearFilter();
        return;
    }
    cxGridGoods->SetQuickFilter(key,
                                {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")});
}

// Takes the selected row into the head of the form. With no row selected it returns early, and the
// earlier choice and the open panel stay as they are.
void ConversionPage::btnOkClick() {
    const int row = cxGridGoods->CurrentRow();
    if (row < 0) return;
    const QString code = cxGridGoods->Text(row, QStringLiteral("g_sn"));
    tsp->setText(code);
    gname->setText(cxGridGoods->Text(row, QStringLiteral("g_name")));
    ggname->setText(cxGridGoods->Text(row, QStringLiteral("gg_name")));
    dwname->setText(cxGridGoods->Text(row, QStringLiteral("dw_name")));
    gsccs->setText(cxGridGoods->Text(row, QStringLiteral("g_sccs")));
    gbzq->setText(cxGridGoods->Text(row, QStringLiteral("g_bzq")));
    // Later checks and the saved header use this code; the text in tsp is for display and for
    // stock lookups.
    chosen_ = code;
    if (bundle_) {
        kcsl->setText(QStringLiteral("0"));
        tcbjKb->SetValue(0);
        tzjeKb->SetValue(0);
        // The chosen row may be a batch of another warehouse, so stock and cost are read again for
        // the warehouse the bundle enters. If the goods has no stock row there, the zeros set
        // above remain.
        db::Statement st(Db(),
                         QStringLiteral("select kc_cbj,kc_sl from jxc_kcsp where g_sn=?1 and ck_sn=?2"));
        st.bindAll({code, EntryWarehouse()});
        if (st.step()) {
            kcsl->setText(db::ValueToText(st.value(1)));
            tcbjKb->SetValue(st.value(0).toDouble());
            tzjeKb->SetValue(tsl->Value() * st.value(0).toDouble());
        }
        // A batch without a readable production date gives an invalid QDate, and today's date is
        // used instead.
        const QDate d =
            QDate::fromString(cxGridGoods->Text(row, QStringLiteral("t_scrq")), QStringLiteral("yyyy-MM-dd"));
        scrqKb->setDate(d.isValid() ? d : Today());
        // Comes last because the component lines decide the bundle's cost and total.
        setKbdZje();
    } else {
        // This is the quantity of the one batch chosen. btnNextClick tests the split against it as
        // well as against the warehouse stock.
        batchQty_ = cxGridGoods->Cell(row, QStringLiteral("t_sl")).toDouble();
        kcsl->setText(cxGridGoods->Text(row, QStringLiteral("t_sl")));
        const double cost = cxGridGoods->Cell(row, QStringLiteral("kc_cbj")).toDouble();
        cbj->setText(db::FormatReal(cost));
        scrq->setText(cxGridGoods->Text(row, QStringLiteral("t_scrq")));
        // The number is kept for tslChange to compute with. RunMode takes the same coefficient as
        // text, despite its name, and initPage clears it.
        coefficient_ = cxGridGoods->Cell(row, QStringLiteral("g_clxs")).toDouble();
        RunMode = cxGridGoods->Text(row, QStringLiteral("g_clxs"));
        // A cost of 12.5 and a quantity of 4 show a split total of 50.
        zje->setText(db::FormatReal(cost * tsl->Value()));
    }
    showGoodsPanel(false);
}

void ConversionPage::btnExitClick() {
    showGoodsPanel(false);
}

// Looks the chosen goods up again in the newly selected warehouse. It does nothing during initPage
// or while no goods is shown.
void ConversionPage::comCkChange() {
    if (initialising_ || tsp->text().trimmed().isEmpty()) return;
    const QString code = SafeNoteText(tsp->text().trimmed());
    db::Statement st(
        Db(), QStringLiteral("select a.g_name,a.g_sccs,a.g_bzq,a.gg_name,a.dw_name,b.kc_sl,b.kc_cbj from "
                             "jxc_goods a join jxc_kcsp b on a.g_sn=b.g_sn where b.ck_sn=?1 and a.g_sn=?2"));
    st.bindAll({EntryWarehouse(), code});
    const bool found = st.step();
    if (bundle_) {
        if (found) {
            gname->setText(db::ValueToText(st.value(0)));
            gsccs->setText(db::ValueToText(st.value(1)));
            gbzq->setText(db::ValueToText(st.value(2)));
            ggname->setText(db::ValueToText(st.value(3)));
            dwname->setText(db::ValueToText(st.value(4)));
            scrqKb->setDate(Today());
            kcsl->setText(db::ValueToText(st.value(5)));
            tcbjKb->SetValue(st.value(6).toDouble());
            tzjeKb->SetValue(tsl->Value() * st.value(6).toDouble());
        } else {
            // The goods stays chosen: it may enter a warehouse that never held it.
            for (QLabel* l : {gname, ggname, dwname, gsccs, gbzq}) l->clear();
            kcsl->setText(QStringLiteral("0"));
            tcbjKb->SetValue(0);
            tzjeKb->SetValue(0);
            tsp->clear();
        }
        return;
    }
    if (found) {
        // From here the stock shown is the goods' whole quantity in the warehouse, where
        // btnOkClick had put the quantity of one batch.
        kcsl->setText(db::ValueToText(st.value(5)));
        cbj->setText(db::FormatReal(st.value(6).toDouble()));
        zje->setText(db::FormatReal(st.value(6).toDouble() * tsl->Value()));
    } else {
        // A split can only draw on a warehouse that stocks the source, so the choice is dropped
        // here. With chosen_ empty, btnAddClick and btnNextClick refuse to go on until goods are
        // chosen again.
        for (QLabel* l : {kcsl, cbj, zje, gname, dwname, ggname}) l->clear();
        tsp->clear();
        // Set while chosen_ still holds the goods, so that tslChange, if the value changes, also
        // brings product lines already entered to the quantity for one unit.
        tsl->SetValue(1);
        chosen_.clear();
    }
}

// Carries a new quantity into the amounts. A bundle keeps its total and spreads it anew, while a
// split keeps its unit cost and rewrites the stored product lines.
void ConversionPage::tslChange() {
    if (initialising_) return;
    const double q = tsl->Value();
    if (bundle_) {
        // With a total of 80, going from 4 to 5 lowers the cost from 20 to 16. A quantity of 0, as
        // while the field is being retyped, leaves the last cost standing.
        if (q > 0) tcbjKb->SetValue(tzjeKb->Value() / q);
        return;
    }
    // Empty labels mean that no source is shown, so there is no cost to multiply.
    if (!cbj->text().isEmpty() && !kcsl->text().isEmpty())
        zje->setText(db::FormatReal(cbj->text().toDouble() * q));
    if (chosen_.isEmpty()) return;
    // Every product of a split carries the coefficient times the split quantity.
    db::Transaction tx(Db());
    // With a coefficient of 12 and a split quantity of 3 each product line gets 36; at a price of
    // 2.5 the next statement makes its amount 90.
    Db().exec(QStringLiteral("update jxc_cfsp set cf_sl=?1 where gl_djh=?2 and a_name=?3"),
              {coefficient_ * q, gldjh->text(), CurOperatorName});
    // Has to follow the update above, because it multiplies the stored cf_sl. Both share one
    // transaction, so a quantity is not left with the amount of an older one.
    Db().exec(QStringLiteral("update jxc_cfsp set cf_zje=cf_sl*cf_dj where gl_djh=?1 and a_name=?2"),
              {gldjh->text(), CurOperatorName});
    tx.commit();
    openLines();
}

// A typed cost leads the total: 2.5 at a quantity of 4 gives 10.
void ConversionPage::tcbjKeyUp() {
    tzjeKb->SetValue(tcbjKb->Value() * tsl->Value());
}

// The reverse of tcbjKeyUp: a typed total of 10 at a quantity of 4 gives a cost of 2.5. At
// quantity 0 the cost is left alone to avoid the division.
void ConversionPage::tzjeKeyUp() {
    if (tsl->Value() > 0) tcbjKb->SetValue(tzjeKb->Value() / tsl->Value());
}

// Goods and quantity must be set first, since a split's product quantities follow from both.
void ConversionPage::btnAddClick() {
    if (chosen_.isEmpty()) {
        MsgInfo(bundle_ ? QStringLiteral("请选择捆绑成的商品！") : QStringLiteral("请选择被拆分商品！"));
        return;
    }
    if (tsl->Value() <= 0) {
        MsgInfo(bundle_ ? QStringLiteral("捆绑成的商品数量必须大于0！")
                        : QStringLiteral("被拆分商品数量必须大于0！"));
        return;
    }
    // The picker gets its context through shared variables, so host, DocKind and SelectedKey must
    // be set before the window opens. SelectedKey holds the goods being converted, and is cleared
    // afterwards so that the next window does not take it for its own.
    SetActiveDocHost(this);
    DocKind = Kind().docKind;
    SelectedKey = chosen_;
    if (FormBase* picker = WindowInstance(Kind().pickerClass)) ShowModalForm(picker);
    SelectedKey.clear();
    // Runs once the modal window has closed, to show the lines it added.
    setButtons();
}

void ConversionPage::btnModiClick() {
    if (Q_Lines.IsEmpty()) return;
    // Grid rows count from 0 and query records from 1, so row 0 is record 1. Without this step the
    // editor would get the goods of whichever record the query last stood on.
    if (const int row = cxGridLines->CurrentRow(); row >= 0) Q_Lines.SetRecNo(row + 1);
    SetActiveDocHost(this);
    DocKind = Kind().docKind;
    DialogMode = Kind().dialogMode;
    // Here the key is the goods of the line to change, unlike in btnAddClick, where it is the
    // goods being converted.
    SelectedKey = Q_Lines.FieldByName(QStringLiteral("g_sn")).AsString();
    if (FormBase* editor = WindowInstance(Kind().editorClass)) ShowModalForm(editor);
    DialogMode.clear();
    SelectedKey.clear();
    setButtons();
}

void ConversionPage::btnDelClick() {
    if (Q_Lines.IsEmpty()) return;
    if (const int row = cxGridLines->CurrentRow(); row >= 0) Q_Lines.SetRecNo(row + 1);
    if (!MsgAsk(QStringLiteral("您确定要删除该商品信息吗！"))) return;
    db::Transaction tx(Db());
    // Deletes by row id, so another line with the same goods stays. The record was moved to the
    // grid's current row above, before the question was asked.
    Db().exec(QStringLiteral("delete from %1 where id=?1").arg(Kind().lineTable),
              {Q_Lines.FieldByName(QStringLiteral("id")).AsLargeInt()});
    tx.commit();
    setButtons();
}

// Checks the entry and then writes the preview: one row for the goods converted and one for each
// line, with what goes out, what comes in and the stock before and after. Stock itself is not
// changed here.
void ConversionPage::btnNextClick() {
    if (comCk->count() == 0) {
        MsgInfo(QStringLiteral("请添加仓库信息！"));
        return;
    }
    const double q = tsl->Value();
    if (bundle_) {
        if (chosen_.isEmpty()) {
            MsgInfo(QStringLiteral("捆绑成的商品不存在，请选择捆绑成的商品！"));
            return;
        }
        if (q <= 0) {
            MsgInfo(QStringLiteral("捆绑数量必须大于0！"));
            return;
        }
    } else {
        if (chosen_.isEmpty()) {
            MsgInfo(QStringLiteral("被拆分商品不存在，请选择被拆分商品！"));
            return;
        }
        if (q <= 0) {
            MsgInfo(QStringLiteral("拆分数量必须大于0！"));
            return;
        }
        // A split has to fit both the chosen batch and the goods' stock in the warehouse. The
        // small margin absorbs floating point rounding: 0.1 + 0.2 against a stock of 0.3 still
        // passes, while 0.31 is refused.
        const double stock = GetStockQty(EntryWarehouse(), tsp->text().trimmed()).toDouble();
        if (q > batchQty_ + 1e-9 || q > stock + 1e-9) {
            MsgInfo(QStringLiteral("拆分数量不允许大于库存数量！"));
            return;
        }
    }
    // Reads the lines again, so that the preview shows what the database holds now.
    openLines();
    {
        db::Database& d = Db();
        db::Transaction tx(d);
        // Operators share the preview table, and a_name keeps their rows apart. The operator's
        // last preview goes first, or its rows would appear again beside the new ones.
        d.exec(QStringLiteral("delete from jxc_cfsptmp where a_name=?1"), {CurOperatorName});
        db::Statement ins(
            d, QStringLiteral(
                   "insert into jxc_cfsptmp (g_sn,g_name,tmp_cksl,tmp_ckje,tmp_rksl,tmp_rkje,"
                   "tmp_currkc,tmp_kc,a_name,t_ph,t_scrq) values (?1,?2,?3,?4,?5,?6,?7,?8,?9,'','')"));
        // The converted goods is inserted first and so heads the preview. A bundle counts it as
        // coming in and a split as going out: with 10 in stock, splitting 4 leaves 6.
        const double current = kcsl->text().toDouble();
        if (bundle_)
            ins.execute({chosen_, gname->text(), 0, 0, q, q * tcbjKb->Value(), current, current + q,
                         CurOperatorName});
        else
            ins.execute({chosen_, gname->text(), q, zje->text().toDouble(), 0, 0, current, current - q,
                         CurOperatorName});
        const QString p = bundle_ ? QStringLiteral("kb_") : QStringLiteral("cf_");
        for (int i = 1; i <= Q_Lines.RecordCount(); ++i) {
            Q_Lines.SetRecNo(i);
            const QString goods = Q_Lines.FieldByName(QStringLiteral("g_sn")).AsString();
            const double qty = Q_Lines.FieldByName(p + QStringLiteral("sl")).AsFloat();
            const double amount = Q_Lines.FieldByName(p + QStringLiteral("zje")).AsFloat();
            // Stock is looked up in each line's own warehouse, which may differ from the one in
            // the head. The lines move the opposite way to the converted goods: a product with 5
            // in stock that receives 48 shows 53.
            const double stock =
                GetStockQty(Q_Lines.FieldByName(QStringLiteral("ck_sn")).AsString(), goods).toDouble();
            if (bundle_)
                ins.execute({goods, Q_Lines.FieldByName(QStringLiteral("g_name")).AsString(), qty, amount, 0,
                             0, stock, stock - qty, CurOperatorName});
            else
                ins.execute({goods, Q_Lines.FieldByName(QStringLiteral("g_name")).AsString(), 0, 0, qty,
                             amount, stock, stock + qty, CurOperatorName});
        }
        tx.commit();
    }
    // Ordering by id keeps the order of insertion, with the converted goods on top.
    OpenQuery(Q_Preview, QStringLiteral("select * from jxc_cfsptmp where a_name=%1 order by id")
                             .arg(SqlQuote(CurOperatorName)));
    steps_->setCurrentIndex(1);
    setStepOne(false);
}

// Only changes the view. The lines stay as entered, and btnNextClick builds the preview afresh
// next time.
void ConversionPage::btnPrevClick() {
    steps_->setCurrentIndex(0);
    setStepOne(true);
}

// Returns true only once the header has been written; a failed check or a declined question
// returns false and leaves the entry as it was.
bool ConversionPage::btnSaveClick() {
    if (!StepThreeShown()) return false;
    if (comUser->currentIndex() < 0 || comUser->currentText().isEmpty()) {
        MsgInfo(QStringLiteral("请选择经办人！"));
        return false;
    }
    if (comCk->currentIndex() < 0 || comCk->currentText().isEmpty()) {
        MsgInfo(QStringLiteral("请选择仓库！"));
        return false;
    }
    const DocWindowKind& k = Kind();
    // Read once, so that the question, the log entry and the check below follow the same answer
    // even if the setting changes meanwhile.
    const bool checkOnSave = ConversionChecksOnSave();
    if (!MsgAsk(checkOnSave ? k.askSaveChecked : k.askSavePending)) return false;
    const QString warehouse = EntryWarehouse();
    const QString handler = GetComboCode(comUser, comUser->currentIndex());
    const QString date = DateText(dateCf->date());
    const QString p = bundle_ ? QStringLiteral("kb_") : QStringLiteral("cf_");
    QString number = gldjh->text();
    qint64 headerId = 0;
    int lineCount = 0;
    {
        db::Database& d = Db();
        // The test of the number, the move of the lines and the new header form one transaction,
        // so a failure part way leaves no renumbered lines without their header.
        db::Transaction tx(d);
        // Another operator's lines or a saved header under the number: the document moves to
        // a fresh one, so that two operators' documents never merge.
        const bool taken =
            !d.scalar(QStringLiteral("select 1 from %1 where gl_djh=?1 limit 1").arg(k.headerTable), {number})
                 .isNull() ||
            !d.scalar(
                  QStringLiteral("select 1 from %1 where gl_djh=?1 and a_name<>?2 limit 1").arg(k.lineTable),
                  {number, CurOperatorName})
                 .isNull();
        if (taken) {
            // The new number has to be free among lines and headers alike, so one is asked for
            // from each table and the later is used. They are compared as text, which relies on
            // numbers whose text order is also their numeric order.
            QString fresh = GetNewDjh(k.lineTable, k.key, k.prefix, date);
            const QString byHeader = GetNewDjh(k.headerTable, k.key, k.prefix, date);
            if (byHeader > fresh) fresh = byHeader;
            // Only this operator's lines move; those of another operator under the old number keep
            // it.
            d.exec(QStringLiteral("update %1 set gl_djh=?1 where gl_djh=?2 and a_name=?3").arg(k.lineTable),
                   {fresh, number, CurOperatorName});
            number = fresh;
        }
        // Counted after any move, so under the number that is saved.
        lineCount =
            d.scalar(QStringLiteral("select count(*) from %1 where gl_djh=?1 and a_name=?2").arg(k.lineTable),
                     {number, CurOperatorName})
                .toInt();
        const double cost = bundle_ ? tcbjKb->Value() : cbj->text().toDouble();
        const QString batch = bundle_ ? DateText(scrqKb->date()) : scrq->text();
        // The prefix completes the column names, while the date column has a name of its own in
        // the kind. The document starts with status 0 and no checker or check date, which makes it
        // pending.
        d.exec(QStringLiteral(
                   "insert into %1 (gl_djh,ck_sn,%2,g_sn,%3cbj,%3sl,%3note,u_sn,a_name,%3status,%3checker,"
                   "%3chkrq,t_ph,t_scrq) values (?1,?2,?3,?4,?5,?6,?7,?8,?9,0,'','','',?10)")
                   .arg(k.headerTable, k.header.date, p),
               {number, warehouse, date, chosen_, cost, tsl->Value(), tnote->text().trimmed(), handler,
                CurOperatorName, batch});
        // Must be read before anything else is inserted on this connection, as a later insert
        // would replace the value. checkDj needs it to find the header.
        headerId = d.lastInsertRowId();
        // Written here only for a document that stays pending.
        if (!checkOnSave) WriteLog(QStringLiteral("%1%2，共%3种商品").arg(k.savedLog, number).arg(lineCount));
        tx.commit();
    }
    // The label follows a changed number before the page is reset.
    gldjh->setText(number);
    // The header is already committed at this point, so if KindStocktakeAllows refuses, the
    // document stays saved as pending and is not lost.
    if (checkOnSave && KindStocktakeAllows(k, number, date)) checkDj(k, headerId);
    // Moves on to a new number. The lines just saved belong to their header from here on and no
    // longer show as the current entry.
    initPage();
    return true;
}

// The number depends on the date, so a new date moves the entered lines to a number for it. A date
// that AcceptEntryDate turns down changes nothing here.
void ConversionPage::dateChange() {
    if (!AcceptEntryDate(dateCf, lastDate_, futureAnswer_)) return;
    const QString d = DateText(dateCf->date());
    // The same date can be reported more than once, and renumbering again would use up a further
    // number for no change.
    if (d == lastDate_) return;
    lastDate_ = d;
    QString number;
    // If the lines were not renumbered the label keeps the old number, so the label and the rows
    // still agree.
    if (!RenumberEntryLines(Kind(), gldjh->text(), dateCf->date(), &number)) return;
    gldjh->setText(number);
    openLines();
}

void ConversionPage::btnPrinClick() {
    if (Q_Lines.IsEmpty()) return;
    // There is no header row before the document is saved, so warehouse, date, handler and note
    // are passed from the screen.
    EntryPrintValues v;
    v.warehouse = comCk->currentText();
    v.date = DateText(dateCf->date());
    v.handler = comUser->currentText();
    v.note = tnote->text();
    PreviewDocument(Kind(), gldjh->text(), QStringLiteral("1"), &v, window());
}

// Asks the database rather than Q_Lines, which may be out of date. One row is enough for the
// answer, and a null result means there is none.
bool ConversionPage::HasUnsavedLines() const {
    return !Db().scalar(QStringLiteral("select 1 from %1 where gl_djh=?1 and a_name=?2 limit 1")
                            .arg(Kind().lineTable),
                        {gldjh->text(), CurOperatorName})
                .isNull();
}

// Returns true when the caller may leave the page, which it may at once if no lines are waiting.
bool ConversionPage::ConfirmLeave() {
    if (!HasUnsavedLines() || StepThreeShown()) {
        if (!HasUnsavedLines()) return true;
    }
    switch (MsgAskCancel(QStringLiteral("当前单据还未保存，是否保存？"))) {
        case AskResult::Yes:
            // The preview waits on its page for the operator's save.
            if (!StepThreeShown()) btnNextClick();
            // Even after a yes the page stays open, because saving still needs the handler, the
            // warehouse and the operator's confirmation in btnSaveClick.
            return false;
        case AskResult::No: {
            // The lines are stored as they are entered and would outlast the window, so discarding
            // the document means deleting them.
            db::Transaction tx(Db());
            DeleteUnpostedLines(Kind().lineTable, QStringLiteral("gl_djh"), gldjh->text(), CurOperatorName);
            tx.commit();
            return true;
        }
        case AskResult::Cancel:
            return false;
    }
    return false;
}
