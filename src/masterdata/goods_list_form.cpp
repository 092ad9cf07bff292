/*
 * Builds the goods window, a class tree beside a goods grid, and runs the actions started from its
 * buttons, pop-up menu and search boxes. The constructor creates and connects the controls,
 * FormActivate opens the shared data module queries and applies the parameters, and FormClose
 * closes them again. Most handlers take the grid's current or selected rows, show a modal dialog
 * or change jxc_goods, then reopen the list. Dialogs get their input through global variables that
 * are set just before they are shown and cleared afterwards. ParamHcj decides whether a search
 * filters the loaded rows or queries the database.
 */
#include "masterdata/goods_list_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/grid_layout.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "masterdata/goods_add_form.h"
#include "masterdata/goods_bulk_delete_form.h"
#include "masterdata/goods_class_menu.h"
#include "masterdata/goods_class_move_form.h"
#include "masterdata/goods_class_picker_form.h"
#include "masterdata/goods_delete.h"
#include "masterdata/goods_list_report.h"
#include "masterdata/goods_modify_form.h"
#include "masterdata/goods_queries.h"
#include "masterdata/picture_viewer_form.h"
#include "masterdata/short_code_form.h"
#include "platform/report/report.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

TF_Spxxgl* F_Spxxgl = nullptr;

// tkeyChange matches the search text against these fields of the loaded rows. color_name is
// searched too, although the constructor hides its column.
const QStringList kGoodsSearchFields = {QStringLiteral("g_jm"),   QStringLiteral("g_name"),
                                        QStringLiteral("g_sn"),   QStringLiteral("gg_name"),
                                        QStringLiteral("g_sptm"), QStringLiteral("color_name")};

namespace {

// The grid's layout is loaded under this name in FormActivate, and the layout action of the pop-up
// menu gets the same name, so both work on one layout.
const QString kLayoutName = QStringLiteral("spxxgl");
// These five price columns are shown or hidden together, by ParamCs013, and share the amount
// format.
const QStringList kLevelFields = {QStringLiteral("g_sj1"), QStringLiteral("g_sj2"), QStringLiteral("g_sj3"),
                                  QStringLiteral("g_sj4"), QStringLiteral("g_sj5")};

// The list's query belongs to the data module, not to this form. The grid, the handlers and the
// list report all read this one object, so reopening it changes the rows under all of them.
db::Query& goods() {
    return F_DataModule->Q_Goods;
}

}  // namespace

