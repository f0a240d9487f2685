#include "passwordhash.h"

#include "app/crypt.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstring>
#include <sodium.h>

namespace {

const QLatin1String kPrefix("$pbkdf2-sha256$");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kMaxIterations = 10000000; // a stored value asking for more is not ours

const auto kBase64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool parse(const QString& stored, Parsed& p) {
    static const QRegularExpression re(
        QStringLiteral("^\\$pbkdf2-sha256\\$([1-9][0-9]{0,7})\\$([A-Za-z0-9+/]{4,64})\\$"
                       "([A-Za-z0-9+/]{4,64})$"));
    const auto m = re.match(stored);
    if (!m.hasMatch())
        return false;
    p.iterations = m.captured(1).toInt();
    if (p.iterations < 1 || p.iterations > kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(m.captured(2).toLatin1(), kBase64);
    const auto key = QByteArray::fromBase64Encoding(m.captured(3).toLatin1(), kBase64);
    if (!salt || !key || key.decoded.isEmpty())
        return false;
    p.salt = salt.decoded;
    p.key = key.decoded;
    return true;
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

namespace PasswordHash {

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    // One keyed state, copied for every round: the key's two blocks are hashed once, not in
    // every one of the many rounds.
    crypto_auth_hmacsha256_state keyed;
    crypto_auth_hmacsha256_init(&keyed, reinterpret_cast<const unsigned char*>(password.constData()),
                                size_t(password.size()));
    unsigned char u[crypto_auth_hmacsha256_BYTES];
    unsigned char t[crypto_auth_hmacsha256_BYTES];
    QByteArray out;
    for (quint32 block = 1; out.size() < length; ++block) {
        const unsigned char counter[4] = {static_cast<unsigned char>(block >> 24), static_cast<unsigned char>(block >> 16),
                                          static_cast<unsigned char>(block >> 8), static_cast<unsigned char>(block)};
        crypto_auth_hmacsha256_state state = keyed;
        crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(salt.constData()),
                                      size_t(salt.size()));
        crypto_auth_hmacsha256_update(&state, counter, sizeof counter);
        crypto_auth_hmacsha256_final(&state, u);
        std::memcpy(t, u, sizeof t);
        for (int i = 1; i < iterations; ++i) {
            state = keyed;
            crypto_auth_hmacsha256_update(&state, u, sizeof u);
            crypto_auth_hmacsha256_final(&state, u);
            for (size_t j = 0; j < sizeof t; ++j)
                t[j] ^= u[j];
        }
        out.append(reinterpret_cast<const char*>(t), sizeof t);
    }
    sodium_memzero(&keyed, sizeof keyed);
    return out.left(length);
}

QString hash(const QString& password, int iterations) {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = pbkdf2Sha256(password.toUtf8(), salt, iterations, kKeyBytes);
    return kPrefix + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64(kBase64)) + QLatin1Char('$') +
           QString::fromLatin1(key.toBase64(kBase64));
}

QString hashOldForm(const QString& stored, const ScramblingKey& oldFormKey) {
    if (stored.isEmpty() || isHash(stored))
        return QString();
    const QString password = decryptTrimmed(stored, oldFormKey);
    return password.isEmpty() ? QString() : hash(password);
}

bool isHash(const QString& stored) {
    Parsed p;
    return parse(stored, p);
}

bool verify(const QString& password, const QString& stored, const ScramblingKey& oldFormKey) {
    if (password.isEmpty())
        return false;
    Parsed p;
    if (parse(stored, p))
        return sameBytes(pbkdf2Sha256(password.toUtf8(), p.salt, p.iterations, int(p.key.size())), p.key);
    if (stored.isEmpty())
        return false;
    return password == decryptTrimmed(stored, oldFormKey);
}

} // namespace PasswordHash
