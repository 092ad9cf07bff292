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
// " and (c1 like %f% or c2 like …)" over the fields (with their alias) for every non-empty
// form; "" when there is none.
QString GoodsSearchCondition(const QStringList& fields, const QStringList& forms);

// The built-in discount balancing item.
inline constexpr char kBuiltInGoods[] = "00000000";
