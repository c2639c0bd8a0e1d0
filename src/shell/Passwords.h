#pragma once

#include <QString>
#include <QVariant>

// Account passwords are kept as salted PBKDF2-HMAC-SHA256 hashes of the
// upper-cased text, so that a typed password matches in any letter case:
//   $pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>
// (about 90 characters, within PWD's 100). Files of the old program hold the
// upper-cased text itself; those still verify, and the caller replaces them
// by a hash after a successful login.

// The stored form of a typed password; a null QVariant (no password) for
// the empty text.
QVariant storedPassword(const QString &typed);
QString hashPassword(const QString &typed);
bool isPasswordHash(const QString &stored);
// Whether a stored value means "no password": Null or empty.
bool noPassword(const QVariant &stored);
// Whether typed matches the stored value; no password accepts anything.
bool verifyPassword(const QString &typed, const QVariant &stored);
