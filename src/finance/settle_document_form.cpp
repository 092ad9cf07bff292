/*
 * Shows one outstanding document with its amounts, proposes what is still open and hands the
 * entered settlement to SaveSettlement. One class serves customers and suppliers; customer_
 * selects the wording, the tables read and the ledger asked for the balance. FormActivate must run
 * before saving, as it takes the number from SelectedKey and fills the lists and amounts that the
 * proposal and the save rely on. btnSaveClick checks the entries, reads the document again, saves,
 * and leaves the saved amount in FormParam8 before it closes the dialog.
 */
#include "finance/settle_document_form.h"

#include "common/clock.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/display_formats.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "finance/settlement.h"
#include "platform/db/database.h"
#include "posting/balances.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Yskgl_Sk* F_Yskgl_Sk = nullptr;
TF_Yfkgl_Fk* F_Yfkgl_Fk = nullptr;

// The two windows differ only in their name and in the flag, true for customers and false for
// suppliers.
TF_Yskgl_Sk::TF_Yskgl_Sk() : SettleDocumentForm(QStringLiteral("TF_Yskgl_Sk"), true) {}
TF_Yfkgl_Fk::TF_Yfkgl_Fk() : SettleDocumentForm(QStringLiteral("TF_Yfkgl_Fk"), false) {}

namespace {

// The object name is set to the same text as the member that holds the field.
NumberEdit* amountField(QWidget* parent, const QString& name, bool readOnly) {
    auto* e = new NumberEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

}  // namespace

// Builds one layout for both sides and fills in no document data; that waits for FormActivate, so
// the same window can be used for one document after another. The party label is the one widget
// whose object name depends on the side, although the member is kh_name in both cases.
SettleDocumentForm::SettleDocumentForm(const QString& name, bool customer)
    : FormBase(name, customer ? QStringLiteral("单据收款") : QStringLiteral("单据付款")), customer_(customer) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    kh_name = new QLabel(this);
    kh_name->setObjectName(customer ? QStringLiteral("kh_name") : QStringLiteral("ghs_name"));
    kh_ye = new QLabel(this);
    kh_ye->setObjectName(QStringLiteral("kh_ye"));
    dateCg = new QDateEdit(this);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    dateCg->setCalendarPopup(true);
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The three amounts that describe the document are read-only; tje is the one the user enters.
    tyfje = amountField(this, QStringLiteral("tyfje"), true);
    tsfje = amountField(this, QStringLiteral("tsfje"), true);
    thkje = amountField(this, QStringLiteral("thkje"), true);
    tje = amountField(this, QStringLiteral("tje"), false);
    comUser = new CodedCombo(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    comYhzh = new CodedCombo(this);
    comYhzh->setObjectName(QStringLiteral("comYhzh"));
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(64);
    chkQk = new QCheckBox(customer ? QStringLiteral("该单据已收款，直接清除本单据的欠款(不改变该客户的应收款)")
                                   : QStringLiteral("该单据已付款，直接清除本单据的欠款(不改变该供货商的应付款)"),
                          this);
    chkQk->setObjectName(QStringLiteral("chkQk"));

    form->addRow(QStringLiteral("单据编号："), gldjh);
    form->addRow(customer ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), kh_name);
    form->addRow(customer ? QStringLiteral("当前应收款：") : QStringLiteral("当前应付款："), kh_ye);
    form->addRow(customer ? QStringLiteral("应收金额：") : QStringLiteral("应付金额："), tyfje);
    form->addRow(customer ? QStringLiteral("实收金额：") : QStringLiteral("实付金额："), tsfje);
    form->addRow(customer ? QStringLiteral("回款金额：") : QStringLiteral("已付金额："), thkje);
    form->addRow(customer ? QStringLiteral("收款金额：") : QStringLiteral("付款金额："), tje);
    form->addRow(customer ? QStringLiteral("收款日期：") : QStringLiteral("付款日期："), dateCg);
    form->addRow(customer ? QStringLiteral("收款账户：") : QStringLiteral("付款账户："), comYhzh);
    form->addRow(QStringLiteral("经办人："), comUser);
    form->addRow(QStringLiteral("备注："), tnote);
    lay->addLayout(form);
    lay->addWidget(chkQk);
    auto* hint = new QLabel(customer ? QStringLiteral("注：超出本单据应收金额部分，将计入该客户的应收账款，该客户的应收款将减少。")
                                     : QStringLiteral("注：超出本单据应付金额部分，将计入该供货商的应付账款，该供货商的应付款将减少。"),
                            this);
    hint->setWordWrap(true);
    lay->addWidget(hint);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    row->addWidget(btnSave);
    row->addWidget(btnExit);
    lay->addLayout(row);
    BindKey(Qt::Key_F5, btnSave);
    connect(btnSave, &QPushButton::clicked, this, &SettleDocumentForm::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // clicked is emitted for the user's action but not for setChecked, so the reset in
    // FormActivate does not run chkQkClick while the fields still show the previous document.
    connect(chkQk, &QCheckBox::clicked, this, &SettleDocumentForm::chkQkClick);
    resize(600, 480);
}

// With 500 due, 200 paid, a discount of 20 and 80 settled since, it proposes 200. It works from
// the displayed fields and discount_, so those must be filled first.
double SettleDocumentForm::proposed() const {
    // What the callers count as outstanding, discount included, so that a document settled
    // by its discount is not proposed for collection again.
    return RoundAmount(tyfje->Value() - tsfje->Value() - discount_ - thkje->Value());
}

// Loads the window afresh on activation. The combo lists are filled before the document is read,
// because its handler and account are then looked up in them by text.
void SettleDocumentForm::FormActivate() {
    FillCodedComboWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QString(),
                        QStringLiteral("where u_jy=0"), QStringLiteral("id"), QStringLiteral("u_sn"));
    FillCodedCombo(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QString(), QStringLiteral("id"),
                   QStringLiteral("yh_sn"));
    // Kept in a member so that the save works on the document shown, even if the shared
    // SelectedKey has changed by then.
    number_ = SelectedKey;
    const SettledDocument doc = ReadSettledDocument(number_, customer_);
    gldjh->setText(number_);
    chkQk->setChecked(false);
    tnote->clear();
    dateCg->setDate(Today());
    party_ = doc.party;
    // The supplier side also publishes its party in the shared CurGhsSn; the customer side leaves
    // that value as it was.
    if (!customer_) CurGhsSn = doc.party;
    kh_name->setText(doc.partyName);
    int handler = comUser->findText(doc.handlerName);
    // findText gives -1 when the document's handler is not in the list, for example because the
    // list takes just users with u_jy=0. The first entry is then chosen, if there is one.
    if (handler < 0 && comUser->count() > 0) handler = 0;
    comUser->setCurrentIndex(handler);
    if (comYhzh->count() > 0 && comYhzh->currentIndex() < 0) comYhzh->setCurrentIndex(0);
    // An account that is not in the list leaves the box without a choice, and a collection or
    // payment is then refused on saving until the user picks one.
    comYhzh->setCurrentIndex(comYhzh->findText(doc.account));
    tyfje->SetValue(doc.due);
    tsfje->SetValue(doc.paid);
    thkje->SetValue(doc.settled);
    // Must be set before proposed() is called on the next line. The discount has no field in the
    // window, and a value left from the previous document would distort the proposal.
    discount_ = doc.discount;
    tje->SetValue(proposed());
    kh_ye->setText(
        FormatAmount(GetLastLedgerBalance(doc.party, customer_ ? QStringLiteral("kh") : QStringLiteral("ghs"))
                         .toDouble()));
    // Without this right the date stays at today, which was set above.
    dateCg->setEnabled(HasRight(QStringLiteral("wlzk"), 11));
    SetAmountEditFormat(tje);
    for (NumberEdit* e : {tyfje, tsfje, thkje}) SetAmountEditFormat(e);
    tje->setFocus();
}

