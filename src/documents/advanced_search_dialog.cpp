/*
 * Builds the filter dialog for queries of checked documents and the partner list that drops down
 * under its partner box. The dialog is refilled at every activation, and the class panel, a child
 * widget kept hidden until the class box is clicked, writes the class name into the box and its
 * code into SelectedKey. The two forms meet through functions: the dialog gets the list from
 * setup_.partyList, and the list gets the box to fill from box_. Both depend on queries opened on
 * activation, which the tree and the grid are bound to beforehand.
 */
#include "documents/advanced_search_dialog.h"
#include "common/ui/form_fields.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QDateEdit* searchDateEdit(QWidget* parent, const QString& name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->setMinimumWidth(120);
    return d;
}

}  // namespace

// The object names come from the setup, so two searches built from this class can keep different
// names for their widgets. The boxes are empty until FormActivate fills them.
AdvancedSearchDialog::AdvancedSearchDialog(const AdvancedSearchSetup& setup)
    : FormBase(setup.className, QStringLiteral("高级查询")), setup_(setup) {
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("开单日期："), this), 0, 0);
    auto* dates = new QHBoxLayout;
    tdate1 = searchDateEdit(this, QStringLiteral("tdate1"));
    tdate2 = searchDateEdit(this, QStringLiteral("tdate2"));
    dates->addWidget(tdate1);
    dates->addWidget(new QLabel(QStringLiteral("至："), this));
    dates->addWidget(tdate2);
    dates->addStretch(1);
    grid->addLayout(dates, 0, 1);

    grid->addWidget(new QLabel(setup.partyLabel, this), 1, 0);
    auto* party = new QHBoxLayout;
    partyBox = new QLineEdit(this);
    partyBox->setObjectName(setup.partyBoxName);
    SetNameFieldFilter(partyBox);
    btnGhs = new QToolButton(this);
    btnGhs->setObjectName(QStringLiteral("btnGhs"));
    btnGhs->setText(QStringLiteral("…"));
    party->addWidget(partyBox, 1);
    party->addWidget(btnGhs);
    grid->addLayout(party, 1, 1);

    grid->addWidget(new QLabel(QStringLiteral("仓库名称："), this), 2, 0);
    comCk = new CodedCombo(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    grid->addWidget(comCk, 2, 1);

    grid->addWidget(new QLabel(QStringLiteral("操  作  员："), this), 3, 0);
    comAdmin = new CodedCombo(this);
    comAdmin->setObjectName(QStringLiteral("comAdmin"));
    grid->addWidget(comAdmin, 3, 1);

    grid->addWidget(new QLabel(QStringLiteral("商品类别："), this), 4, 0);
    tsplb = new QLineEdit(this);
    tsplb->setObjectName(QStringLiteral("tsplb"));
    tsplb->setReadOnly(true);  // set from the class panel only
    // QLineEdit has no clicked signal, so the press that opens the class panel is caught in
    // eventFilter.
    tsplb->installEventFilter(this);
    grid->addWidget(tsplb, 4, 1);
    grid->setColumnStretch(1, 1);
    lay->addLayout(grid);
    lay->addStretch(1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("查询(F5)"));
    btnExit = NewButton(this, setup.exitName, QStringLiteral("退出(Esc)"));
    row->addWidget(btnOK);
    row->addWidget(btnExit);
    lay->addLayout(row);

    // The class panel floats over the dialog below the class box.
    classPanel = new QFrame(this);
    // The panel is given to no layout of the dialog, so ShowClassPanel has to set its place and
    // size each time.
    classPanel->setObjectName(setup.classPanelName);
    classPanel->setFrameShape(QFrame::Box);
    classPanel->setAutoFillBackground(true);
    auto* pl = new QVBoxLayout(classPanel);
    classTree = new GoodsClassTree(classPanel);
    classTree->setObjectName(setup.classTreeName);
    // The tree is bound to a query of the shared data module. FormActivate opens it and FormClose
    // closes it, so other code that uses Q_GClass5 while this dialog is open would disturb the
    // tree.
    classTree->SetQuery(&F_DataModule->Q_GClass5);
    pl->addWidget(classTree, 1);
    auto* pb = new QHBoxLayout;
    btnClassOK = NewButton(classPanel, setup.classOKName, QStringLiteral("确定"));
    btnClassExit = NewButton(classPanel, setup.classExitName, QStringLiteral("退出"));
    pb->addStretch(1);
    pb->addWidget(btnClassOK);
    pb->addWidget(btnClassExit);
    pl->addLayout(pb);
    classPanel->hide();

    BindKey(Qt::Key_F5, btnOK);
    connect(btnGhs, &QToolButton::clicked, this, &AdvancedSearchDialog::btnGhsClick);
    connect(btnOK, &QPushButton::clicked, this, &AdvancedSearchDialog::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnClassOK, &QPushButton::clicked, this, &AdvancedSearchDialog::btnClassOKClick);
    connect(btnClassExit, &QPushButton::clicked, this, &AdvancedSearchDialog::btnClassExitClick);
    // Confirming a node in the tree takes the same path as the panel's OK button.
    connect(classTree, &GoodsClassTree::NodeConfirmed, this, &AdvancedSearchDialog::btnClassOKClick);
    resize(460, 420);
}