// Only builds and connects: the queries are bound to the tree and the grid here but opened in
// FormActivate. The order of creation matters in places, as the class menu needs the tree and the
// layout action needs the grid.
TF_Spxxgl::TF_Spxxgl() : FormBase(QStringLiteral("TF_Spxxgl"), QStringLiteral("商品信息管理")) {
    auto* root = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    root->addWidget(split, 1);

    // ---- the class tree
    auto* left = new QGroupBox(QStringLiteral("商品类别"), split);
    auto* ll = new QVBoxLayout(left);
    auto* find = new QHBoxLayout;
    find->addWidget(new QLabel(QStringLiteral("类别名称："), left));
    tLbmc = new QLineEdit(left);
    tLbmc->setObjectName(QStringLiteral("tLbmc"));
    SetNameFieldFilter(tLbmc);
    tLbmc->setMinimumWidth(90);
    find->addWidget(tLbmc, 1);
    btnLbcx = NewButton(left, QStringLiteral("btnLbcx"), QStringLiteral("查找"));
    find->addWidget(btnLbcx);
    ll->addLayout(find);
    DBTreeView = new GoodsClassTree(left);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    DBTreeView->SetQuery(&F_DataModule->ADOQueryGoodsClass);
    DBTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    ll->addWidget(DBTreeView, 1);
    classMenu = new GoodsClassMenu(DBTreeView, GoodsClassMenu::Place::List, this);
    split->addWidget(left);

    // ---- the goods
    auto* right = new QGroupBox(QStringLiteral("商品列表"), split);
    auto* rl = new QVBoxLayout(right);
    auto* search = new QHBoxLayout;
    lKey = new QLabel(right);
    lKey->setObjectName(QStringLiteral("lKey"));
    search->addWidget(lKey);
    tkey = new QLineEdit(right);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    tkey->setToolTip(tkey->placeholderText());
    SetNameFieldFilter(tkey);
    search->addWidget(tkey, 1);
    btnSearch = NewButton(right, QStringLiteral("btnSearch"), QStringLiteral("查询"));
    search->addWidget(btnSearch);
    chkJy = new QCheckBox(QStringLiteral("显示禁用商品"), right);
    chkJy->setObjectName(QStringLiteral("chkJy"));
    search->addWidget(chkJy);
    rl->addLayout(search);
    cxGrid = new DataGrid(right);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->SetQuery(&goods());
    cxGrid->SetMultiSelect(true);
    cxGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    const std::pair<const char*, const char*> columns[] = {
        {"g_sn", "商品编号"},    {"g_name", "商品名称"}, {"gc_name", "商品类别"}, {"dw_name", "单位"},
        {"gg_name", "产品规格"}, {"g_bzq", "保质期"},    {"g_zdkc", "最低库存"},  {"g_kc", "当前库存"},
        {"g_jy", "禁用"},        {"g_iszp", "赠品"},     {"g_tjsp", "特价商品"},  {"g_jj", "预设进价"},
        {"g_sj", "预设售价"},    {"g_lsj", "零售价"},    {"g_sj1", "一级价格"},   {"g_sj2", "二级价格"},
        {"g_sj3", "三级价格"},   {"g_sj4", "四级价格"},  {"g_sj5", "五级价格"},   {"g_tc", "提成"},
        {"g_jm", "名称简码"},    {"g_sptm", "商品条码"}, {"g_clxs", "拆零系数"},  {"g_dzll", "打折率"},
        {"g_sccs", "生产厂商"},  {"g_bz", "备注"},       {"color_name", "颜色"},  {"g_tcje", "提成金额"},
    };
    for (const auto& [field, caption] : columns) {
        const QString f = QString::fromLatin1(field);
        // The name gets 160 and the bar code 110, the other columns 80.
        const int width = f == QLatin1String("g_name") ? 160 : f == QLatin1String("g_sptm") ? 110 : 80;
        cxGrid->AddColumn(f, QString::fromUtf8(caption), width);
    }
    cxGrid->SetColumnVisible(QStringLiteral("color_name"), false);
    cxGrid->SetColumnVisible(QStringLiteral("g_tcje"), false);
    cxGrid->SetColumnFormat(QStringLiteral("g_tc"), QStringLiteral("0.0000;-0.0000"));
    cxGrid->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("商品合计:"));
    // The stock total is that of the goods in use, also while disabled goods are shown.
    cxGrid->SetFooterSumRows(QStringLiteral("g_kc"), [this](int row) {
        // A row whose g_jy is null is left out of the total, just like a disabled one; only an
        // explicit 0 counts.
        const QVariant jy = cxGrid->Cell(row, QStringLiteral("g_jy"));
        return !jy.isNull() && jy.toInt() == 0;
    });
    rl->addWidget(cxGrid, 1);
    lHint = new QLabel(QStringLiteral("在右键菜单中禁用商品信息，打印商品信息"), right);
    lHint->setObjectName(QStringLiteral("lHint"));
    lHint->setStyleSheet(QStringLiteral("color: gray;"));
    rl->addWidget(lHint);
    split->addWidget(right);
    // Extra width is shared out 1 to 4, so when the window is widened the grid gains most of it.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);
    split->setSizes({270, 830});

    // ---- buttons
    auto* bar = new QHBoxLayout;
    // The buttons stand in the order of these calls. The stretch added before btnExit pushes that
    // one to the right-hand end.
    auto button = [this, bar](const QString& name, const QString& caption) {
        QPushButton* b = NewButton(this, name, caption);
        bar->addWidget(b);
        return b;
    };
    btnSpAdd = button(QStringLiteral("btnSpAdd"), QStringLiteral("增加"));
    btnSpModi = button(QStringLiteral("btnSpModi"), QStringLiteral("修改"));
    btnSpDel = button(QStringLiteral("btnSpDel"), QStringLiteral("删除"));
    btnSpExport = button(QStringLiteral("btnSpExport"), QStringLiteral("导出"));
    btnSpImport = button(QStringLiteral("btnSpImport"), QStringLiteral("导入"));
    btnSpImportFzdw = button(QStringLiteral("btnSpImportFzdw"), QStringLiteral("导入辅助单位信息"));
    btnSpPrint = button(QStringLiteral("btnSpPrint"), QStringLiteral("打印"));
    bar->addStretch();
    btnExit = button(QStringLiteral("btnExit"), QStringLiteral("退出"));
    root->addLayout(bar);

    // ---- pop-up menu of the list
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // Adds a menu entry and ties it to a handler of this form. Entries that do the same as a
    // button are given the button's handler, so both ways run the same checks.
    auto action = [this](const QString& name, const QString& caption, void (TF_Spxxgl::*handler)()) {
        QAction* a = PopupMenu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    btnRAdd = action(QStringLiteral("btnRAdd"), QStringLiteral("增加(&L)"), &TF_Spxxgl::btnSpAddClick);
    btnRModi = action(QStringLiteral("btnRModi"), QStringLiteral("修改(&M)"), &TF_Spxxgl::btnSpModiClick);
    btnRDel = action(QStringLiteral("btnRDel"), QStringLiteral("删除(&N)"), &TF_Spxxgl::btnSpDelClick);
    PopupMenu->addSeparator();
    btnRCopy = action(QStringLiteral("btnRCopy"), QStringLiteral("复制(&O)"), &TF_Spxxgl::btnRCopyClick);
    btnRPaste = action(QStringLiteral("btnRPaste"), QStringLiteral("粘贴(&P)"), &TF_Spxxgl::btnRPasteClick);
    PopupMenu->addSeparator();
    btnRModiLb =
        action(QStringLiteral("btnRModiLb"), QStringLiteral("修改类别(&Q)"), &TF_Spxxgl::btnRModiLbClick);
    btnRDeleLb =
        action(QStringLiteral("btnRDeleLb"), QStringLiteral("批量删除(&R)"), &TF_Spxxgl::btnRDeleLbClick);
    btnRForbid =
        action(QStringLiteral("btnRForbid"), QStringLiteral("禁用(&S)"), &TF_Spxxgl::btnRForbidClick);
    // Being checkable, the action flips its own mark before triggered is emitted. btnRForbidClick
    // relies on this and reads the mark as the state wanted, not as the state before the click.
    btnRForbid->setCheckable(true);
    btnRForbidPl =
        action(QStringLiteral("btnRForbidPl"), QStringLiteral("批量禁用(&T)"), &TF_Spxxgl::btnRForbidPlClick);
    btnRModiJm =
        action(QStringLiteral("btnRModiJm"), QStringLiteral("修改简码(&U)"), &TF_Spxxgl::btnRModiJmClick);
    btnRDispGoods = action(QStringLiteral("btnRDispGoods"), QStringLiteral("显示该类别商品(&V)"),
                           &TF_Spxxgl::btnRDispGoodsClick);
    btnRPfj =
        action(QStringLiteral("btnRPfj"), QStringLiteral("批量定义批发价(&W)"), &TF_Spxxgl::btnRPfjClick);
    PopupMenu->addSeparator();
    btnRPrinSele = action(QStringLiteral("btnRPrinSele"), QStringLiteral("打印被选择商品的标价签(&X)"),
                          &TF_Spxxgl::btnRPrinSeleClick);
    btnRPrinAll = action(QStringLiteral("btnRPrinAll"), QStringLiteral("打印所有商品的标价签(&Y)"),
                         &TF_Spxxgl::btnRPrinAllClick);
    btnRPrinGoods = action(QStringLiteral("btnRPrinGoods"), QStringLiteral("打印商品信息(&Z)"),
                           &TF_Spxxgl::btnRPrinGoodsClick);
    PopupMenu->addSeparator();
    btnRPic = action(QStringLiteral("btnRPic"), QStringLiteral("查看图片(&D)"), &TF_Spxxgl::btnRPicClick);
    btnRDybj = AddGridLayoutAction(PopupMenu, kLayoutName, cxGrid);
    btnRDybj->setObjectName(QStringLiteral("btnRDybj"));

    // ---- wiring
    connect(btnSpAdd, &QPushButton::clicked, this, &TF_Spxxgl::btnSpAddClick);
    connect(btnSpModi, &QPushButton::clicked, this, &TF_Spxxgl::btnSpModiClick);
    connect(btnSpDel, &QPushButton::clicked, this, &TF_Spxxgl::btnSpDelClick);
    connect(btnSpExport, &QPushButton::clicked, this, &TF_Spxxgl::btnSpExportClick);
    connect(btnSpImport, &QPushButton::clicked, this, &TF_Spxxgl::btnSpImportClick);
    connect(btnSpImportFzdw, &QPushButton::clicked, this, &TF_Spxxgl::btnSpImportFzdwClick);
    connect(btnSpPrint, &QPushButton::clicked, this, &TF_Spxxgl::btnSpPrintClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    // textChanged also fires when the program changes the text, so code that clears tkey has to
    // block its signals. tLbmc is connected through textEdited, which reports typing only.
    connect(tkey, &QLineEdit::textChanged, this, &TF_Spxxgl::tkeyChange);
    connect(tkey, &QLineEdit::returnPressed, this, &TF_Spxxgl::tkeyEnter);
    connect(btnSearch, &QPushButton::clicked, this, &TF_Spxxgl::tkeyEnter);
    connect(chkJy, &QCheckBox::clicked, this, &TF_Spxxgl::chkJyClick);
    connect(tLbmc, &QLineEdit::textEdited, this, &TF_Spxxgl::tLbmcChange);
    connect(btnLbcx, &QPushButton::clicked, this, &TF_Spxxgl::btnLbcxClick);
    connect(DBTreeView, &GoodsClassTree::NodeClicked, this, &TF_Spxxgl::DBTreeViewClick);
    connect(DBTreeView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { classMenu->Menu()->popup(DBTreeView->viewport()->mapToGlobal(at)); });
    connect(cxGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->popup(cxGrid->viewport()->mapToGlobal(at)); });
    connect(cxGrid, &DataGrid::RowDoubleClicked, this, &TF_Spxxgl::btnSpModiClick);
    // The entries are enabled and the disable mark is set afresh each time the menu opens, so they
    // follow the row that is current at that moment.
    connect(PopupMenu, &QMenu::aboutToShow, this, &TF_Spxxgl::updateMenu);
    // The list shows the class name in gc_name, so it is read again after a class is renamed.
    classMenu->onRenamed = [this] { ReloadGoods(); };
    classMenu->onMoveLevel = [this] {
        QTreeWidgetItem* node = DBTreeView->currentItem();
        if (!node) {
            MsgInfo(QStringLiteral("请选择类别！"));
            return;
        }
        // A node without a code cannot be moved, so the dialog is not opened for it.
        if (GoodsClassTree::CodeOf(node).isEmpty()) return;
        TF_Spxxgl_Move* move = Form(F_Spxxgl_Move);
        // The order matters: DBTreeViewClick empties the search text and drops the filters for the
        // newly selected root, and only then does ReloadGoods read that text. The other way round,
        // a database search would still be limited by the old key.
        move->onMoved = [this] {
            DBTreeView->Reload();
            DBTreeView->SelectRoot();
            DBTreeViewClick();
            ReloadGoods();
        };
        ShowModalForm(move);
    };
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(f6, &QShortcut::activated, this, [this] {
        tkey->setFocus();
        tkey->selectAll();
    });
    resize(1100, 660);
}

