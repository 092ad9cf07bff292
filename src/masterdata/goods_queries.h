#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Query;
}

// Runs an open query's statement again (the lists show what the dialogs saved); a closed
// query stays closed.
void ReopenQuery(db::Query& q);

// Appends a row to the query (append) or changes its row with that id, setting its fields
// with fill, and stores it, in one transaction; false when the row is gone.
bool WriteQueryRow(db::Query& rows, bool append, qint64 rowId, const std::function<void(db::Query&)>& fill);

// The goods list Q_Goods: goods with their class name, without the disabled goods and the
// built-in item unless asked; a search narrows it to codes, names, short codes, barcodes,
// models and colours containing any of the forms of its text (SearchTextForms).
QString GoodsListSql(bool withDisabled, const QStringList& searchForms = {});
// Opens the query on that list read in parts: at opening the ids with the stock and the
// disabled flag (the footer's), the searched columns when a search first needs them, the class
// code when the class filter does, the other columns as rows are shown.
void OpenGoodsList(db::Query& q, bool withDisabled, const QStringList& searchForms = {});
// The columns GoodsListSql selects.
extern const QString kGoodsListColumns;
// " and (c1 like %f% or c2 like …)" over the fields (with their alias) for every non-empty
// form; "" when there is none.
QString GoodsSearchCondition(const QStringList& fields, const QStringList& forms);

// The built-in discount balancing item.
inline constexpr char kBuiltInGoods[] = "00000000";

// The four modes a goods dialog opens its unit and barcode dialogs in ("spxxgl_add",
// "spxxgl_modi" on scratch rows, "spxxgl_add2", "spxxgl_modi2" on stored rows); any other
// means the dialog was opened on its own, with no goods item to work for.
inline bool GoodsChildModeKnown(const QString& mode) {
    return mode == QLatin1String("spxxgl_add") || mode == QLatin1String("spxxgl_modi") ||
           mode == QLatin1String("spxxgl_add2") || mode == QLatin1String("spxxgl_modi2");
}
inline const QString kNoGoodsItemMessage = QStringLiteral("请在商品信息的增加或修改窗口中使用此功能！");
