/*
 * Builds the window shared by the two goods dialogs and holds the logic they have in common. The
 * constructor makes and wires the controls, prepareOpening and applyPriceSettings fit them to the
 * program's settings, and typedValues reads them back into a GoodsValues that checkRequired and
 * confirmNameInUse then judge. A class confirmed in the floating panel goes through setGoodsSN to
 * proposeCode and setTm, which may fill in the code and the barcode. The grids work on queries
 * owned by F_DataModule, which FormClose closes. Child dialogs are steered through the globals
 * DialogMode and CallerTag, so both are set again after each one.
 */
#include "masterdata/goods_edit_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/pinyin.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/picture_field.h"
#include "common/ui/window_registry.h"
#include "masterdata/goods_class_menu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each name serves as the object name of a NumberEdit, as a key of priceLabels_ and as a column of
// cxGridDw, so the spelling must agree in all three places.
const QStringList kPriceFields = {QStringLiteral("g_jj"),  QStringLiteral("g_sj"),  QStringLiteral("g_sj1"),
                                  QStringLiteral("g_sj2"), QStringLiteral("g_sj3"), QStringLiteral("g_sj4"),
                                  QStringLiteral("g_sj5"), QStringLiteral("g_lsj")};
// The order matters: the constructor pairs entry i with the i-th level title, so g_sj1 gets
// "一级价格". These are the fields ParamCs013 shows or hides.
const QStringList kLevelFields = {QStringLiteral("g_sj1"), QStringLiteral("g_sj2"), QStringLiteral("g_sj3"),
                                  QStringLiteral("g_sj4"), QStringLiteral("g_sj5")};

// Returns the same pointer with its own type, so a control can be created, named and assigned in
// one expression. Later findChild lookups rely on these names.
template <class W>
W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// The validator lets through 0 to 9999999, and maxLength may narrow that: with 6 the largest entry
// is 999999. An empty field is still possible, and typedValues reads it as 0.
QLineEdit* wholeNumberField(QWidget* parent, const QString& name, int maxLength) {
    auto* e = named(new QLineEdit(parent), name);
    e->setMaxLength(maxLength);
    e->setValidator(new QIntValidator(0, 9999999, e));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// A grid of a goods dialog's child rows with its buttons and note.
QGroupBox* rowGroup(QWidget* parent, const QString& title, DataGrid* grid, const QList<QPushButton*>& buttons,
                    QLabel* note) {
    auto* box = new QGroupBox(title, parent);
    auto* lay = new QVBoxLayout(box);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : buttons) bar->addWidget(b);
    bar->addSpacing(12);
    // The stretch gives the note all the spare width, which keeps the buttons together on the
    // left.
    bar->addWidget(note, 1);
    lay->addLayout(bar);
    lay->addWidget(grid, 1);
    return box;
}

}  // namespace

