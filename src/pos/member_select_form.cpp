/*
 * Picks the member of the running sale, or removes the one it has. Confirming looks up the number
 * and password, shows or clears the member on the till's main form, and then copies card and
 * discount from that form's fields into the sale before its lines are repriced. DocKind ends up
 * empty when no member is set, else with the member's balance.
 */
#include "pos/member_select_form.h"

#include "common/login_state.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "pos/till_main_form.h"
#include "pos/till_sale.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Posxs_SeleHy* F_Posxs_SeleHy = nullptr;

TF_Posxs_SeleHy::TF_Posxs_SeleHy() : FormBase(QStringLiteral("TF_Posxs_SeleHy"), QStringLiteral("选择会员")) {
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    tbh = new QLineEdit(this);
    tbh->setObjectName(QStringLiteral("tbh"));
    tbh->setMaxLength(32);
    tpwd = new QLineEdit(this);
    tpwd->setObjectName(QStringLiteral("tpwd"));
    tpwd->setEchoMode(QLineEdit::Password);
    tpwd->setMaxLength(32);
    form->addRow(QStringLiteral("会员卡号或电话："), tbh);
    form->addRow(QStringLiteral("请输入会员密码："), tpwd);
    root->addLayout(form);
    auto* hint = new QLabel(QStringLiteral("若会员编号为空，则删除已选会员"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    root->addWidget(hint);
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("取消(Esc)"));
    AddButtonRow(root, {btnSave, btnExit});
    connect(btnSave, &QPushButton::clicked, this, &TF_Posxs_SeleHy::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(tbh, &QLineEdit::returnPressed, this, [this] { tpwd->setFocus(); });
    connect(tpwd, &QLineEdit::returnPressed, this, &TF_Posxs_SeleHy::btnSaveClick);
    BindKey(Qt::Key_F5, btnSave);
    setMinimumWidth(380);
}

void TF_Posxs_SeleHy::FormActivate() {
    tbh->clear();
    tpwd->clear();
    DocKind.clear();
    tbh->setFocus();
}

void TF_Posxs_SeleHy::btnSaveClick() {
    TF_PosMainForm* till = Form(F_PosMainForm);
    TillSale& sale = till->Sale();
    // Emptied before the lookup, so a refused or removed member does not leave the balance of an
    // earlier confirmation behind.
    DocKind.clear();
    const QString key = tbh->text().trimmed();
    if (!key.isEmpty()) {
        TillMember m;
        const QString refusal = FindTillMember(key, tpwd->text(), m);
        if (!refusal.isEmpty()) {
            MsgInfo(refusal);
            return;
        }
        // A member without a balance gives "0", because an empty DocKind stands for no member.
        DocKind = m.balance.isEmpty() ? QStringLiteral("0") : m.balance;
        till->ShowMember(m);
    } else {
        till->ClearMember();
    }
    // Read back from the till's form, so ShowMember or ClearMember has to run first; repricing
    // comes last because it is given the filled sale.
    sale.memberCard = till->hy_bh->text();
    sale.levelDiscount = till->hl_zk->text();
    RepriceTillLines(sale);
    accept();
}
