#pragma once

#include <QString>

// Operator passwords (jxc_admin.a_pwd), and every other password the system keeps (member
// cards). Every place that stores or checks one (login, screen lock, password change, the
// operator editor, the till's login) goes through these, so a password is normalised one
// way only (trimmed, then the remark sanitiser) and stored one way only: as a salted, slow
// hash (PBKDF2-SHA256 at PasswordHashCost iterations), never as the text. An empty password
// is stored empty, so that the login can say "初始密码为空".

// The normalised form of a typed password (what is hashed).
QString PasswordText(const QString& typed);

// The stored form of a typed password: "" when it is empty, else
// "pbkdf2-sha256$<iterations>$<salt>$<key>" with a new random salt each time.
QString HashPassword(const QString& typed);
// True when the stored text is a hash made by HashPassword.
bool IsPasswordHash(const QString& stored);
// The cost (PBKDF2 iterations) HashPassword gives a new hash.
int PasswordHashCost();
// True for a hash of a lower cost than today's, made by an older release.
bool PasswordHashIsWeak(const QString& stored);
// True when the typed password is the one stored. A stored text that is no hash is a plain
// password of an older database, compared as the normalised text until the upgrade
// hashes it.
bool PasswordMatches(const QString& stored, const QString& typed);

// True when the operator of that name exists and the typed password is his (an empty
// stored password matches an empty typed one). A hash of an older cost is then stored
// again at today's.
bool OperatorPasswordMatches(const QString& operatorName, const QString& typed);

// Stores the typed password for the operator of that name.
void SetOperatorPassword(const QString& operatorName, const QString& typed);

// The upgrade's step: every plain password left in jxc_admin becomes its hash; hashes and
// empty passwords stay. Returns how many were hashed.
int HashPlainOperatorPasswords();
