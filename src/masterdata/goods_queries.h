#pragma once

#include <QString>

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
// built-in item unless asked; a search text narrows it to codes, names, short codes,
// barcodes, models and colours containing the text.
QString GoodsListSql(bool withDisabled, const QString& searchText = {});

// The built-in discount balancing item.
inline constexpr char kBuiltInGoods[] = "00000000";
