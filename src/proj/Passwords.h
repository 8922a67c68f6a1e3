#pragma once
// Operator passwords are never stored in the clear: the operator table holds an Argon2id hash
// string. Databases written by older versions may still hold a plain text, which is accepted
// once at login and then replaced by its hash; a hash made with other limits than the program's
// is likewise replaced at the next successful login.

#include <QString>
#include <cstddef>

namespace Passwords {
// The limits every hash of the program is made with: 64 MiB and two passes, within what is
// recommended for an interactive login and a fraction of a second on an office machine. The
// installation's seeded hash of sa is made with the same limits.
constexpr unsigned long long OpsLimit = 2;
constexpr size_t MemLimit = size_t(64) << 20;

// An Argon2id hash of the password (libsodium's string form, with its own salt and limits).
QString Hash(const QString &password);
// True when the stored value is a hash rather than a plain text of an older database.
bool IsHash(const QString &stored);
// True when the stored value is not a hash made with the program's limits (a plain text, a hash
// with other limits or of another algorithm), so a successful login should store a new one.
bool NeedsRehash(const QString &stored);
// Whether the typed password matches the stored value: a hash is verified, a plain text compared
// exactly (case-sensitive).
bool Matches(const QString &stored, const QString &typed);
} // namespace Passwords
