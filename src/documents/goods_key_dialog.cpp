/*
 * Asks for a goods search text while showing the period and partner it applies to. AskGoodsKey()
 * fills the labels, runs the dialog modally and learns through LoginMode whether it was confirmed.
 */
#include "documents/goods_key_dialog.h"

#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "documents/query_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

GoodsKeyDialog::GoodsKeyDialog(const GoodsKeyDialogSide& side) : FormBase(side.className, side.caption) {
    auto* outer = new QVBoxLayout(this);
    auto* lay = new QGridLayout;
    outer->addLayout(lay);
    int row = 0;
    // An empty text uses no row, so the lines below move up. Both helpers advance the same row
    // counter.
    auto line = [&](const QString& text) {
        if (!text.isEmpty()) lay->addWidget(new QLabel(text, this), row++, 0, 1, 2);
    };
    auto labelled = [&](const QString& caption, QWidget* w) {
        lay->addWidget(new QLabel(caption, this), row, 0);
        lay->addWidget(w, row++, 1);
    };
    line(side.intro);
    LCxsj = new QLabel(this);
    LCxsj->setObjectName(QStringLiteral("LCxsj"));
    labelled(QStringLiteral("查询时间："), LCxsj);
    LGhsName = new QLabel(this);
    LGhsName->setObjectName(QStringLiteral("LGhsName"));
    labelled(side.partyLabel, LGhsName);
    line(side.keyIntro);
    tkey = new QLineEdit(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setMinimumWidth(220);
    SetNameFieldFilter(tkey);
    labelled(side.keyLabel, tkey);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    AddButtonRow(outer, {btnOK, btnCancel});
    connect(btnOK, &QPushButton::clicked, this, &GoodsKeyDialog::KeyF5);
    connect(btnCancel, &QPushButton::clicked, this, &GoodsKeyDialog::close);
}

// Empties the key at activation; the labels set beforehand by AskGoodsKey() stay.
void GoodsKeyDialog::FormActivate() {
    tkey->clear();
    tkey->setFocus();
}

void GoodsKeyDialog::KeyF5() {
    // Set before accept(), so the answer is in place when the modal call returns.
    LoginMode = QStringLiteral("1");
    accept();
}

bool AskGoodsKey(GoodsKeyDialog* dialog, const QueryFilter& period, const QString& party, QString& key) {
    // Cleared first, or a "1" left by another window would make a cancelled dialog look confirmed.
    LoginMode.clear();
    dialog->LCxsj->setText(period.fromText + QStringLiteral(" 至 ") + period.toText);
    dialog->LGhsName->setText(party);
    ShowModalForm(dialog);
    // On this path key keeps the caller's value.
    if (LoginMode != QLatin1String("1")) return false;
    LoginMode.clear();
    // The goods text goes into LIKE patterns.
    key = SafeSqlText(dialog->tkey->text().trimmed());
    return true;
}
