#pragma once

#include <QString>

class QComboBox;

// The unit list of a document line: the item's main unit first, then its auxiliary units
// (with ParamFzdw). Nothing is selected afterwards.
void FillGoodsUnits(QComboBox* list, const QString& goodsCode);
