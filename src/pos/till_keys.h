#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

// The till's keys are stored as the virtual-key codes of the key map jxc_gnb (F5 = 116,
// "=" = 187 …); one table turns Qt's keys into those codes.

// The code of a pressed key; 0 for a key the table does not know.
int WindowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The name of a key code ("F4", "Delete", "="); "" for a key that cannot be bound.
QString GetKeyName(int code);
// The name of the key bound to a till function; "" when the function has no row.
QString GetPosKeyName(const QString& function);
// The code bound to a till function; 0 when it has no row.
int getKeyValue(const QString& function);

// The twelve till functions with configurable keys, in the legend's order.
const QStringList& TillFunctions();
inline constexpr int kPayKey = 116;   // F5 always pays
inline constexpr int kHelpKey = 112;  // F1 shows or hides the key legend