// ---------------------------------------------------------------- opening

void TF_Spxxgl::FormActivate() {
    // Puts the form back to its starting state each time it is activated: nothing copied, no
    // search text, no filter, the root class selected. The chkJy box is not reset, so its last
    // state decides whether disabled goods are listed.
    copied_ = false;
    copiedId_ = 0;
    // With its signals left on, clearing the text would run tkeyChange, which filters the grid
    // before the list has been reopened.
    tkey->blockSignals(true);
    tkey->clear();
    tkey->blockSignals(false);
    LoadGridLayout(kLayoutName, cxGrid);
    lKey->setText(StrIsTrue(ParamHcj) ? QStringLiteral("输入商品相关信息,回车查询(F6)：")
                                      : QStringLiteral("输入商品相关信息查询商品(F6)："));
    btnSpImportFzdw->setVisible(StrIsTrue(ParamFzdw));
    // Import windows are looked up by class name. Where none is registered the button is greyed
    // out, and openRegistered makes the same kind of check again.
    btnSpImport->setEnabled(IsWindowRegistered(QStringLiteral("TF_Spxxgl_Import")));
    btnSpImportFzdw->setEnabled(IsWindowRegistered(QStringLiteral("TF_Spxxgl_ImportFzdw")));
    cxGrid->ClearFilter();
    // The flag has to follow the grid: tkeyChange clears the class filter only when this is true.
    classFiltered_ = false;
    // The second class query is run with the statement it already holds. FormClose closes it
    // together with the tree's query and the list's.
    OpenQuery(F_DataModule->ADOQueryGoodsClass2, F_DataModule->ADOQueryGoodsClass2.Sql());
    DBTreeView->Reload();
    DBTreeView->SelectRoot();
    OpenGoodsList(goods(), chkJy->isChecked());
    // Comes after LoadGridLayout, so that the parameters and rights have the last word over the
    // column settings loaded there.
    applyColumnRules();
    cxGrid->setFocus();
}

