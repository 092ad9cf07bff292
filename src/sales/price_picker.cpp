/*
 * Shows the six sale prices of one goods item and hands the chosen one back to the line editor
 * that opened the picker. FormActivate keeps that editor in caller_ and loads the prices from
 * jxc_goods. A button click or a double click on a price then leads to choose, which writes the
 * price into the editor and closes the dialog. One index from 0 to 5 ties together caption, price
 * box, button and query column.
 */
#include "sales/price_picker.h"

#include "common/data_module.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/number_edit.h"
#include "documents/line_editor.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Price* F_Price = nullptr;

namespace {
const char* const kCaptions[6] = {"0.预设售价：", "1.一级批发价：", "2.二级批发价：",
                                  "3.三级批发价：", "4.四级批发价：", "5.五级批发价："};
}

TF_Price::TF_Price() : FormBase(QStringLiteral("TF_Price"), QStringLiteral("商品售价选择")) {
    auto* root = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    gsn = new QLabel(this);
    gsn->setObjectName(QStringLiteral("gsn"));
    gname = new QLabel(this);
    gname->setObjectName(QStringLiteral("gname"));
    head->addWidget(new QLabel(QStringLiteral("商品编号："), this), 0, 0);
    head->addWidget(gsn, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("商品名称："), this), 1, 0);
    head->addWidget(gname, 1, 1);
    head->setColumnStretch(1, 1);
    root->addLayout(head);

    auto* body = new QHBoxLayout;
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("商品售价："), this), 0, 0, 1, 3);
    for (int i = 0; i < 6; ++i) {
        tspsj[i] = new QLineEdit(this);
        tspsj[i]->setObjectName(i == 0 ? QStringLiteral("tspsj") : QStringLiteral("tspsj%1").arg(i));
        tspsj[i]->setReadOnly(true);
        tspsj[i]->setMinimumWidth(110);
        // QLineEdit has no double-click signal, so the event filter has to catch the double click
        // for the price boxes.
        tspsj[i]->installEventFilter(this);
        btnSpsj[i] = NewButton(this, i == 0 ? QStringLiteral("btnSpsj") : QStringLiteral("btnSpsj%1").arg(i),
                               QStringLiteral("选择"));
        grid->addWidget(new QLabel(QString::fromUtf8(kCaptions[i]), this), i + 1, 0);
        grid->addWidget(tspsj[i], i + 1, 1);
        grid->addWidget(btnSpsj[i], i + 1, 2);
        connect(btnSpsj[i], &QPushButton::clicked, this, [this, i] { choose(i); });
    }
    body->addLayout(grid, 1);
    auto* hint = new QLabel(QStringLiteral("双击价格或点\n击对应的按钮\n选择价格"), this);
    hint->setAlignment(Qt::AlignCenter);
    body->addWidget(hint);
    root->addLayout(body);
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    AddButtonRow(root, {btnCancel});
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Price::FormActivate() {
    // The editor that opened the picker is the one written into, whichever it is.
    caller_ = PriceCallerEditor();
    const QString code = caller_ ? caller_->gsn->text() : QString();
    gsn->setText(code);
    gname->setText(caller_ ? caller_->gname->text() : QString());
    // The columns stand in the order of the rows, since the loop below uses one index for both:
    // column 3, g_sj3, lands in tspsj[3].
    db::Statement s(Db(), QStringLiteral("select g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5 from jxc_goods where g_sn=?1"));
    s.bind(1, code);
    const bool found = s.step();
    // When no goods row is found all six boxes are set to zero, so no price of an earlier opening
    // stays visible.
    for (int i = 0; i < 6; ++i) tspsj[i]->setText(db::FormatReal(found ? s.value(i).toDouble() : 0));
}

void TF_Price::choose(int row) {
    // The price is read back from the shown text, so the editor receives it as FormatReal wrote
    // it. Without a calling editor nothing is written and the dialog just closes.
    if (caller_) caller_->PriceBox()->SetValue(tspsj[row]->text().toDouble());
    accept();
}

bool TF_Price::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 6; ++i)
            if (watched == tspsj[i]) {
                choose(i);
                // Returning true ends the event here, so the line edit does not handle a double
                // click that has already closed the dialog.
                return true;
            }
    }
    return FormBase::eventFilter(watched, event);
}
