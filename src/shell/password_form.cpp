/*
 * Lets the logged-in operator replace his own password after proving the current one. FormActivate
 * shows his name and empties the fields; btnOKClick then checks the input, stores the new password
 * and closes the dialog. The operator is identified throughout by CurOperatorName, so the login
 * state must be set before the dialog is used.
 */
#include "shell/password_form.h"

#include "common/login_state.h"
#include "common/operator_password.h"
#include "common/ui/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_PwdModi* F_PwdModi = nullptr;

TF_PwdModi::TF_PwdModi() : FormBase(QStringLiteral("TF_PwdModi"), QStringLiteral("修改密码")) {
    lAdmin = new QLabel(this);
    lAdmin->setObjectName(QStringLiteral("lAdmin"));
    auto masked = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        e->setMinimumWidth(180);
        return e;
    };
    tOldPwd = masked("tOldPwd");
    tnewpwd = masked("tnewpwd");
    tnewpwd2 = masked("tnewpwd2");
    // The new password refuses the characters the name fields refuse; the current one is typed as it was set.
    SetNameFieldFilter(tnewpwd);
    SetNameFieldFilter(tnewpwd2);

    btnOK = new QPushButton(QStringLiteral("修改(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {btnOK, btnCancel}) {
        // In a dialog, push buttons are auto-default and Enter would press one of them; here Enter
        // is meant to move between the fields, as set at the end of the constructor.
        b->setAutoDefault(false);
        b->setMinimumSize(90, 30);
    }

    auto* form = new QFormLayout;
    form->setVerticalSpacing(12);
    form->addRow(QStringLiteral("操  作  员："), lAdmin);
    form->addRow(QStringLiteral("当前密码："), tOldPwd);
    form->addRow(QStringLiteral("新 密  码："), tnewpwd);
    form->addRow(QStringLiteral("再次输入新密码："), tnewpwd2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->addLayout(form);
    layout->addSpacing(10);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TF_PwdModi::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    BindKey(Qt::Key_F5, btnOK);
    SetEnterMovesFocus(true);
}

void TF_PwdModi::FormActivate() {
    lAdmin->setText(CurOperatorName);
    // Emptied at each activation, so nothing typed in an earlier use is left behind the mask.
    tOldPwd->clear();
    tnewpwd->clear();
    tnewpwd2->clear();
    tOldPwd->setFocus();
}

void TF_PwdModi::btnOKClick() {
    // The two new entries are compared first, which needs no look at the stored password. Either
    // refusal returns without accept(), so the dialog stays open with its fields filled for
    // correction.
    if (tnewpwd->text().trimmed() != tnewpwd2->text().trimmed()) {
        MsgInfo(QStringLiteral("两次密码输入不一致，不能修改密码！"));
        return;
    }
    if (!OperatorPasswordMatches(CurOperatorName, tOldPwd->text())) {
        MsgInfo(QStringLiteral("当前密码错误，不能修改密码！"));
        return;
    }
    SetOperatorPassword(CurOperatorName, tnewpwd->text());
    MsgInfo(QStringLiteral("密码修改成功！"));
    accept();
}