void TF_Spxxgl::applyColumnRules() {
    // The stock column is withheld only when ParamCgyh is "1" and the role is not "100001". With
    // "1" and role "100001" it stays allowed, and with any other ParamCgyh the role does not
    // matter.
    cxGrid->SetColumnAllowed(QStringLiteral("g_kc"),
                             !(ParamCgyh == QLatin1String("1") && CurRoleSn != QLatin1String("100001")));
    // The purchase price goes by the user's right to see costs, not by a display parameter.
    cxGrid->SetColumnAllowed(QStringLiteral("g_jj"), RightShowCost);
    cxGrid->SetColumnVisible(QStringLiteral("g_lsj"), StrIsTrue(ParamLsj));
    for (const QString& f : kLevelFields) cxGrid->SetColumnVisible(f, StrIsTrue(ParamCs013));
    for (const QString& f : {QStringLiteral("g_jj"), QStringLiteral("g_sj"), QStringLiteral("g_lsj")})
        SetAmountColumnFormat(cxGrid, f);
    for (const QString& f : kLevelFields) SetAmountColumnFormat(cxGrid, f);
    SetQtyColumnFormat(cxGrid, QStringLiteral("g_kc"));
    SetQtySummaryFormat(cxGrid, QStringLiteral("g_kc"));
}

