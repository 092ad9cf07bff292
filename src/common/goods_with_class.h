#pragma once

#include "platform/db/parted_list.h"

#include <QString>
#include <QStringList>
#include <vector>

// Every column of the goods with their class name (gc_name), under the condition on the goods
// ("a.…") and by id, described for reading in parts: the ids in portions along the id, the first
// at opening and the rest between events (a hundred thousand goods read whole held the window),
// each row's columns as it shows. Each group of goods columns in `together` is read apart from
// the rest: a narrow read for a filter, a search or a look-up that compares one of them on every
// row.
db::PartedList GoodsWithClassList(const QString& condition, const std::vector<QStringList>& together = {});
