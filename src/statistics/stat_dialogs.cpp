/*
 * Builds the filter dialogs that the statistics windows open before a query. Two base classes do
 * the work: one asks for partner, warehouse, handler and document kind, the other for region and
 * partner type. The named classes below add just a setup or a pair of constructor arguments.
 * Activation refills the lists from the database, the operator chooses, and after an accepted
 * dialog the caller reads the result through Choice(), or Region() and Type(). The controls
 * themselves hold the state, so those readers must run before the next activation resets it.
 */
#include "statistics/stat_dialogs.h"

#include "common/coded_lists.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/dialog_buttons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// All six pointers start null and the constructors below do not set them, so whoever creates a
// dialog must also assign its pointer.
TF_Spxstj_Cx* F_Spxstj_Cx = nullptr;
TF_Spcgtj_Cx* F_Spcgtj_Cx = nullptr;
TF_Ywycgtj_Cx* F_Ywycgtj_Cx = nullptr;
TF_Ywyxstj_Cx* F_Ywyxstj_Cx = nullptr;
TF_Spxstj_Ghs* F_Spxstj_Ghs = nullptr;
TF_Spxstj_Kh* F_Spxstj_Kh = nullptr;

// The index fields and warehouseName are left out: Choice() fills the name together with the code,
// and an index of 0 says nothing about a restriction.
bool StatFilterChoice::any() const {
    return !partnerCode.isEmpty() || !partnerText.isEmpty() || !warehouseCode.isEmpty() || !handler.isEmpty() ||
           !docKind.isEmpty();
}

StatFilterDialog::StatFilterDialog(const StatFilterSetup& setup) : FormBase(setup.name, setup.caption), setup_(setup) {
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    partner_ = new PartnerField(setup.partner,
                                setup.partner == StatPartner::Supplier ? QStringLiteral("tGhs") : QStringLiteral("tKh"),
                                this, this);
    form->addRow(setup.partnerCaption, partner_);
    comCk = new CodedCombo(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    form->addRow(setup.warehouseCaption, comCk);
    // An empty handlerFlag leaves comUser null, which is why FormActivate and Choice test the
    // pointer before using it.
    if (!setup.handlerFlag.isEmpty()) {
        comUser = new CodedCombo(this);
        comUser->setObjectName(QStringLiteral("comUser"));
        form->addRow(setup.handlerCaption, comUser);
    }
    comDj = new QComboBox(this);
    comDj->setObjectName(QStringLiteral("comDj"));
    comDj->addItems(setup.docKinds);
    form->addRow(setup.docCaption, comDj);
    lay->addLayout(form);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    AddButtonRow(lay, {btnOK, btnExit});
    BindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &StatFilterDialog::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(380, 220);
}

// Runs at each showing, so the lists are filled anew and earlier picks do not leak into the next
// query. comDj is not touched here.
void StatFilterDialog::FormActivate() {
    partner_->Reset();
    FillWarehouseCombo(comCk, OperatorWarehouseRuleApplies());
    if (comUser) {
        FillUserCombo(comUser, setup_.handlerFlag, setup_.handlerAll);
        comUser->setCurrentIndex(0);
    }
    partner_->Edit()->setFocus();
}

void StatFilterDialog::FormClose() {
    partner_->HidePanel();
}

// With the partner list open, the button and F5 mean "take this row". The dialog then stays open
// whatever Pick returns, and a second press confirms the filter.
void StatFilterDialog::btnOKClick() {
    if (partner_->PanelShown()) {
        partner_->Pick();
        return;
    }
    // Set before accept() so that the caller already finds "1" when the dialog returns. Leaving
    // through btnExit does not write it.
    LoginMode = QStringLiteral("1");
    accept();
}

// Turns the controls into a filter in which an empty string means "no restriction".
StatFilterChoice StatFilterDialog::Choice() const {
    StatFilterChoice c;
    c.partnerCode = partner_->PickedCode();
    c.partnerText = partner_->TypedText();
    // A combo without a selection reports -1; max turns that into 0, so the index can be handed
    // back to a combo as its first row.
    c.warehouseIndex = std::max(0, comCk->currentIndex());
    const QString ck = comCk->CurrentCode();
    // Code and name are set together or not at all, so a caller may test either one.
    if (!ck.isEmpty() && ck != QLatin1String("-1")) {
        c.warehouseCode = ck;
        c.warehouseName = comCk->currentText();
    }
    if (comUser) {
        c.handlerIndex = std::max(0, comUser->currentIndex());
        // The "all" entry is recognised by its text, which must therefore be the same handlerAll
        // string that FormActivate passed to FillUserCombo.
        if (comUser->currentText() != setup_.handlerAll) c.handler = comUser->currentText();
    }
    // Row 0 is the "all documents" entry, so docKinds must keep it first: with 所有单据, 销售单, 退货单,
    // index 2 gives "退货单" and index 0 gives an empty kind.
    if (comDj->currentIndex() > 0) c.docKind = comDj->currentText();
    return c;
}

TF_Spxstj_Cx::TF_Spxstj_Cx()
    : StatFilterDialog({.name = QStringLiteral("TF_Spxstj_Cx"),
                        .caption = QStringLiteral("过滤"),
                        .partner = StatPartner::Customer,
                        .partnerCaption = QStringLiteral("客户名称："),
                        .handlerFlag = QStringLiteral("u_xs"),
                        .handlerAll = QStringLiteral("所有员工"),
                        .handlerCaption = QStringLiteral("经 办 人："),
                        .docKinds = {QStringLiteral("所有单据"), QStringLiteral("销售单"), QStringLiteral("退货单")}}) {}

TF_Spcgtj_Cx::TF_Spcgtj_Cx()
    : StatFilterDialog({.name = QStringLiteral("TF_Spcgtj_Cx"),
                        .caption = QStringLiteral("查找"),
                        .partner = StatPartner::Supplier,
                        .partnerCaption = QStringLiteral("供 货 商："),
                        .handlerFlag = QStringLiteral("u_cg"),
                        .handlerAll = QStringLiteral("所有业务员"),
                        .handlerCaption = QStringLiteral("经 办 人："),
                        .docKinds = {QStringLiteral("所有单据"), QStringLiteral("进货单"), QStringLiteral("退货单")}}) {}

TF_Ywycgtj_Cx::TF_Ywycgtj_Cx()
    : StatFilterDialog({.name = QStringLiteral("TF_Ywycgtj_Cx"),
                        .caption = QStringLiteral("查找"),
                        .partner = StatPartner::Supplier,
                        .partnerCaption = QStringLiteral("供 货 商："),
                        .handlerFlag = QStringLiteral("u_cg"),
                        .handlerAll = QStringLiteral("所有业务员"),
                        .handlerCaption = QStringLiteral("业 务 员："),
                        .docKinds = {QStringLiteral("所有单据"), QStringLiteral("进货单"), QStringLiteral("退货单"),
                                     QStringLiteral("付款单")}}) {}

// No handlerFlag is given, so this dialog has no comUser and Choice() leaves handler empty.
// Designated initialisers must follow the order of the fields in StatFilterSetup.
TF_Ywyxstj_Cx::TF_Ywyxstj_Cx()
    : StatFilterDialog({.name = QStringLiteral("TF_Ywyxstj_Cx"),
                        .caption = QStringLiteral("查询"),
                        .partner = StatPartner::Customer,
                        .partnerCaption = QStringLiteral("客户名称："),
                        .docKinds = {QStringLiteral("所有单据"), QStringLiteral("销售单"), QStringLiteral("退货单"),
                                     QStringLiteral("付款单")},
                        .docCaption = QStringLiteral("单据类型："),
                        .warehouseCaption = QStringLiteral("仓库名称：")}) {}

// ---- region and type

RegionTypeDialog::RegionTypeDialog(const QString& name, StatPartner partner)
    : FormBase(name, QStringLiteral("高级查询")), partner_(partner) {
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    comDq = new CodedCombo(this);
    comDq->setObjectName(QStringLiteral("comDq"));
    form->addRow(QStringLiteral("所属地区："), comDq);
    comLx = new CodedCombo(this);
    comLx->setObjectName(QStringLiteral("comLx"));
    form->addRow(partner == StatPartner::Supplier ? QStringLiteral("供货商类型：") : QStringLiteral("客户类型："), comLx);
    lay->addLayout(form);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    AddButtonRow(lay, {btnOK, btnExit});
    BindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 140);
}

