/*
 * Takes a scan-code payment for one document. ShowScanPayWindow hands number, amount and caller
 * tag over in FormParam7 to FormParam9; FormActivate fills the fields from the first two, and
 * btnFkClick passes the third on to the session. The session does the payment and the later query,
 * and both results go through showOutcome. FormClose writes the amount back to FormParam8, from
 * where the caller gets it. The session outlives a single showing of the window, so its pending
 * state does too.
 */
#include "common/ui/scan_pay_form.h"

#include "common/login_state.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "platform/db/database.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

TF_Wxfk* F_Wxfk = nullptr;

namespace {

// Built anew for each request, so a change of settings or operator applies to the next one.
PayMerchant CurrentMerchant() {
    return {ParamMchid, ParamKey, CompanyShortName, LocalIp, CurOperatorName};
}

}  // namespace

TF_Wxfk::TF_Wxfk() : FormBase(QStringLiteral("TF_Wxfk"), QStringLiteral("微信支付宝付款")) {
    tddh = new QLineEdit(this);
    tddh->setObjectName(QStringLiteral("tddh"));
    tddh->setMaxLength(32);
    tzje = new NumberEdit(this);
    tzje->setObjectName(QStringLiteral("tzje"));
    tzje->SetDecimals(2);
    tzje->setMaxLength(10);
    tsqm = new QLineEdit(this);
    tsqm->setObjectName(QStringLiteral("tsqm"));
    tsqm->setMaxLength(64);
    rfk = new QPlainTextEdit(this);
    rfk->setObjectName(QStringLiteral("rfk"));
    rfk->setReadOnly(true);
    btnFk = NewButton(this, QStringLiteral("btnFk"), QStringLiteral("付款(F5)"));
    btnFkcx = NewButton(this, QStringLiteral("btnFkcx"), QStringLiteral("付款查询(F6)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("销售单号："), this), 0, 0);
    grid->addWidget(tddh, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("付款金额："), this), 1, 0);
    grid->addWidget(tzje, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("元"), this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("授权码："), this), 2, 0);
    grid->addWidget(tsqm, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("手机微信钱包或支付宝付款的二维码"), this), 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("返回信息："), this), 3, 0, Qt::AlignTop);
    grid->addWidget(rfk, 3, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnFk, btnFkcx, btnExit}) buttons->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(buttons);
    resize(560, 360);

    // A scanner ends the code with Enter: it moves on and never pays by itself.
    SetEnterMovesFocus(true);
    BindKey(Qt::Key_F5, btnFk);
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    f6->setContext(Qt::WindowShortcut);
    connect(f6, &QShortcut::activated, this, [this] {
        // click() would also work on a hidden button, so the visibility test keeps F6 without
        // effect until a query is offered.
        if (btnFkcx->isVisibleTo(this) && btnFkcx->isEnabled()) btnFkcx->click();
    });
    connect(btnFk, &QPushButton::clicked, this, &TF_Wxfk::btnFkClick);
    connect(btnFkcx, &QPushButton::clicked, this, &TF_Wxfk::btnFkcxClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Wxfk::close);
}

void TF_Wxfk::FormActivate() {
    rfk->clear();
    btnFkcx->hide();
    tsqm->clear();
    tddh->setText(FormParam7);
    // Text that is not a number becomes 0 here.
    tzje->SetValue(FormParam8.toDouble());
    // The code field has the focus, so the scanner's input lands there.
    tsqm->setFocus();
}

void TF_Wxfk::FormClose() {
    // While a payment still waits for its answer, the caller keeps the amount it handed in.
    if (!session.PendingQuery()) FormParam8 = db::FormatReal(tzje->Value());
}

void TF_Wxfk::btnFkClick() {
    setBusy(true);
    const PayOutcome out =
        session.Pay(CurrentMerchant(), tddh->text(), tzje->Value(), tsqm->text(), FormParam9);
    // The buttons are enabled again before showOutcome, so the window is usable once its message
    // is closed.
    setBusy(false);
    showOutcome(out);
}

void TF_Wxfk::btnFkcxClick() {
    setBusy(true);
    // The query goes by the document number now in the field, which has to be the one that was
    // paid for.
    const PayOutcome out = session.Query(CurrentMerchant(), tddh->text());
    setBusy(false);
    showOutcome(out);
}

// The reply box changes only if a request was really sent; an attempt refused beforehand leaves
// the earlier reply readable. The query button appears while an answer is outstanding and stays
// until the next activation hides it. The message comes last, so reply and button are already in
// place behind it.
void TF_Wxfk::showOutcome(const PayOutcome& out) {
    if (out.sent) rfk->setPlainText(out.reply);
    if (session.PendingQuery()) btnFkcx->show();
    if (!out.message.isEmpty()) MsgInfo(out.message);
}

// The request runs on this thread; while it waits, no second request can start.
void TF_Wxfk::setBusy(bool busy) {
    for (QPushButton* b : {btnFk, btnFkcx, btnExit}) b->setEnabled(!busy);
}

QString ShowScanPayWindow(const QString& docNo, const QString& amount, const QString& callerTag) {
    FormParam7 = docNo;
    FormParam8 = amount;
    FormParam9 = callerTag;
    ShowModalForm(Form(F_Wxfk));
    // Copied before the parameters are cleared, since FormClose leaves the result in FormParam8.
    const QString collected = FormParam8;
    FormParam7.clear();
    FormParam8.clear();
    FormParam9.clear();
    return collected;
}