// Builds page one, page two, the button bar and the class panel in turn, and connects the signals
// last. The controls get parents or go into layouts, so Qt deletes them with the window.
GoodsEditForm::GoodsEditForm(const QString& name, const QString& caption, bool adding)
    : FormBase(name, caption), adding_(adding) {
    SetEnterMovesFocus(true);
    auto* root = new QVBoxLayout(this);
    PageControl = named(new QTabWidget(this), QStringLiteral("PageControl"));
    root->addWidget(PageControl, 1);

    // ---- page one: the item
    auto* page1 = new QWidget;
    auto* p1 = new QHBoxLayout(page1);
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    p1->addLayout(form, 3);
    // The next free grid row. The left-hand field uses row and the right-hand one row++, so the
    // left one has to be placed first: g_name lands in row 1, column 1, g_sptm in row 1, column 3,
    // and then row is 2.
    int row = 0;
    auto label = [&](const QString& text, int r, int c) {
        auto* l = new QLabel(text, page1);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(l, r, c);
        return l;
    };

    gc_name = named(new QLineEdit(page1), QStringLiteral("gc_name"));
    // The class is picked from the tree and never typed, so that the name shown stays in step with
    // gcCid_ and gcSn_, which setGoodsSN sets along with it.
    gc_name->setReadOnly(true);
    gc_name->setToolTip(QStringLiteral("请点击红色按钮,选择商品分类!"));
    gc_name->setPlaceholderText(QStringLiteral("请点击红色按钮,选择商品分类!"));
    gc_name->installEventFilter(this);
    btnClass = named(new QToolButton(page1), QStringLiteral("btnClass"));
    btnClass->setText(QStringLiteral("…"));
    btnClass->setStyleSheet(
        QStringLiteral("QToolButton { background: #d9534f; color: white; font-weight: bold; "
                       "border-radius: 3px; padding: 1px 6px; }"));
    auto* classBox = new QHBoxLayout;
    classBox->setSpacing(2);
    classBox->addWidget(gc_name, 1);
    classBox->addWidget(btnClass);
    label(QStringLiteral("所属类别："), row, 0);
    form->addLayout(classBox, row, 1);
    g_sn = named(new QLineEdit(page1), QStringLiteral("g_sn"));
    g_sn->setMaxLength(20);
    SetNameFieldFilter(g_sn);
    label(QStringLiteral("商品编号："), row, 2);
    form->addWidget(g_sn, row++, 3);

    g_name = named(new QLineEdit(page1), QStringLiteral("g_name"));
    g_name->setMaxLength(50);
    SetNameFieldFilter(g_name);
    label(QStringLiteral("商品名称："), row, 0);
    form->addWidget(g_name, row, 1);
    g_sptm = named(new QLineEdit(page1), QStringLiteral("g_sptm"));
    g_sptm->setMaxLength(64);
    SetNameFieldFilter(g_sptm);
    label(QStringLiteral("商品条码："), row, 2);
    form->addWidget(g_sptm, row++, 3);

    // No typing limit: a text longer than the column is refused at the save, never cut.
    gg_name = named(new QLineEdit(page1), QStringLiteral("gg_name"));
    label(QStringLiteral("规格型号："), row, 0);
    form->addWidget(gg_name, row, 1);
    ComDw = named(new QComboBox(page1), QStringLiteral("ComDw"));
    label(QStringLiteral("单        位："), row, 2);
    form->addWidget(ComDw, row++, 3);

    // Puts the caption in column c and the editor in c + 1, and keeps the caption under the
    // field's name so that applyPriceSettings can hide both together.
    auto price = [&](const QString& field, const QString& caption, int r, int c) {
        auto* e = named(new NumberEdit(page1), field);
        QLabel* l = label(caption, r, c);
        form->addWidget(e, r, c + 1);
        priceLabels_[field] = l;
        return e;
    };
    g_jj = price(QStringLiteral("g_jj"), QStringLiteral("预设进价："), row, 0);
    g_sj = price(QStringLiteral("g_sj"), QStringLiteral("预设售价："), row++, 2);
    g_sj1 = price(QStringLiteral("g_sj1"), QStringLiteral("一级批发价："), row, 0);
    g_sj2 = price(QStringLiteral("g_sj2"), QStringLiteral("二级批发价："), row++, 2);
    g_sj3 = price(QStringLiteral("g_sj3"), QStringLiteral("三级批发价："), row, 0);
    g_sj4 = price(QStringLiteral("g_sj4"), QStringLiteral("四级批发价："), row++, 2);
    g_sj5 = price(QStringLiteral("g_sj5"), QStringLiteral("五级批发价："), row, 0);
    g_lsj = price(QStringLiteral("g_lsj"), QStringLiteral("零  售  价："), row++, 2);

    g_zdkc = wholeNumberField(page1, QStringLiteral("g_zdkc"), 6);
    label(QStringLiteral("库存下限："), row, 0);
    form->addWidget(g_zdkc, row, 1);
    g_bzq = wholeNumberField(page1, QStringLiteral("g_bzq"), 7);
    auto* bzqBox = new QHBoxLayout;
    bzqBox->addWidget(g_bzq, 1);
    bzqBox->addWidget(new QLabel(QStringLiteral("天"), page1));
    label(QStringLiteral("保  质  期："), row, 2);
    form->addLayout(bzqBox, row++, 3);

    g_sccs = named(new QLineEdit(page1), QStringLiteral("g_sccs"));
    g_sccs->setMaxLength(60);
    label(QStringLiteral("生产厂商："), row, 0);
    form->addWidget(g_sccs, row++, 1, 1, 3);
    g_bz = named(new QLineEdit(page1), QStringLiteral("g_bz"));
    g_bz->setMaxLength(100);
    label(QStringLiteral("备        注："), row, 0);
    form->addWidget(g_bz, row++, 1, 1, 3);

    chkCl = named(new QCheckBox(QStringLiteral("该商品可拆零"), page1), QStringLiteral("chkCl"));
    g_clxs = wholeNumberField(page1, QStringLiteral("g_clxs"), 7);
    g_clxs->setToolTip(QStringLiteral("拆零系数是该商品拆零后的个数"));
    form->addWidget(chkCl, row, 1);
    label(QStringLiteral("拆零系数："), row, 2);
    form->addWidget(g_clxs, row++, 3);
    auto* clNote = new QLabel(QStringLiteral("拆零系数是该商品拆零后的个数"), page1);
    clNote->setStyleSheet(QStringLiteral("color: gray;"));
    form->addWidget(clNote, row++, 3);

    chkZp = named(new QCheckBox(QStringLiteral("该商品可作为赠品"), page1), QStringLiteral("chkZp"));
    form->addWidget(chkZp, row, 1);
    comTcbl = named(new QComboBox(page1), QStringLiteral("comTcbl"));
    // The position in this list is the commission kind itself: typedValues takes the index as tclb
    // and showCommission tests it as a number. Reordering the entries would change the meaning of
    // kinds already stored.
    comTcbl->addItems({QStringLiteral("不提成"), QStringLiteral("按件数提成"), QStringLiteral("按比例提成"),
                       QStringLiteral("按毛利提成")});
    label(QStringLiteral("提成方式："), row, 2);
    form->addWidget(comTcbl, row++, 3);
    // Kept as a member, unlike the fixed captions, because showCommission rewrites its text for
    // each kind.
    lTcbl = named(new QLabel(QStringLiteral("提成金额："), page1), QStringLiteral("lTcbl"));
    lTcbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addWidget(lTcbl, row, 2);
    tTcbl = named(new NumberEdit(page1), QStringLiteral("tTcbl"));
    tTcbl->SetDecimals(2);
    tTcbl->setMaxLength(6);
    lTcdw = named(new QLabel(page1), QStringLiteral("lTcdw"));
    auto* tcBox = new QHBoxLayout;
    tcBox->addWidget(tTcbl, 1);
    tcBox->addWidget(lTcdw);
    form->addLayout(tcBox, row++, 3);
    // The empty row below the last field takes the leftover height, so the fields stay packed at
    // the top.
    form->setRowStretch(row, 1);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto* picBox = new QGroupBox(page1);
    auto* picLay = new QVBoxLayout(picBox);
    picField = named(new PictureField(picBox), QStringLiteral("picField"));
    picLay->addWidget(picField);
    p1->addWidget(picBox, 2);
    PageControl->addTab(page1, QStringLiteral("商品基本信息"));

    // ---- page two: auxiliary units and extra barcodes
    auto* page2 = new QWidget;
    auto* p2 = new QVBoxLayout(page2);
    cxGridDw = named(new DataGrid(page2), QStringLiteral("cxGridDw"));
    // The grid shows the data module's own query, the same one the modify and delete buttons test
    // for rows and delete from.
    cxGridDw->SetQuery(&F_DataModule->Q_GoodsDw);
    cxGridDw->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位名称"), 80);
    cxGridDw->AddColumn(QStringLiteral("g_zhxs"), QStringLiteral("转换系数"), 70);
    cxGridDw->AddColumn(QStringLiteral("g_sptm"), QStringLiteral("商品条码"), 120);
    cxGridDw->AddColumn(QStringLiteral("g_jj"), QStringLiteral("预设进价"), 80);
    cxGridDw->AddColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"), 80);
    cxGridDw->AddColumn(QStringLiteral("g_lsj"), QStringLiteral("零售价"), 80);
    const QStringList levels = {QStringLiteral("一级价格"), QStringLiteral("二级价格"),
                                QStringLiteral("三级价格"), QStringLiteral("四级价格"),
                                QStringLiteral("五级价格")};
    for (int i = 0; i < 5; ++i) cxGridDw->AddColumn(kLevelFields[i], levels[i], 75);
    cxGridDw->SetFooterCount(QStringLiteral("dw_name"), QStringLiteral("记录数:"));
    cxGridDw->SetAutoColumnWidth(true);
    btn_Adddw = NewButton(page2, QStringLiteral("btn_Adddw"), QStringLiteral("增加"));
    btn_Modidw = NewButton(page2, QStringLiteral("btn_Modidw"), QStringLiteral("修改"));
    btn_Deledw = NewButton(page2, QStringLiteral("btn_Deledw"), QStringLiteral("删除"));
    // The note appears only when adding; the modify dialog gets an empty label that still fills
    // the space beside the buttons.
    auto* dwNote =
        new QLabel(adding ? QStringLiteral("单位和条码不能重复，否则保存时将自动删除。") : QString(), page2);
    dwNote->setStyleSheet(QStringLiteral("color: #c00000;"));
    p2->addWidget(rowGroup(page2, QStringLiteral("辅助单位设置"), cxGridDw,
                           {btn_Adddw, btn_Modidw, btn_Deledw}, dwNote),
                  3);
    cxGridTm = named(new DataGrid(page2), QStringLiteral("cxGridTm"));
    cxGridTm->SetQuery(&F_DataModule->Q_GoodsTmp);
    cxGridTm->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 120);
    cxGridTm->AddColumn(QStringLiteral("g_sptm"), QStringLiteral("商品条码"), 200);
    cxGridTm->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数:"));
    cxGridTm->SetAutoColumnWidth(true);
    btn_Addtm = NewButton(page2, QStringLiteral("btn_Addtm"), QStringLiteral("增加"));
    btn_Moditm = NewButton(page2, QStringLiteral("btn_Moditm"), QStringLiteral("修改"));
    btn_Deletm = NewButton(page2, QStringLiteral("btn_Deletm"), QStringLiteral("删除"));
    auto* tmNote =
        new QLabel(adding ? QStringLiteral("条码不能重复，否则保存时将自动删除。") : QString(), page2);
    tmNote->setStyleSheet(QStringLiteral("color: #c00000;"));
    p2->addWidget(rowGroup(page2, QStringLiteral("一品多码设置"), cxGridTm,
                           {btn_Addtm, btn_Moditm, btn_Deletm}, tmNote),
                  2);
    PageControl->addTab(page2, QStringLiteral("辅助单位/一品多码"));

    // ---- buttons
    auto* bar = new QHBoxLayout;
    chkCmtx = named(new QCheckBox(QStringLiteral("重名提醒"), this), QStringLiteral("chkCmtx"));
    bar->addWidget(chkCmtx);
    bar->addStretch();
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    bar->addWidget(btnSave);
    bar->addWidget(btnExit);
    root->addLayout(bar);

    // ---- the class panel, floating over page one
    PanelClass = named(new QFrame(this), QStringLiteral("PanelClass"));
    PanelClass->setFrameShape(QFrame::StyledPanel);
    PanelClass->setAutoFillBackground(true);
    PanelClass->setStyleSheet(
        QStringLiteral("#PanelClass { background: palette(window); border: 1px solid #808080; }"));
    auto* pl = new QVBoxLayout(PanelClass);
    DBTreeView = named(new GoodsClassTree(PanelClass), QStringLiteral("DBTreeView"));
    DBTreeView->SetQuery(&F_DataModule->Q_GoodsClass);
    pl->addWidget(DBTreeView, 1);
    auto* pb = new QHBoxLayout;
    btnClassOK = NewButton(PanelClass, QStringLiteral("btnClassOK"), QStringLiteral("确认"));
    btnClassOper = named(new QToolButton(PanelClass), QStringLiteral("btnClassOper"));
    btnClassOper->setText(QStringLiteral("操作"));
    btnClassOper->setPopupMode(QToolButton::InstantPopup);
    btnClassClose = NewButton(PanelClass, QStringLiteral("btnClassClose"), QStringLiteral("关闭"));
    pb->addWidget(btnClassOK);
    pb->addWidget(btnClassOper);
    pb->addStretch();
    pb->addWidget(btnClassClose);
    pl->addLayout(pb);
    classMenu = new GoodsClassMenu(DBTreeView, GoodsClassMenu::Place::Dialog, this);
    btnClassOper->setMenu(classMenu->Menu());
    // Without this the panel would appear together with the window, as child widgets do unless
    // hidden.
    PanelClass->hide();

    // ---- wiring
    BindKey(Qt::Key_F5, btnSave);
    connect(btnSave, &QPushButton::clicked, this, &GoodsEditForm::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &GoodsEditForm::btnExitClick);
    connect(btnClass, &QToolButton::clicked, this, &GoodsEditForm::ShowClassPanel);
    connect(btnClassOK, &QPushButton::clicked, this, &GoodsEditForm::setGoodsSN);
    connect(btnClassClose, &QPushButton::clicked, this, &GoodsEditForm::HideClassPanel);
    // The tree's own confirmation takes the same path as the "确认" button.
    connect(DBTreeView, &GoodsClassTree::NodeConfirmed, this, &GoodsEditForm::setGoodsSN);
    // A click only notes the id that setTm may put before the barcode; the item's class changes on
    // confirmation.
    connect(DBTreeView, &GoodsClassTree::NodeClicked, this, [this](int) {
        prefixCid_ = QString::number(GoodsClassTree::ClassIdOf(DBTreeView->currentItem()));
    });
    connect(comTcbl, &QComboBox::currentIndexChanged, this, &GoodsEditForm::comTcblChange);
    // clicked is sent for the operator's clicks and not for setChecked, so code that ticks the box
    // has to enable or disable g_clxs itself.
    connect(chkCl, &QCheckBox::clicked, this, &GoodsEditForm::chkClClick);
    connect(ComDw, &QComboBox::currentIndexChanged, this, &GoodsEditForm::ComDwChange);
    connect(btn_Adddw, &QPushButton::clicked, this, &GoodsEditForm::btn_AdddwClick);
    connect(btn_Modidw, &QPushButton::clicked, this, &GoodsEditForm::btn_ModidwClick);
    connect(btn_Deledw, &QPushButton::clicked, this, &GoodsEditForm::btn_DeledwClick);
    connect(cxGridDw, &DataGrid::RowDoubleClicked, this, &GoodsEditForm::btn_ModidwClick);
    connect(btn_Addtm, &QPushButton::clicked, this, &GoodsEditForm::btn_AddtmClick);
    connect(btn_Moditm, &QPushButton::clicked, this, &GoodsEditForm::btn_ModitmClick);
    connect(btn_Deletm, &QPushButton::clicked, this, &GoodsEditForm::btn_DeletmClick);
    resize(860, 560);
}