void TF_Spxxgl::FormClose() {
    F_DataModule->ADOQueryGoodsClass.Close();
    F_DataModule->ADOQueryGoodsClass2.Close();
    goods().Close();
}

// ---------------------------------------------------------------- helpers

bool TF_Spxxgl::hasRows() const {
    // Tells whether there is a current row to act on: the query is open, the grid has rows and one
    // of them is current. Handlers that read the current row check this first, because they can
    // also be reached by button or double click, where updateMenu has not greyed anything out.
    return goods().Active() && cxGrid->RowCount() > 0 && cxGrid->CurrentRow() >= 0;
}

QString TF_Spxxgl::currentText(const QString& field) const {
    return cxGrid->CurrentText(field);
}

QStringList TF_Spxxgl::searchForms() const {
    return SearchTextForms(tkey->text().trimmed().toUpper());
}

// The search text goes into the statement only when ParamHcj is on. When it is off the text is a
// filter on the grid, so the query is opened without it and the filter can be loosened again
// without another query.
void TF_Spxxgl::ReloadGoods() {
    OpenGoodsList(goods(), chkJy->isChecked(), StrIsTrue(ParamHcj) ? searchForms() : QStringList());
}

// Classes may have changed in a dialog's class panel.
void TF_Spxxgl::afterDialog() {
    DBTreeView->Reload();
    ReopenQuery(goods());
}

// Ticks the box first, so that goods just disabled stay in the list where the user can see the
// result. setChecked does not emit clicked, so chkJyClick does not run and the reload has to be
// called here.
void TF_Spxxgl::showDisabled() {
    chkJy->setChecked(true);
    ReloadGoods();
}

void TF_Spxxgl::openRegistered(const QString& className) {
    FormBase* w = WindowInstance(className);
    // No instance means there is nothing to show, so the list is left as it is.
    if (!w) return;
    ShowModalForm(w);
    afterDialog();
}

// Entries that need a row go by hasRows, pasting goes by an earlier copy, and btnRPfj needs both a
// row and a registered window.
void TF_Spxxgl::updateMenu() {
    const bool rows = hasRows();
    for (QAction* a : {btnRModi, btnRDel, btnRCopy, btnRModiLb, btnRDeleLb, btnRForbid, btnRForbidPl,
                       btnRModiJm, btnRDispGoods, btnRPrinSele, btnRPrinAll, btnRPrinGoods, btnRPic})
        a->setEnabled(rows);
    btnRPaste->setEnabled(copied_);
    btnRPfj->setEnabled(rows && IsWindowRegistered(QStringLiteral("TF_Spxxgl_Pfj")));
    // The grid gives g_jy as the text "True" for disabled goods. The mark shows the present state,
    // and clicking the entry asks for the opposite one.
    btnRForbid->setChecked(rows && currentText(QStringLiteral("g_jy")) == QLatin1String("True"));
}

// ---------------------------------------------------------------- buttons

void TF_Spxxgl::btnSpAddClick() {
    // Goods can be added only once at least one row exists in jxc_ckxx. Pasting comes through here
    // as well and is held to the same condition.
    if (GetSqlValue(QStringLiteral("select ck_sn from jxc_ckxx limit 1")).isEmpty()) {
        MsgInfo(QStringLiteral("请先添加仓库信息！"));
        return;
    }
    // DocKind tells the dialog where it was opened from. ShowModalForm returns after the dialog is
    // closed, so the value holds while it is open and is cleared before anything else can read it.
    DocKind = QStringLiteral("spxxgl");
    ShowModalForm(Form(F_Spxxgl_Add));
    DocKind.clear();
    afterDialog();
}

void TF_Spxxgl::btnSpModiClick() {
    if (!hasRows()) return;
    // The code is kept here too: the dialog hands DialogMode on to its own dialogs.
    const QString code = currentText(QStringLiteral("g_sn"));
    DialogMode = code;
    DocKind = QStringLiteral("spxxgl");
    ShowModalForm(Form(F_Spxxgl_Modi));
    DocKind.clear();
    afterDialog();
    // afterDialog has reopened the query, so the edited goods are looked up again by code to make
    // their row current.
    cxGrid->Locate(QStringLiteral("g_sn"), code);
    DialogMode.clear();
}

void TF_Spxxgl::btnSpDelClick() {
    if (!hasRows()) return;
    const QString code = currentText(QStringLiteral("g_sn"));
    // GoodsDeleteRefusal gives the reason why the goods must stay, or an empty text when they may
    // go. It is asked before the confirmation, so the user is not asked about something that would
    // be refused.
    const QString refusal = GoodsDeleteRefusal(code);
    if (!refusal.isEmpty()) {
        MsgInfo(refusal);
        return;
    }
    if (!MsgAsk(QStringLiteral("您确定要删除该商品信息吗！"))) return;
    {
        // The rows are deleted and committed inside this block before the picture is touched. If
        // the deletion throws, RemoveGoodsPicture is not reached and the goods keep their picture.
        db::Transaction t(Db());
        DeleteGoodsRows(code);
        t.commit();
    }
    RemoveGoodsPicture(code);
    ReopenQuery(goods());
}

