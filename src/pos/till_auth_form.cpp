/*
 * Puts a till operation behind a second operator's password and books cash moved into or out of
 * the drawer. The login dialog gets the required right from SetGuard, refills its operator list on
 * activation and, once password and role both pass, leaves the name in AuthOperatorName. The cash
 * dialogs read that global when they insert their jxc_crk row, so it must be filled before their
 * save runs, or the row carries an empty authoriser. A single flag separates cash in from cash out
 * and picks captions, number prefix and stored direction.
 */
#include "pos/till_auth_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/operator_password.h"
#include "common/rights_log.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "posting/posting_rows.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString AuthOperatorName;
TF_Posxs_Login* F_Posxs_Login = nullptr;
TF_Posxs_Rk* F_Posxs_Rk = nullptr;
TF_Posxs_Ck* F_Posxs_Ck = nullptr;

TF_Posxs_Login::TF_Posxs_Login() : FormBase(QStringLiteral("TF_Posxs_Login"), QStringLiteral("柜长授权")) {
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    comUser->setEditable(false);
    tpwd = new QLineEdit(this);
    tpwd->setObjectName(QStringLiteral("tpwd"));
    tpwd->setEchoMode(QLineEdit::Password);
    tpwd->setMaxLength(32);
    form->addRow(QStringLiteral("柜长："), comUser);
    form->addRow(QStringLiteral("密码："), tpwd);
    root->addLayout(form);
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("取消(Esc)"));
    AddButtonRow(root, {btnSave, btnExit});
    connect(btnSave, &QPushButton::clicked, this, &TF_Posxs_Login::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(tpwd, &QLineEdit::returnPressed, this, &TF_Posxs_Login::btnSaveClick);
    BindKey(Qt::Key_F5, btnSave);
    setMinimumWidth(320);
}

// Call this before the dialog is confirmed: position_ starts at 0, and at 0 or below no right is
// looked up, so role 100001 alone can authorise. The values persist, so a reused dialog keeps the
// previous guard until the next call.
void TF_Posxs_Login::SetGuard(const QString& column, int position) {
    column_ = column;
    position_ = position;
}

void TF_Posxs_Login::FormActivate() {
    // Clearing first keeps the names from doubling when the dialog is activated again.
    comUser->clear();
    db::Statement st(Db(), QStringLiteral("select a_name from jxc_admin order by id"));
    while (st.step()) comUser->addItem(st.value(0).toString());
    // With no operators the index is -1, the current text is empty and btnSaveClick refuses.
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    tpwd->clear();
    tpwd->setFocus();
}

void TF_Posxs_Login::btnSaveClick() {
    const QString name = comUser->currentText();
    if (name.isEmpty() || !OperatorPasswordMatches(name, tpwd->text())) {
        MsgInfo(QStringLiteral("用户密码不正确，请重新输入！"));
        tpwd->clear();
        tpwd->setFocus();
        return;
    }
    // A password alone does not make a supervisor: the role must allow the operation.
    const QString role = GetSqlValue(QStringLiteral("select r_sn from jxc_admin where a_name=") + SqlQuote(name));
    // Role 100001 passes without a lookup. For other roles the right is checked for the chosen
    // name, not for the cashier logged in at the till. A refusal leaves the dialog open and
    // AuthOperatorName untouched.
    if (role != QLatin1String("100001") && !(position_ > 0 && UserHasRight(column_, position_, name))) {
        MsgInfo(QStringLiteral("该用户没有授权权限，请重新选择！"));
        comUser->setFocus();
        return;
    }
    // Set before accept(), so the name is already there when the caller sees the dialog accepted.
    AuthOperatorName = name;
    accept();
}

TillCashMoveForm::TillCashMoveForm(const QString& className, bool in)
    : FormBase(className, in ? QStringLiteral("入款") : QStringLiteral("出款")), in_(in) {
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lblSyy = new QLabel(this);
    lblSyy->setObjectName(QStringLiteral("lblSyy"));
    lblDjh = new QLabel(this);
    lblDjh->setObjectName(QStringLiteral("lblDjh"));
    tje = new NumberEdit(this);
    tje->setObjectName(QStringLiteral("tje"));
    tje->SetDecimals(2);
    tje->setMaxLength(in ? 8 : 9);
    tje->SetDisplayFormat(QStringLiteral("￥,0.00;-￥,0.00"));
    // The amount keeps the focus all the time the dialog is open: it shows its format there.
    tje->SetFormatWhileFocused(true);
    form->addRow(QStringLiteral("收银员："), lblSyy);
    form->addRow(in ? QStringLiteral("入款单号：") : QStringLiteral("出款单号："), lblDjh);
    form->addRow(in ? QStringLiteral("入款金额：") : QStringLiteral("出款金额："), tje);
    root->addLayout(form);
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("取消(Esc)"));
    AddButtonRow(root, {btnSave, btnExit});
    connect(btnSave, &QPushButton::clicked, this, &TillCashMoveForm::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(tje, &QLineEdit::returnPressed, this, &TillCashMoveForm::btnSaveClick);
    BindKey(Qt::Key_F5, btnSave);
    setMinimumWidth(320);
}

// The number on display and the number stored both go through here, so they come from the same
// series.
QString TillCashMoveForm::prefix() const {
    return in_ ? QStringLiteral("RK") : QStringLiteral("CK");
}

void TillCashMoveForm::FormActivate() {
    lblSyy->setText(CurOperatorName);
    // This number is a preview and reserves nothing; btnSaveClick draws the one that counts.
    lblDjh->setText(GetTodayDjh(QStringLiteral("jxc_crk"), QStringLiteral("gl_djh"), prefix()));
    tje->SetValue(0);
    tje->setFocus();
    tje->selectAll();
}

void TillCashMoveForm::btnSaveClick() {
    const double amount = tje->Value();
    // Opened before the number is drawn, so that picking the number and inserting the row that
    // uses it belong to one transaction.
    db::Transaction tx(Db());
    // Another till may have taken the number shown.
    const QString number = GetTodayDjh(QStringLiteral("jxc_crk"), QStringLiteral("gl_djh"), prefix());
    // The amount is stored as entered; the direction lies in crk_flag, so a sum over crk_je has to
    // look at the flag. a_name is the cashier, a_name2 the authoriser.
    InsertRow(QStringLiteral("jxc_crk"), {{"gl_djh", number},
                                          {"crk_rq", Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                                          {"crk_je", amount},
                                          {"crk_flag", in_ ? QStringLiteral("r") : QStringLiteral("c")},
                                          {"crk_note", QString()},
                                          {"a_name", CurOperatorName},
                                          {"a_name2", AuthOperatorName}});
    tx.commit();
    // Shows the number really stored, which differs from the preview if another till saved in
    // between.
    lblDjh->setText(number);
    accept();
}
