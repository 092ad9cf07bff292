/*
 * Refills the combo; filling an empty one selects its first unit, hence the final reset to -1.
 */
#include "common/ui/goods_unit_combo.h"

#include "common/goods_units.h"

#include <QComboBox>

void FillGoodsUnits(QComboBox* list, const QString& goodsCode) {
    list->clear();
    list->addItems(GoodsUnitNames(goodsCode));
    list->setCurrentIndex(-1);
}
