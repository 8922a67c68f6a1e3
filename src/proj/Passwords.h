#pragma once
// Operator passwords are never stored in the clear: the operator table holds an Argon2id hash
// string. Databases written by older versions may still hold a plain text, which is accepted
// once at login and then replaced by its hash.

#include <QString>

namespace Passwords {
// An Argon2id hash of the password (libsodium's string form, with its own salt and limits).
QString Hash(const QString &password);
// True when the stored value is a hash rather than a plain text of an older database.
bool IsHash(const QString &stored);
// Whether the typed password matches the stored value: a hash is verified, a plain text compared
// exactly (case-sensitive).
bool Matches(const QString &stored, const QString &typed);
} // namespace Passwords