void AdvancedSearchDialog::FormActivate() {
    const QDate today = Today();
    // On 15 March the period starts on 1 February with periodFromPreviousMonth set, and on 15
    // February without it. addMonths falls back to the last day of a shorter month, so 31 March
    // gives the end of February.
    tdate1->setDate(setup_.periodFromPreviousMonth ? QDate(today.year(), today.month(), 1).addMonths(-1)
                                                   : today.addMonths(-1));
    tdate2->setDate(today);
    FillWarehouseCombo(comCk, OperatorWarehouseRuleApplies());
    FillCodedCombo(comAdmin, QStringLiteral("jxc_admin"), QStringLiteral("a_name"),
                   QStringLiteral("所有操作员"), QStringLiteral("id"), QStringLiteral("a_sn"));
    comAdmin->setCurrentIndex(0);
    // Opened before Rebuild(), because the tree takes its classes from this query.
    OpenQuery(F_DataModule->Q_GClass5, QStringLiteral("select * from jxc_goodsclass order by gc_key"));
    classTree->Rebuild();
    // The way down to the first class without sub-classes is shown; the first node stays chosen.
    classTree->SelectFirstLeaf();
    classTree->SelectRoot();
    classPanel->hide();
    tsplb->clear();
    partyBox->clear();
    partyBox->setFocus();
    // An empty RunMode tells the caller that the search was left without confirming; btnOKClick is
    // what sets it to "1".
    RunMode.clear();
}

void AdvancedSearchDialog::FormClose() {
    classPanel->hide();
    F_DataModule->Q_GClass5.Close();
}

// The press is passed on to the base class after the panel is opened, so the box still handles it
// as usual.
bool AdvancedSearchDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == tsplb && e->type() == QEvent::MouseButtonPress) ShowClassPanel();
    return FormBase::eventFilter(watched, e);
}

// Both an unset partyList and a null window mean that nothing opens. The result of the modal call
// is not needed, since the list writes the chosen name into the box itself.
void AdvancedSearchDialog::btnGhsClick() {
    if (FormBase* list = setup_.partyList ? setup_.partyList() : nullptr) ShowModalForm(list);
}

void AdvancedSearchDialog::ShowClassPanel() {
    // The lower left corner of the class box in dialog coordinates, because the panel is a child
    // of the dialog. The panel is at least 260 wide: a box of 200 gives 260, a box of 340 gives
    // 340. The last argument of the next call is the top edge of the box.
    const QPoint at = tsplb->mapTo(this, QPoint(0, tsplb->height()));
    PlaceFloatingPanel(classPanel, at, QSize(std::max(260, tsplb->width()), 220), at.y() - tsplb->height());
    classPanel->show();
    classPanel->raise();
    classTree->setFocus();
}

// Without a current node the panel stays open. The box shows just the name; the code in
// SelectedKey is what identifies the class.
void AdvancedSearchDialog::btnClassOKClick() {
    QTreeWidgetItem* node = classTree->currentItem();
    if (!node) return;
    tsplb->setText(GoodsClassTree::NameOf(node));
    SelectedKey = GoodsClassTree::CodeOf(node);
    classPanel->hide();
}

// Leaves the class text and SelectedKey as they were before the panel was opened.
void AdvancedSearchDialog::btnClassExitClick() {
    classPanel->hide();
}

void AdvancedSearchDialog::btnOKClick() {
    // Set before accept(), so that the mark is in place when the caller goes on.
    RunMode = QStringLiteral("1");
    accept();
}

// ---------------------------------------------------------------- the partner list