// A press on the read-only class name opens the panel just as the red button does. The event still
// goes on to the base class and is not swallowed here.
bool GoodsEditForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == gc_name && e->type() == QEvent::MouseButtonPress) ShowClassPanel();
    return FormBase::eventFilter(watched, e);
}

void GoodsEditForm::resizeEvent(QResizeEvent* e) {
    FormBase::resizeEvent(e);
    // The panel's place is worked out from gc_name and the window's height, so an open panel is
    // placed anew when the size changes; a closed one is left closed.
    if (PanelClass->isVisible()) ShowClassPanel();
}

// Hangs the panel under gc_name, with the field's lower left corner converted to window
// coordinates. The height is at most 340 and leaves 8 pixels at the bottom, but is never under
// 160: with the field ending at y = 60, a window 560 high gives min(340, 492) = 340, one 300 high
// gives 232, and one 200 high gives 160 instead of 132.
void GoodsEditForm::ShowClassPanel() {
    const QPoint at = gc_name->mapTo(this, QPoint(0, gc_name->height()));
    const int h = std::min(340, height() - at.y() - 8);
    PanelClass->setGeometry(at.x(), at.y(), std::max(260, gc_name->width() + btnClass->width()),
                            std::max(160, h));
    PanelClass->show();
    // The panel shares its parent with the pages, so it has to be brought to the front to cover
    // them.
    PanelClass->raise();
    DBTreeView->setFocus();
}

