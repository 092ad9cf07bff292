/*
 * Builds and raises a small quantity panel that floats over a form's line list. BuildTillQtyPanel
 * creates it once, hidden, and returns plain pointers to widgets that the form owns through Qt's
 * parent chain, so they must not be used after the form is gone. ShowTillQtyPanel then refills and
 * places it for each line. Only the exit button is connected here; the caller connects the save
 * button and reads the new quantity.
 */
#include "pos/till_qty_panel.h"

#include "common/ui/form_base.h"
#include "common/ui/number_edit.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TillQtyPanel BuildTillQtyPanel(QWidget* form, const QString& nameLabel, const QString& nameCaption,
                               int decimals, const QString& saveCaption, const QString& exitCaption) {
    TillQtyPanel p;
    p.frame = new QFrame(form);
    p.frame->setObjectName(QStringLiteral("RzPanel_Sl"));
    p.frame->setFrameShape(QFrame::Box);
    // The frame lies over other widgets, which would show through without a filled background.
    p.frame->setAutoFillBackground(true);
    auto* pl = new QGridLayout(p.frame);
    p.name = new QLabel(p.frame);
    p.name->setObjectName(nameLabel);
    p.oldQty = new QLabel(p.frame);
    p.oldQty->setObjectName(QStringLiteral("lblYsl"));
    p.qty = new NumberEdit(p.frame);
    p.qty->setObjectName(QStringLiteral("txsl"));
    p.qty->SetDecimals(decimals);
    p.save = NewButton(p.frame, QStringLiteral("btnSaveSl"), saveCaption);
    p.exit = NewButton(p.frame, QStringLiteral("btnExitSl"), exitCaption);
    pl->addWidget(new QLabel(nameCaption, p.frame), 0, 0);
    pl->addWidget(p.name, 0, 1, 1, 2);
    pl->addWidget(new QLabel(QStringLiteral("原  数  量："), p.frame), 1, 0);
    pl->addWidget(p.oldQty, 1, 1, 1, 2);
    pl->addWidget(new QLabel(QStringLiteral("新  数  量："), p.frame), 2, 0);
    pl->addWidget(p.qty, 2, 1, 1, 2);
    pl->addWidget(p.save, 3, 1);
    pl->addWidget(p.exit, 3, 2);
    // A child hidden explicitly stays hidden when the form itself is shown.
    p.frame->hide();
    QObject::connect(p.exit, &QPushButton::clicked, p.frame, &QWidget::hide);
    return p;
}

void ShowTillQtyPanel(QWidget* form, const TillQtyPanel& panel, const QString& name, const QString& qty) {
    panel.name->setText(name);
    panel.oldQty->setText(qty);
    panel.qty->SetValue(qty.toDouble());
    // The frame is in no layout of the form, so it is sized by hand, after the texts are set
    // because they change the size hint. A 300 wide panel on an 800 by 600 form lands at 250, 200.
    panel.frame->resize(panel.frame->sizeHint());
    panel.frame->move((form->width() - panel.frame->width()) / 2, form->height() / 3);
    panel.frame->show();
    panel.frame->raise();
    panel.qty->setFocus();
    panel.qty->selectAll();
}