// Both lists are refilled before row 0 is selected, since Region() and Type() treat row 0 as
// "all".
void RegionTypeDialog::FormActivate() {
    FillCodedCombo(comDq, QStringLiteral("jxc_zone"), QStringLiteral("z_name"), QStringLiteral("所有地区"),
                   QStringLiteral("z_sn"), QStringLiteral("z_sn"));
    if (partner_ == StatPartner::Supplier)
        FillCodedCombo(comLx, QStringLiteral("jxc_ghstype"), QStringLiteral("gt_name"), QStringLiteral("所有类型"),
                       QStringLiteral("gt_sn"), QStringLiteral("gt_sn"));
    else
        FillCodedCombo(comLx, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QStringLiteral("所有类型"),
                       QStringLiteral("kt_sn"), QStringLiteral("kt_sn"));
    comDq->setCurrentIndex(0);
    comLx->setCurrentIndex(0);
}

// Covers both row 0 and -1, the index of a combo with no selection.
QString RegionTypeDialog::Region() const {
    return comDq->currentIndex() > 0 ? comDq->currentText() : QString();
}

// The two kinds of partner answer with different things, so the query that uses the result must
// compare a name for suppliers and a code for customers.
QString RegionTypeDialog::Type() const {
    if (comLx->currentIndex() <= 0) return {};
    return partner_ == StatPartner::Supplier ? comLx->currentText() : comLx->CurrentCode();
}

TF_Spxstj_Ghs::TF_Spxstj_Ghs() : RegionTypeDialog(QStringLiteral("TF_Spxstj_Ghs"), StatPartner::Supplier) {}
TF_Spxstj_Kh::TF_Spxstj_Kh() : RegionTypeDialog(QStringLiteral("TF_Spxstj_Kh"), StatPartner::Customer) {}