void GoodsEditForm::HideClassPanel() {
    PanelClass->hide();
}

bool GoodsEditForm::prepareOpening(const QString& callerTag) {
    PageControl->setCurrentIndex(0);
    // Index 1 is the page of units and barcodes, the second tab the constructor adds.
    PageControl->setTabVisible(1, StrIsTrue(ParamFzdw));
    HideClassPanel();
    CallerTag = callerTag;
    // The reload comes before the count below, so that the answer reflects the classes as they are
    // now.
    DBTreeView->Reload();
    return F_DataModule->Q_GoodsClass.RecordCount() > 0;
}

// Hides an unused price in three places: the editor, its caption and its column in the unit grid.
// A hidden editor keeps its value, and typedValues and Price go on reading it.
void GoodsEditForm::applyPriceSettings() {
    const bool lsj = StrIsTrue(ParamLsj);
    const bool levels = StrIsTrue(ParamCs013);
    g_lsj->setVisible(lsj);
    priceLabels_[QStringLiteral("g_lsj")]->setVisible(lsj);
    cxGridDw->SetColumnVisible(QStringLiteral("g_lsj"), lsj);
    for (const QString& f : kLevelFields) {
        findChild<NumberEdit*>(f)->setVisible(levels);
        priceLabels_[f]->setVisible(levels);
        cxGridDw->SetColumnVisible(f, levels);
    }
    // All eight prices are formatted, hidden ones included. The lookup is by object name and is
    // used unchecked, so a name added to kPriceFields needs an editor as well.
    for (const QString& f : kPriceFields) {
        SetAmountEditFormat(findChild<NumberEdit*>(f));
        SetAmountColumnFormat(cxGridDw, f);
    }
}