// Ticking and unticking both put the proposed amount back, so an amount typed before is replaced.
void SettleDocumentForm::chkQkClick() {
    tje->SetValue(proposed());
}

// Every refusal returns before anything is written and leaves the dialog open with its entries.
void SettleDocumentForm::btnSaveClick() {
    const double amount = tje->Value();
    if (amount == 0) {
        MsgInfo(customer_ ? QStringLiteral("收款不能为0！") : QStringLiteral("付款不能为0！"));
        return;
    }
    const QString handler = GetComboCode(comUser, comUser->currentIndex());
    if (handler.isEmpty()) {
        MsgInfo(QStringLiteral("经办人不能为空！"));
        return;
    }
    // A collection posts into its account; clearing the debt only moves no money.
    if (!chkQk->isChecked() && comYhzh->currentIndex() < 0) {
        MsgInfo(customer_ ? QStringLiteral("收款账户不能为空！") : QStringLiteral("付款账户不能为空！"));
        return;
    }
    // Read again because SaveSettlement needs the table, key and column names of the document, and
    // because it may have disappeared since the window opened. SaveSettlement does not use the
    // amounts in it: it adds to the stored settled amount, so a settlement made elsewhere in the
    // meantime is kept.
    SettledDocument doc = ReadSettledDocument(number_, customer_);
    if (!doc.found) return;
    SettlementValues v;
    v.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    v.handler = handler;
    v.account = comYhzh->currentText();
    // The note must be sanitised here, as SettlementValues expects it in that form and passes it
    // on unchanged.
    v.note = SafeSqlText(tnote->text().trimmed());
    v.amount = amount;
    v.clearOnly = chkQk->isChecked();
    SaveSettlement(doc, v);
    // Set after the save and before the dialog closes, so the caller finds the amount when it
    // continues. The refusals above leave FormParam8 untouched.
    FormParam8 = db::FormatReal(amount);
    accept();
}
