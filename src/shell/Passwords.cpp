/*
 * Makes the stored form of a password and checks typed text against it. Hashing and verifying both
 * go through derive, so they treat the text alike. The iteration count and salt are read back from
 * the stored text, which lets each hash verify with the values it was made with.
 */
#include "Passwords.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace {

const QString kPrefix = QStringLiteral("$pbkdf2-sha256$");
// Changing this affects new hashes only.
constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
// Stored hashes of any other length fail to verify, so a change here locks out the existing ones.
constexpr int kHashBytes = 32;

QByteArray derive(const QString &typed, const QByteArray &salt, int iterations)
{
    const QByteArray text = typed.toUpper().toUtf8();
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(text.constData(), int(text.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), int(out.size()), reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

} // namespace

QString hashPassword(const QString &typed)
{
    QByteArray salt(kSaltBytes, '\0');
    // A fresh salt for each call makes equal passwords give different stored texts.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size())) != 1)
        throw std::runtime_error("no random bytes for a password salt");
    return kPrefix + QString::number(kIterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64())
           + QLatin1Char('$') + QString::fromLatin1(derive(typed, salt, kIterations).toBase64());
}

QVariant storedPassword(const QString &typed)
{
    if (typed.isEmpty())
        return QVariant();
    return hashPassword(typed);
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(kPrefix);
}

bool noPassword(const QVariant &stored)
{
    return stored.isNull() || stored.toString().isEmpty();
}

bool verifyPassword(const QString &typed, const QVariant &stored)
{
    // Must come first: an empty stored value would otherwise be compared as old plain text and
    // match only empty input.
    if (noPassword(stored))
        return true;
    const QString s = stored.toString();
    if (!isPasswordHash(s))
        return typed.toUpper() == s; // an old file's upper-cased text
    // Base64 has no dollar sign, so a well-formed text splits into exactly count, salt and hash.
    const QStringList parts = s.mid(kPrefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 3)
        return false;
    bool ok = false;
    const int iterations = parts[0].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[1].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[2].toLatin1());
    // The comparison below reads kHashBytes bytes from both arrays, so the length must be settled
    // first.
    if (expected.size() != kHashBytes)
        return false;
    const QByteArray got = derive(typed, salt, iterations);
    // Takes the same time wherever the first difference lies, unlike an ordinary comparison.
    return CRYPTO_memcmp(got.constData(), expected.constData(), size_t(kHashBytes)) == 0;
}