void GoodsEditForm::FillUnits() {
    // Filling the list moves its index, and the first entry is the one that opens the unit window;
    // the flag makes ComDwChange ignore these moves.
    fillingUnits_ = true;
    FillComboFromTable(ComDw, QStringLiteral("jxc_dw"), QStringLiteral("dw_name"),
                       QString::fromUtf8(kNewUnitItem), QString(), QStringLiteral("id desc"));
    fillingUnits_ = false;
}

// An empty name clears the choice, since FindOrAddUnit then returns -1. The flag keeps the index
// change from being taken for the operator's own.
void GoodsEditForm::SelectUnit(const QString& name) {
    fillingUnits_ = true;
    ComDw->setCurrentIndex(FindOrAddUnit(ComDw, name));
    fillingUnits_ = false;
}

// Compares the whole name, case included. In a list of "增加新单位...", "箱", "个", the name "个" gives 2,
// while "盒" is appended and gives 3. Blanks around the name count in the comparison; only the test
// for emptiness trims.
int FindOrAddUnit(QComboBox* units, const QString& name) {
    if (name.trimmed().isEmpty()) return -1;
    const int i = units->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // Index 0 is the "增加新单位..." entry, which is no unit, so a match there counts as nothing
    // chosen.
    if (i >= 0) return i > 0 ? i : -1;
    // A unit since deleted from the list, or spelt in other letters, stays the item's own.
    units->addItem(name);
    return units->count() - 1;
}