PartyListPopup::PartyListPopup(const QString& className, const DocParty& party, const QString& gridName,
                               std::function<QLineEdit*()> box)
    : FormBase(className, QStringLiteral("选择") + party.caption), party_(party), box_(std::move(box)) {
    // Without a title bar the window looks like a drop-down; the boxed frame inside supplies the
    // visible border.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* lay = new QVBoxLayout(frame);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("查找%1(F2)：").arg(party.caption), frame));
    tkey = new QLineEdit(frame);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setToolTip(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    SetNameFieldFilter(tkey);
    search->addWidget(tkey, 1);
    lay->addLayout(search);

    cxGrid = new DataGrid(frame);
    cxGrid->setObjectName(gridName);
    // The grid is bound here, but the rows come later, when FormActivate calls openList.
    if (party.listQuery) cxGrid->SetQuery(&party.listQuery());
    cxGrid->AddColumn(party.code, party.caption + QStringLiteral("编号"), 70);
    cxGrid->AddColumn(party.name, party.caption + QStringLiteral("名称"), 180);
    cxGrid->AddColumn(party.contact, QStringLiteral("联系人"), 70);
    cxGrid->AddColumn(party.phone, QStringLiteral("联系电话"), 100);
    cxGrid->AddColumn(party.address, QStringLiteral("联系地址"), 180);
    lay->addWidget(cxGrid, 1);

    auto* row = new QHBoxLayout;
    btnModi = NewButton(frame, QStringLiteral("btnModi"), QStringLiteral("修改(F9)"));
    btnOK = NewButton(frame, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(frame, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    row->addWidget(btnModi);
    row->addStretch(1);
    row->addWidget(btnOK);
    row->addWidget(btnExit);
    lay->addLayout(row);

    BindKey(Qt::Key_F5, btnOK);
    BindKey(Qt::Key_F9, btnModi);
    connect(tkey, &QLineEdit::textChanged, this, &PartyListPopup::tkeyChange);
    connect(btnOK, &QPushButton::clicked, this, &PartyListPopup::btnOKClick);
    connect(btnModi, &QPushButton::clicked, this, &PartyListPopup::btnModiClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxGrid, &DataGrid::RowDoubleClicked, this, &PartyListPopup::btnOKClick);
    resize(620, 320);
}

// The list is read again at every showing; the last search and its filter stay.
void PartyListPopup::FormActivate() {
    // tkeyChange is called by hand because textChanged does not fire while the search text stays
    // the same, and the filter has to be applied to the list just read. The edit button is enabled
    // only if the partner's edit window is known to the window registry.
    if (party_.openList) party_.openList();
    tkeyChange();
    btnModi->setEnabled(IsWindowRegistered(party_.modifyWindow));
    // Under the partner box it belongs to.
    if (QLineEdit* box = box_ ? box_() : nullptr; box && box->isVisible())
        move(box->mapToGlobal(QPoint(0, box->height())));
    tkey->setFocus();
}

// Runs at every keystroke. The contact person is searched only for partners with filterByContact,
// and surrounding blanks are dropped, so typing spaces alone counts as an empty search.
void PartyListPopup::tkeyChange() {
    QStringList fields{party_.name, party_.pinyin, party_.code, party_.phone};
    if (party_.filterByContact) fields << party_.contact;
    fields << party_.address;
    cxGrid->SetQuickFilter(tkey->text().trimmed(), fields);
}

void PartyListPopup::btnOKClick() {
    const int row = cxGrid->CurrentRow();
    if (row < 0) return;
    // box_ is asked at this moment rather than at construction, so one kept list can serve
    // whichever search is open. Only the name is handed over, not the partner's code.
    if (QLineEdit* box = box_ ? box_() : nullptr) box->setText(cxGrid->Text(row, party_.name));
    accept();
}

void PartyListPopup::btnModiClick() {
    if (cxGrid->CurrentRow() < 0) return;
    FormBase* modify = WindowInstance(party_.modifyWindow);
    if (!modify) return;
    // The code is remembered before the edit window opens, because reading the list again loses
    // the current row. The code rather than the name is used to find the row, as the name may have
    // been edited.
    const QString code = cxGrid->CurrentText(party_.code);
    ShowModalForm(modify);
    // The list again, on the same partner and under the same filter.
    if (party_.openList) party_.openList();
    tkeyChange();
    cxGrid->Locate(party_.code, code);
}
