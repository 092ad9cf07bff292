#pragma once

#include <QString>

// Operator passwords (jxc_admin.a_pwd). Every place that stores or checks one (login,
// screen lock, password change, the operator editor, the till's supervisor check) goes
// through these, so a password is normalised one way only: trimmed, then the remark
// sanitiser. The typed text is compared as a bound value and never enters SQL as text.

// The stored form of a typed password.
QString PasswordText(const QString& typed);

// True when the operator of that name exists and his stored password equals the
// normalised typed one (an empty stored password matches an empty typed one).
bool OperatorPasswordMatches(const QString& operatorName, const QString& typed);

// Stores the normalised typed password for the operator of that name.
void SetOperatorPassword(const QString& operatorName, const QString& typed);