// Empty when nothing is chosen. If the "增加新单位..." entry is current, its text is returned, and
// checkRequired refuses it as a unit.
QString GoodsEditForm::MainUnit() const {
    return ComDw->currentText().trimmed();
}

QString GoodsEditForm::Barcode() const {
    return g_sptm->text().trimmed();
}

// Finds the editor by its object name; a name without an editor gives 0 instead of failing.
double GoodsEditForm::Price(const QString& field) const {
    const auto* e = findChild<NumberEdit*>(field);
    return e ? e->Value() : 0.0;
}

// Kind 0 clears and disables the amount and hides its unit. Kind 1 is money per piece and the
// others are percentages: (1, 2.5) shows "每件提成：" 2.5 "元", while (2, 5) shows "提成比例：" 5 "%".
void GoodsEditForm::showCommission(int kind, double amount) {
    // Setting the index would otherwise come back in through comTcblChange with an amount of 0.
    comTcbl->blockSignals(true);
    comTcbl->setCurrentIndex(kind >= 0 && kind <= 3 ? kind : 0);
    comTcbl->blockSignals(false);
    tTcbl->SetValue(kind == 0 ? 0 : amount);
    tTcbl->setEnabled(kind != 0);
    lTcdw->setVisible(kind != 0);
    lTcdw->setText(kind == 1 ? QStringLiteral("元") : QStringLiteral("%"));
    lTcbl->setText(kind == 0   ? QStringLiteral("提成金额：")
                   : kind == 1 ? QStringLiteral("每件提成：")
                               : QStringLiteral("提成比例："));
}

void GoodsEditForm::comTcblChange() {
    // The amount starts again at 0, because the same number means something else under another
    // kind: 5 "元" per piece must not turn into 5 "%".
    showCommission(comTcbl->currentIndex(), 0);
}

void GoodsEditForm::chkClClick() {
    // Unticking leaves the typed number visible but disabled; typedValues then takes 0 in its
    // place.
    g_clxs->setEnabled(chkCl->isChecked());
}

// Acts only when the operator picks the first entry; changes made by FillUnits and SelectUnit are
// screened out by fillingUnits_.
void GoodsEditForm::ComDwChange() {
    if (fillingUnits_ || ComDw->currentIndex() != 0 ||
        ComDw->currentText() != QString::fromUtf8(kNewUnitItem))
        return;
    // The choice is cleared before the unit window opens, so that the entry's text does not stay
    // behind as the item's unit.
    SelectUnit(QString());
    if (FormBase* units = WindowInstance(QStringLiteral("TF_Dwgl"))) ShowModalForm(units);
}

