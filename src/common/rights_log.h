#pragma once

#include <QDateTime>
#include <QString>

// Rights are named by a group column of jxc_role (cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz)
// and a 1-based position; the right is held when the role's text has "1" there.

// The logged-in operator's right. With operators bound to warehouses (ParamCgyh "1"), an
// operator other than the administrator role who is bound to no warehouse holds no right.
bool HasRight(const QString& column, int position);

// The right of the named operator's role, without the warehouse rule.
bool UserHasRight(const QString& column, int position, const QString& operatorName);

// True when the rights text has "1" at the 1-based position.
bool RightAt(const QString& rights, int position);

// Appends one jxc_log row for the logged-in operator.
void WriteLog(const QString& note);

// log_time of a log row: "yyyy-MM-dd hh:mm:ss", the time left out at exactly midnight.
QString LogTimeText(const QDateTime& moment);
