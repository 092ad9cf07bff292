#pragma once

#include <QPair>
#include <QString>
#include <QVector>

struct DocWindowKind;

namespace fx {

// The next number of a tied kind's document on the date, past both its lines and its headers.
QString nextTiedNumber(const DocWindowKind& kind, const QString& date);

// A pending document of a tied kind as its window saves it: a line per goods given for the
// source document's line of that goods, with the quantity in the source line's unit, and the
// header of the partner in the fixture warehouse with the fixture handler. Goods without a
// source line are passed over.
QString saveTiedDocument(const DocWindowKind& kind, const QString& source,
                         const QVector<QPair<QString, double>>& lines, const QString& number,
                         const QString& date, const QString& party);

}  // namespace fx