// With no node or the root selected nothing changes and the panel stays open. Otherwise the class
// fields are set first, because proposeCode numbers by gcCid_.
void GoodsEditForm::setGoodsSN() {
    QTreeWidgetItem* node = DBTreeView->currentItem();
    if (!node || GoodsClassTree::IsRoot(node)) return;
    gc_name->setText(GoodsClassTree::NameOf(node));
    gcSn_ = GoodsClassTree::CodeOf(node);
    gcCid_ = QString::number(GoodsClassTree::ClassIdOf(node));
    HideClassPanel();
    proposeCode();
}

// A new code is fetched only when adding and when ParamSpbh is neither "0" nor "False"; an
// existing item keeps its code. The barcode step follows in both dialogs, so choosing a class can
// replace the barcode shown.
void GoodsEditForm::proposeCode() {
    if (adding_ && ParamSpbh != QLatin1String("0") && ParamSpbh != QLatin1String("False"))
        g_sn->setText(GetNewGoodsSn(gcCid_));
    setTm();
}

// Leaves the barcode alone when ParamTmzdsc is off or there is no code yet. ParamTmscff "0" copies
// the code; "1" puts the clicked class's id before it, so id 12 and code "0005" give "120005".
// Other values change nothing.
void GoodsEditForm::setTm() {
    if (ParamTmzdsc == QLatin1String("0") || ParamTmzdsc == QLatin1String("False")) return;
    const QString code = g_sn->text().trimmed();
    if (code.isEmpty()) return;
    if (ParamTmscff == QLatin1String("0"))
        g_sptm->setText(code);
    else if (ParamTmscff == QLatin1String("1"))
        g_sptm->setText(prefixCid_ + code);
}

// DialogMode tells the child window what to do. Afterwards it is emptied when adding and put back
// to its earlier value when modifying, and CallerTag names this dialog again, whatever the child
// left in them. If the window cannot be had, neither global is touched.
void GoodsEditForm::openRowDialog(const QString& window, const QString& mode) {
    FormBase* dialog = WindowInstance(window);
    if (!dialog) return;
    const QString handedOver = DialogMode;
    DialogMode = mode;
    ShowModalForm(dialog);
    DialogMode = adding_ ? QString() : handedOver;
    CallerTag = adding_ ? QStringLiteral("spxxgl_add") : QStringLiteral("spxxgl_modi");
}

// The mode carries both the action and the dialog it comes from: "spxxgl_add" from the adding
// dialog, "spxxgl_add2" from the modifying one. The three handlers that follow this pattern must
// keep the suffix.
void GoodsEditForm::btn_AdddwClick() {
    openRowDialog(QStringLiteral("TF_Spxxgl_Dw"),
                  adding_ ? QStringLiteral("spxxgl_add") : QStringLiteral("spxxgl_add2"));
}

// Also reached by a double click in the grid. Without rows there is nothing to modify, so no
// dialog opens.
void GoodsEditForm::btn_ModidwClick() {
    if (F_DataModule->Q_GoodsDw.IsEmpty()) return;
    openRowDialog(QStringLiteral("TF_Spxxgl_Dw"),
                  adding_ ? QStringLiteral("spxxgl_modi") : QStringLiteral("spxxgl_modi2"));
}

void GoodsEditForm::btn_DeledwClick() {
    // Tested before the question, so the operator is not asked about a row that does not exist.
    if (F_DataModule->Q_GoodsDw.IsEmpty()) return;
    if (MsgAsk(QStringLiteral("您确定要删除该辅助单位吗！"))) F_DataModule->Q_GoodsDw.Delete();
}

void GoodsEditForm::btn_AddtmClick() {
    openRowDialog(QStringLiteral("TF_Spxxgl_Tm"),
                  adding_ ? QStringLiteral("spxxgl_add") : QStringLiteral("spxxgl_add2"));
}

// Works like btn_ModidwClick, on the extra barcodes and their own window.
void GoodsEditForm::btn_ModitmClick() {
    if (F_DataModule->Q_GoodsTmp.IsEmpty()) return;
    openRowDialog(QStringLiteral("TF_Spxxgl_Tm"),
                  adding_ ? QStringLiteral("spxxgl_modi") : QStringLiteral("spxxgl_modi2"));
}

void GoodsEditForm::btn_DeletmClick() {
    if (F_DataModule->Q_GoodsTmp.IsEmpty()) return;
    // The query's current row is deleted, and only after a yes.
    if (MsgAsk(QStringLiteral("您确定要删除该条码吗！"))) F_DataModule->Q_GoodsTmp.Delete();
}

