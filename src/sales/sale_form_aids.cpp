/*
 * Adds gift entry and scan-code payment to the sale window. The constructor creates the buttons
 * through buildSaleAids, and FormActivate sets again at each activation whether they can be used.
 * Gifts are written by a modal picker and then reloaded into the grid; a payment only changes the
 * received amount in its box.
 */
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/scan_pay_form.h"
#include "common/ui/window_registry.h"
#include "platform/db/query.h"
#include "sales/sale_form.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

// The sale's own aids on the entry tab, beside the family's commands.
void TF_Spxs::buildSaleAids() {
    btnZp = new QPushButton(QStringLiteral("添加赠品"));
    btnZp->setObjectName(QStringLiteral("btnZp"));
    AddEntryCommand(btnZp);
    connect(btnZp, &QPushButton::clicked, this, &TF_Spxs::btnZpClick);
    btnWxsk = new QPushButton(QStringLiteral("微信收款(F6)"));
    btnWxsk->setObjectName(QStringLiteral("btnWxsk"));
    AddEntryCommand(btnWxsk);
    connect(btnWxsk, &QPushButton::clicked, this, &TF_Spxs::btnWxskClick);
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(f6, &QShortcut::activated, this, [this] {
        // The shortcut works apart from the button, so it has to check itself that the payment is
        // offered and enabled.
        if (btnWxsk->isVisibleTo(this) && btnWxsk->isEnabled()) btnWxskClick();
    });
}

void TF_Spxs::FormActivate() {
    DocumentForm::FormActivate();
    btnWxsk->setVisible(StrIsTrue(ParamWxzf) && !ParamMchid.isEmpty() && !ParamKey.isEmpty());
    btnZp->setEnabled(IsWindowRegistered(QStringLiteral("TF_Spxs_Add2")));
}

void TF_Spxs::btnZpClick() {
    if (comCk->count() == 0) {
        MsgInfo(QStringLiteral("请添加仓库信息！"));
        return;
    }
    FormBase* picker = WindowInstance(QStringLiteral("TF_Spxs_Add2"));
    if (!picker) return;
    // The host and the document kind are set before the modal picker runs, so that they already
    // point to this sale.
    SetActiveDocHost(this);
    DocKind = Kind().docKind;
    ShowModalForm(picker);
    // The lines are reloaded however the picker was closed, since its result is not looked at.
    openGridViewData(jsn->text());
    EntryLinesChanged();
}

void TF_Spxs::btnWxskClick() {
    if (Q_Lines.IsEmpty()) {
        MsgInfo(QStringLiteral("单据中没有业务发生，不能收款！"));
        return;
    }
    const QString paid =
        ShowScanPayWindow(jsn->text(), db::FormatReal(tsfje->Value()), QStringLiteral("spxs"));
    bool ok = false;
    const double amount = paid.toDouble(&ok);
    // A result that is not a number, such as an empty text, leaves the received amount as it was.
    if (ok) tsfje->SetValue(amount);
}
