#pragma once

#include <QByteArray>
#include <QString>

struct ScramblingKey;

// The main password is only ever compared, so a book keeps it as a salted, slow hash:
//   $pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>
// 16 bytes of salt and a 32-byte key give at most 90 characters, which fits the column.
// Books written before hold the password scrambled; such a value still verifies and is
// replaced by its hash once it has been checked successfully.
namespace PasswordHash {

// Iterations for new hashes: slow enough to make guessing expensive, fast enough that
// checking on every keystroke of a password field stays smooth.
inline constexpr int defaultIterations = 30000;

// PBKDF2 with HMAC-SHA-256.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

// A new hash of password with a fresh random salt.
QString hash(const QString& password, int iterations = defaultIterations);

// The hash of the password an old scrambled value holds (unscrambled with oldFormKey and
// trimmed); empty when stored is empty or already a hash.
QString hashOldForm(const QString& stored, const ScramblingKey& oldFormKey);

// True when stored is a hash of this format (and not an old scrambled value).
bool isHash(const QString& stored);

// True when password matches stored: a hash is recomputed with its salt and iterations,
// an old scrambled value is unscrambled with oldFormKey and trimmed first. An empty password
// never matches.
bool verify(const QString& password, const QString& stored, const ScramblingKey& oldFormKey);

} // namespace PasswordHash
