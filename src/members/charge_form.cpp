/*
 * Runs the payment window, where a tender panel takes the amounts and a row below it offers a
 * receipt and its copies. A caller passes the sum through SetDue, opens the window and, once it is
 * accepted, reads Paid, PrintTicked and Copies. Nothing is saved or printed here.
 */
#include "members/charge_form.h"

#include "common/login_state.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "common/ui/tender_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

TF_Hygl_Sf* F_Hygl_Sf = nullptr;

TF_Hygl_Sf::TF_Hygl_Sf() : FormBase(QStringLiteral("TF_Hygl_Sf"), QStringLiteral("收费窗口")) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    tender = new TenderPanel(this);
    lay->addWidget(tender);
    auto* row = new QHBoxLayout;
    chkPrint = new QCheckBox(QStringLiteral("打印小票(F4)"), this);
    chkPrint->setObjectName(QStringLiteral("chkPrint"));
    tFs = new QSpinBox(this);
    tFs->setObjectName(QStringLiteral("tFs"));
    tFs->setRange(-99, 99);
    tFs->setValue(1);
    row->addWidget(chkPrint);
    row->addWidget(tFs);
    lFs = new QLabel(QStringLiteral("份"), this);
    lFs->setObjectName(QStringLiteral("lFs"));
    row->addWidget(lFs);
    row->addStretch();
    lay->addLayout(row);
    std::tie(btnOK, btnExit) = AddDialogButtons(this, lay, QStringLiteral("btnOK"),
                                                QStringLiteral("确定(F5)"), QStringLiteral("取消(Esc)"));
    connect(btnOK, &QPushButton::clicked, this, &TF_Hygl_Sf::btnOKClick);
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    // F4 only ticks, never unticks, and does nothing while SetPrintVisible has hidden the box.
    connect(f4, &QShortcut::activated, this, [this] {
        if (!chkPrint->isVisible()) return;
        chkPrint->setChecked(true);
        tFs->setFocus();
    });
    // Height 0 yields the smallest height the layout allows.
    resize(320, 0);
}

// Keeps the sum as well, since FormActivate restarts the panel from it.
void TF_Hygl_Sf::SetDue(double due) {
    due_ = due;
    tender->Start(due);
}

void TF_Hygl_Sf::SetPrintVisible(bool visible) {
    chkPrint->setVisible(visible);
    tFs->setVisible(visible);
    lFs->setVisible(visible);
}

void TF_Hygl_Sf::FormActivate() {
    tender->Start(due_);
    tender->FocusCash();
}

void TF_Hygl_Sf::FormClose() {
    // Undoes any hiding, so a caller must hide the print controls again for each opening.
    SetPrintVisible(true);
}

Tenders TF_Hygl_Sf::Paid() const {
    // Values are matched by position, so this order must follow the members of Tenders.
    return {tender->Cash(), tender->Card(), tender->Wechat(), tender->Alipay(), tender->Change()};
}

bool TF_Hygl_Sf::PrintTicked() const {
    return chkPrint->isChecked();
}

int TF_Hygl_Sf::Copies() const {
    // 3 gives 3, 0 gives 1, and -2 gives 0.
    const int n = tFs->value();
    return n == 0 ? 1 : (n < 0 ? 0 : n);
}

void TF_Hygl_Sf::btnOKClick() {
    // Zero change passes; a negative one keeps the window open.
    if (tender->Change() < 0) {
        MsgInfo(QStringLiteral("付款金额不足，不能保存！"));
        tender->FocusCash();
        return;
    }
    DialogMode = QStringLiteral("1");
    accept();
}