void TF_Spxxgl::btnSpExportClick() {
    if (cxGrid->RowCount() > 0) cxGrid->ExportToExcel();
}

void TF_Spxxgl::btnSpImportClick() {
    openRegistered(QStringLiteral("TF_Spxxgl_Import"));
}

void TF_Spxxgl::btnSpImportFzdwClick() {
    openRegistered(QStringLiteral("TF_Spxxgl_ImportFzdw"));
}

void TF_Spxxgl::btnSpPrintClick() {
    btnRPrinGoodsClick();
}

// ---------------------------------------------------------------- search

void TF_Spxxgl::tkeyChange() {
    // With ParamHcj on, typing does nothing and the search waits for Enter or the button, which
    // saves a database query per key.
    if (StrIsTrue(ParamHcj)) return;
    // One pass over the rows per key: the class filter goes only when there is one.
    if (classFiltered_) cxGrid->ClearFilter();
    classFiltered_ = false;
    cxGrid->SetQuickFilter(searchForms(), kGoodsSearchFields);
}

// Serves both Enter and the search button. With ParamHcj off it repeats the filter on the loaded
// rows; with it on, the text goes to the database.
void TF_Spxxgl::tkeyEnter() {
    if (!StrIsTrue(ParamHcj)) {
        tkeyChange();
        return;
    }
    // A class filter left on the grid would hide hits from other classes, so it goes before the
    // new result is loaded.
    cxGrid->ClearFilter();
    classFiltered_ = false;
    OpenGoodsList(goods(), chkJy->isChecked(), searchForms());
}

void TF_Spxxgl::chkJyClick() {
    ReloadGoods();
}

// Choosing a class replaces a text search instead of narrowing it. The key is cleared with its
// signals blocked so that tkeyChange does not set a quick filter in between.
void TF_Spxxgl::DBTreeViewClick() {
    tkey->blockSignals(true);
    tkey->clear();
    tkey->blockSignals(false);
    cxGrid->ClearFilter();
    const QString code = GoodsClassTree::CodeOf(DBTreeView->currentItem());
    setClassFilter(code);
}

// Codes of sub-classes begin with the code of their parent, so a prefix is enough: "01" gives the
// pattern "01%", which takes in "01" and "0102" but not "02". An empty code sets no filter and
// does not remove one, so callers run ClearFilter first.
void TF_Spxxgl::setClassFilter(const QString& code) {
    classFiltered_ = !code.isEmpty();
    if (classFiltered_)
        cxGrid->SetSearchFilter({{QStringLiteral("gc_sn"), GridCondition::Like, code + QLatin1Char('%')}});
}

namespace {

// The first class whose short code or name begins with the text, in any of its stored
// forms (not the root).
QString classNamed(const QString& text) {
    // Each form adds a test of gc_jm and gc_name against the same prefix, and the tests are joined
    // with "or". The brackets around them in the statement make gc_pid<>0 hold for all of them. If
    // several classes match, the lowest gc_key wins; if none does, the result is empty.
    QStringList any;
    for (const QString& form : SearchTextForms(text)) {
        const QString like = SqlQuote(form + QLatin1Char('%'));
        any << QStringLiteral("gc_jm like %1 or gc_name like %1").arg(like);
    }
    return GetSqlValue(QStringLiteral("select gc_name from jxc_goodsclass where (%1) and gc_pid<>0 order by "
                                      "gc_key limit 1")
                           .arg(any.join(QStringLiteral(" or "))));
}

}  // namespace

void TF_Spxxgl::tLbmcChange() {
    const QString text = tLbmc->text().trimmed();
    // While typing, an empty box leaves the selection in the tree alone. The search button treats
    // it differently and goes to the root.
    if (text.isEmpty()) return;
    if (QTreeWidgetItem* node = DBTreeView->FindNodeByName(classNamed(text))) {
        DBTreeView->SelectKey(GoodsClassTree::KeyOf(node));
        node->setExpanded(true);
    }
}

void TF_Spxxgl::btnLbcxClick() {
    const QString text = tLbmc->text().trimmed();
    const QString name = text.isEmpty() ? QString() : classNamed(text);
    QTreeWidgetItem* node = name.isEmpty() ? nullptr : DBTreeView->FindNodeByName(name);
    if (node)
        DBTreeView->SelectKey(GoodsClassTree::KeyOf(node));
    else
        DBTreeView->SelectRoot();
}

// ---------------------------------------------------------------- pop-up menu

