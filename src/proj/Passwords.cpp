/*
 * Wraps libsodium's Argon2id password strings. Hash makes a new string, Matches checks a typed
 * password against a stored hash or an old plain text, and NeedsRehash compares a stored string
 * with OpsLimit and MemLimit. Each call that uses the library runs ensureSodium first, and
 * plain-text copies of passwords are held in TSecretBytes so they are zeroed when the call ends.
 */
#include "Passwords.h"

#include "Errors.h"

#include <sodium.h>

namespace {
void ensureSodium()
{
    // A static local, so sodium_init runs once per process; a failed init is remembered, and every
    // later call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw EError(QStringLiteral("密码库初始化失败."));
}

// Clears the plain text copy once the library has read it.
struct TSecretBytes
{
    QByteArray bytes;
    explicit TSecretBytes(const QString &text)
        : bytes(text.toUtf8())
    {
    }
    // Runs on scope exit, including when an exception leaves the calling function.
    ~TSecretBytes() { sodium_memzero(bytes.data(), size_t(bytes.size())); }
};
} // namespace

QString Passwords::Hash(const QString &password)
{
    ensureSodium();
    const TSecretBytes plain(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.bytes.constData(), quint64(plain.bytes.size()),
                          OpsLimit, MemLimit) != 0)
        throw EError(QStringLiteral("内存不足,无法计算密码摘要."));
    // The library writes a NUL-terminated ASCII string, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(out);
}

bool Passwords::IsHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool Passwords::NeedsRehash(const QString &stored)
{
    // A plain text, or another variant such as "$argon2i$", needs a new hash without asking the
    // library.
    if (!stored.startsWith(QLatin1String("$argon2id$")))
        return true;
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_str_needs_rehash(hash.constData(), OpsLimit, MemLimit) != 0;
}

bool Passwords::Matches(const QString &stored, const QString &typed)
{
    if (!IsHash(stored))
        return stored == typed;
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const TSecretBytes plain(typed);
    // The salt and limits are read from the stored string itself, so a hash made with other limits
    // still verifies; 0 means a match.
    return crypto_pwhash_str_verify(hash.constData(), plain.bytes.constData(),
                                    quint64(plain.bytes.size())) == 0;
}
