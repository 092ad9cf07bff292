/*
 * Lets one document form enter either losses or overflows by switching its entry kind with a combo
 * box, which is disabled while the kind is fixed.
 */
#include "inventory/loss_overflow_form.h"

#include "inventory/stock_kinds.h"

#include <QComboBox>

TF_Bsby* F_Bsby = nullptr;

TF_Bsby::TF_Bsby() : DocumentForm(LossKind()) {
    comDjlx = new QComboBox(this);
    comDjlx->setObjectName(QStringLiteral("comDjlx"));
    comDjlx->addItems({QStringLiteral("商品报损"), QStringLiteral("商品报溢")});
    AddEntryHeaderControl(comDjlx);
    connect(comDjlx, &QComboBox::currentIndexChanged, this, [this] { comDjlxPropertiesChange(); });
    // The kind cannot change under unsaved lines.
    connect(this, &DocumentForm::entryKindFixed, comDjlx, [this](bool fixed) { comDjlx->setEnabled(!fixed); });
}

void TF_Bsby::initTab() {
    // Blocked so that the reset does not run the change handler; SetEntryKind is called directly
    // below, which also covers an index already at 0.
    comDjlx->blockSignals(true);
    comDjlx->setCurrentIndex(0);
    comDjlx->blockSignals(false);
    SetEntryKind(LossKind());
    DocumentForm::initTab();
}

void TF_Bsby::comDjlxPropertiesChange() {
    SetEntryKind(comDjlx->currentIndex() == 1 ? OverflowKind() : LossKind());
}