void TF_Spxxgl::btnRCopyClick() {
    if (!hasRows()) return;
    // Only the id is kept, not the values, so the goods are identified by it when they are pasted.
    copiedId_ = currentText(QStringLiteral("id")).toLongLong();
    copied_ = true;
}

void TF_Spxxgl::btnRPasteClick() {
    if (!copied_) return;
    // RunMode carries the id to copy from to the add dialog, and pasting then runs like a normal
    // addition. It is cleared afterwards so that the next plain addition does not start as a copy.
    RunMode = QString::number(copiedId_);
    btnSpAddClick();
    RunMode.clear();
    // One copy serves for one paste; after it the menu entry is greyed out until something is
    // copied again.
    copied_ = false;
}

void TF_Spxxgl::btnRModiLbClick() {
    if (!hasRows()) return;
    const std::vector<int> rows = cxGrid->SelectedRows();
    // SelectedKey works in both directions: it hands the number of selected goods to the dialog,
    // "3" for three rows, and is read back as the code of the class chosen. If it comes back
    // empty, nothing is updated.
    SelectedKey = QString::number(rows.size());
    ShowModalForm(Form(F_Spxxgl_Class));
    const QString code = SelectedKey;
    SelectedKey.clear();
    if (!code.isEmpty()) {
        // Goods store both the code and the gc_cid of their class, so the matching gc_cid is
        // fetched and the two are written together.
        const QString cid = GetSqlValue(
            QStringLiteral("select gc_cid from jxc_goodsclass where gc_sn=%1").arg(SqlQuote(code)));
        db::Transaction t(Db());
        db::Statement update(Db(), QStringLiteral("update jxc_goods set gc_sn=?,gc_cid=? where id=?"));
        // The row numbers were taken before the dialog and point into the rows now loaded, so the
        // ids have to be read before ReopenQuery replaces those rows. One transaction covers the
        // whole selection.
        for (int row : rows) update.execute({code, cid.toInt(), cxGrid->Cell(row, QStringLiteral("id"))});
        t.commit();
    }
    ReopenQuery(goods());
}

void TF_Spxxgl::btnRDeleLbClick() {
    if (!hasRows()) return;
    std::vector<std::pair<QString, QString>> chosen;
    // Codes and names are copied out of the grid, so the dialog's list does not depend on row
    // numbers once onDeleted reopens the query.
    for (int row : cxGrid->SelectedRows())
        chosen.emplace_back(cxGrid->Text(row, QStringLiteral("g_sn")),
                            cxGrid->Text(row, QStringLiteral("g_name")));
    TF_Spxxgl_Dele* dele = Form(F_Spxxgl_Dele);
    dele->SetGoods(std::move(chosen));
    dele->onDeleted = [] { ReopenQuery(goods()); };
    ShowModalForm(dele);
}

void TF_Spxxgl::btnRForbidClick() {
    if (!hasRows()) return;
    // The built-in goods cannot be disabled. The mark that the click has changed is put right by
    // updateMenu the next time the menu opens.
    if (currentText(QStringLiteral("g_sn")) == QLatin1String(kBuiltInGoods)) return;
    const bool disable = btnRForbid->isChecked();
    {
        db::Transaction t(Db());
        Db().exec(QStringLiteral("update jxc_goods set g_jy=? where id=?"),
                  {disable ? 1 : 0, cxGrid->Cell(cxGrid->CurrentRow(), QStringLiteral("id"))});
        t.commit();
    }
    showDisabled();
}

void TF_Spxxgl::btnRForbidPlClick() {
    if (!hasRows()) return;
    if (!MsgAsk(QStringLiteral(
            "您的操作将禁用选中的所有商品，\r\n\r\n已禁用的商品将会解除禁用。\r\n\r\n确认吗？")))
        return;
    {
        db::Transaction t(Db());
        // Every selected row is turned round for itself, so with one goods in use and one disabled
        // the two swap states. A null g_jy fails the test and becomes 1, that is disabled. The
        // condition on g_sn keeps the built-in goods unchanged even when they are selected.
        db::Statement flip(
            Db(), QStringLiteral("update jxc_goods set g_jy=case when g_jy<>0 then 0 else 1 end where "
                                 "id=? and g_sn<>'00000000'"));
        for (int row : cxGrid->SelectedRows()) flip.execute({cxGrid->Cell(row, QStringLiteral("id"))});
        t.commit();
    }
    showDisabled();
}

void TF_Spxxgl::btnRModiJmClick() {
    if (!hasRows()) return;
    ShowModalForm(Form(F_Spxxgl_JmModi));
}

void TF_Spxxgl::btnRDispGoodsClick() {
    if (!hasRows()) return;
    // The class and its sub-classes: codes that begin with the class's code.
    const QString code = currentText(QStringLiteral("gc_sn"));
    // Has to come before setClassFilter, which leaves the existing filter in place when the code
    // is empty.
    cxGrid->ClearFilter();
    setClassFilter(code);
}