void GoodsEditForm::btnExitClick() {
    close();
}

void GoodsEditForm::FormClose() {
    HideClassPanel();
    F_DataModule->Q_GoodsClass.Close();
    F_DataModule->Q_GoodsDw.Close();
    F_DataModule->Q_GoodsTmp.Close();
    // This is a different query from the panel's Q_GoodsClass. Closing and opening it rereads its
    // rows, so classes changed from this dialog show up there too; if it was not open, it stays
    // closed.
    db::Query& listTree = F_DataModule->ADOQueryGoodsClass;
    if (listTree.Active()) {
        listTree.Close();
        listTree.Open();
    }
}

// Reads the controls without judging them; refusing is left to checkRequired. Number fields left
// empty become 0.
GoodsValues GoodsEditForm::typedValues() const {
    GoodsValues v;
    v.className = gc_name->text().trimmed();
    // Stored as typed, trimmed: every statement that takes them binds them.
    v.sn = g_sn->text().trimmed();
    v.name = g_name->text().trimmed();
    // Made afresh from the trimmed name at each call, so it follows a changed name, and cut to 32
    // characters.
    v.jm = GetPyJm(v.name).left(32);
    v.sptm = Barcode();
    v.ggName = gg_name->text().trimmed();
    v.unit = MainUnit();
    v.jj = g_jj->Value();
    v.sj = g_sj->Value();
    v.sj1 = g_sj1->Value();
    v.sj2 = g_sj2->Value();
    v.sj3 = g_sj3->Value();
    v.sj4 = g_sj4->Value();
    v.sj5 = g_sj5->Value();
    v.lsj = g_lsj->Value();
    v.zdkc = g_zdkc->text().trimmed().toInt();
    v.bzq = g_bzq->text().trimmed().toDouble();
    v.sccs = g_sccs->text().trimmed();
    v.bz = g_bz->text().trimmed();
    // The number counts only while the box is ticked; a value left in the disabled field is not
    // taken.
    v.clxs = chkCl->isChecked() ? g_clxs->text().trimmed().toDouble() : 0;
    v.iszp = chkZp->isChecked();
    // No selection, index -1, counts as kind 0, and kind 0 always goes with an amount of 0.
    v.tclb = comTcbl->currentIndex() < 0 ? 0 : comTcbl->currentIndex();
    v.tc = v.tclb == 0 ? 0 : tTcbl->Value();
    return v;
}

// The first rule broken decides the one message shown. An empty code is always refused when
// adding, but when modifying only if the item had a code on opening, so an item without one can
// still be saved. A specification of 64 characters passes and one of 65 is refused.
bool GoodsEditForm::checkRequired(const GoodsValues& v) const {
    QString refusal;
    if (v.className.isEmpty())
        refusal = QStringLiteral("类别名称必须填写！");
    else if (adding_ && v.sn.isEmpty())
        refusal = QStringLiteral("商品编号必须填写！");
    else if (v.name.isEmpty())
        refusal = QStringLiteral("商品名称必须填写！");
    else if (v.unit.isEmpty() || v.unit == QString::fromUtf8(kNewUnitItem))
        refusal = QStringLiteral("商品单位必须填写！");
    else if (v.sn.isEmpty() && !ItemCode().isEmpty())  // an emptied code would leave its rows behind
        refusal = QStringLiteral("商品编号必须填写！");
    else if (v.ggName.size() > kGgNameLength)
        refusal = QStringLiteral("规格型号不能超过%1个字符！").arg(kGgNameLength);
    if (refusal.isEmpty()) return true;
    MsgInfo(refusal);
    return false;
}

// True means the save may go on: the reminder is off, the name is free, or the operator agreed. An
// ownId above 0 leaves that item out, so 7 adds "and id<>7" and an unchanged name does not match
// itself; with 0 or less every item is compared.
bool GoodsEditForm::confirmNameInUse(const GoodsValues& v, qint64 ownId, const QString& question) const {
    if (!chkCmtx->isChecked()) return true;
    QString sql = QStringLiteral("select 1 from jxc_goods where g_name=%1").arg(SqlQuote(v.name));
    if (ownId > 0) sql += QStringLiteral(" and id<>%1").arg(ownId);
    if (GetSqlValue(sql + QStringLiteral(" limit 1")).isEmpty()) return true;
    return MsgAsk(question);
}