void TF_Spxxgl::btnRPfjClick() {
    if (!hasRows()) return;
    openRegistered(QStringLiteral("TF_Spxxgl_Pfj"));
}

// Runs the statement on Q_GoodsPrin and previews the labels. Both callers supply gc_name and
// company besides the goods' own columns, and the data set is registered under the name
// frxDBDataset1. Q_GoodsPrin is also used for the filtered goods list, so each run replaces what
// it held.
void TF_Spxxgl::printLabels(const QString& sql) {
    db::Query& prin = F_DataModule->Q_GoodsPrin;
    OpenQuery(prin, sql);
    report::Report r;
    r.Load(report::TemplatePath(QStringLiteral("goodsprice.fr3")));
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &prin);
    r.Preview(this, QStringLiteral("商品标价签"));
}

void TF_Spxxgl::btnRPrinSeleClick() {
    if (!hasRows()) return;
    printLabels(QStringLiteral("select a.*,b.gc_name,%1 as company from jxc_goods a,jxc_goodsclass b where "
                               "a.gc_sn=b.gc_sn and a.id=%2")
                    .arg(SqlQuote(CompanyShortName))
                    .arg(currentText(QStringLiteral("id")).toLongLong()));
}

void TF_Spxxgl::btnRPrinAllClick() {
    if (!hasRows()) return;
    // The join drops goods whose gc_sn matches no class, and the built-in goods get no label. The
    // conditions below are appended as text, so each piece has to begin with "and" and keep its
    // spaces.
    QString sql = QStringLiteral(
                      "select a.*,b.gc_name,%1 as company from jxc_goods a,jxc_goodsclass b where "
                      "a.gc_sn=b.gc_sn and g_sn<>'00000000' ")
                      .arg(SqlQuote(CompanyShortName));
    const QString search = GoodsSearchCondition(
        {QStringLiteral("g_name"), QStringLiteral("g_sn"), QStringLiteral("g_jm"), QStringLiteral("gg_name")},
        searchForms());
    const QString classCode = GoodsClassTree::CodeOf(DBTreeView->currentItem());
    // The search text takes precedence: the class selected in the tree counts only when there is
    // no search.
    if (!search.isEmpty()) {
        sql += search;
    } else if (!classCode.isEmpty()) {
        sql += QStringLiteral(" and a.gc_sn=%1 ").arg(SqlQuote(classCode));
    }
    if (!chkJy->isChecked()) sql += QStringLiteral(" and g_jy=0 ");
    printLabels(sql + QStringLiteral(" order by a.g_sn"));
}

void TF_Spxxgl::btnRPrinGoodsClick() {
    if (!hasRows()) return;
    // The rows that pass the list's filter, in the list's order.
    db::Query* data = &goods();
    // The report reads a query, not the grid, so it would not notice the grid's filter. A filtered
    // list is therefore read again by the ids of its visible rows; without a filter the list's own
    // query is used directly.
    if (cxGrid->IsFiltered()) {
        QStringList ids;
        for (int row : cxGrid->Rows()) ids << cxGrid->Text(row, QStringLiteral("id"));
        const QString sql = goods().Sql();
        // Everything from the last "order by" is taken over, in capitals or not, so "... where x
        // ORDER BY a.g_sn" yields "ORDER BY a.g_sn". Without one, order is -1 and nothing is
        // added. The clause is placed behind a statement with the aliases a and b, so the list's
        // ordering has to make sense there too.
        const int order = sql.lastIndexOf(QStringLiteral("order by"), -1, Qt::CaseInsensitive);
        OpenQuery(
            F_DataModule->Q_GoodsPrin,
            QStringLiteral("select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn and "
                           "a.id in (%1) ")
                    .arg(ids.join(QLatin1Char(','))) +
                (order >= 0 ? sql.mid(order) : QString()));
        data = &F_DataModule->Q_GoodsPrin;
    }
    report::Report r;
    r.SetDefinition(GoodsListReportTemplate());
    r.SetTextVariable(QStringLiteral("goodsclass"), GoodsClassTree::NameOf(DBTreeView->currentItem()));
    // The template refers to its data as Q_Goods, so this name stays the same whichever query
    // supplies the rows.
    r.AddDataSet(QStringLiteral("Q_Goods"), data);
    r.Preview(this, QStringLiteral("商品基本信息"));
}

void TF_Spxxgl::btnRPicClick() {
    if (!hasRows()) return;
    // The picture is passed by file name, made from the goods code: code "00012" gives
    // "00012.jpg". The name is cleared once the viewer is closed.
    FormParam6 = currentText(QStringLiteral("g_sn")) + QStringLiteral(".jpg");
    ShowModalForm(Form(F_Spxxgl_Pic2));
    FormParam6.clear();
}
