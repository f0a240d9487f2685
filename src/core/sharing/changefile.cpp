/*
 * Turns a Change into file bytes and back. The layout is a 4-byte mark, a format version, the
 * fields via QDataStream, and a 32-byte libsodium generic hash over all bytes before it. decode()
 * checks in order: length and mark, hash, version, then that the fields parse and use up the body
 * exactly. File names carry the copy id and a zero-padded number that parseFileName() reads back.
 */
#include "changefile.h"

#include <QDataStream>
#include <QIODevice>
#include <QRegularExpression>
#include <sodium.h>

namespace Sharing {

namespace {

// "TW2C", then the version of the form. A later form gets a new version; a reader refuses
// what it does not know instead of guessing.
constexpr char kChangeMark[4] = {'T', 'W', '2', 'C'};
constexpr quint16 kChangeFormVersion = 1;
// The file's last 32 bytes; the same length is requested from crypto_generichash.
constexpr int kChangeHashBytes = 32;

QByteArray changeHash(const char* data, qsizetype size) {
    QByteArray h(kChangeHashBytes, Qt::Uninitialized);
    // No key is passed, so any reader can recompute the hash from the bytes alone.
    crypto_generichash(reinterpret_cast<unsigned char*>(h.data()), size_t(h.size()),
                       reinterpret_cast<const unsigned char*>(data), size_t(size), nullptr, 0);
    return h;
}

std::optional<Change> refused(QString* why, const QString& text) {
    if (why)
        *why = text;
    return std::nullopt;
}

} // namespace

QByteArray encode(const Change& change) {
    QByteArray out;
    {
        QDataStream s(&out, QIODevice::WriteOnly);
        // Writer and reader fix the same stream version so both lay out the fields alike.
        s.setVersion(QDataStream::Qt_6_0);
        s.writeRawData(kChangeMark, sizeof kChangeMark);
        s << kChangeFormVersion << change.book << change.copy << change.number;
        // The count comes before the pairs; std::map yields them in key order, so equal Changes
        // give equal bytes.
        s << quint32(change.follows.size());
        for (const auto& [copy, number] : change.follows)
            s << copy << number;
        s << change.time.toUTC().toMSecsSinceEpoch() << change.name << change.subject << change.kind
          << change.user << change.changes;
    }
    out += changeHash(out.constData(), out.size());
    return out;
}

std::optional<Change> decode(const QByteArray& bytes, QString* why) {
    // Anything shorter than mark plus hash (36 bytes) cannot be a change file.
    if (bytes.size() < qsizetype(sizeof kChangeMark) + kChangeHashBytes ||
        !bytes.startsWith(QByteArray(kChangeMark, sizeof kChangeMark)))
        return refused(why, QStringLiteral("Keine Änderungsdatei eines geteilten Buchs."));
    const qsizetype body = bytes.size() - kChangeHashBytes;
    if (changeHash(bytes.constData(), body) != bytes.mid(body))
        return refused(why, QStringLiteral("Die Änderungsdatei ist unvollständig oder beschädigt."));
    // The stream sees only the body, so atEnd() below means every field was read and nothing lies
    // before the hash.
    QDataStream s(bytes.left(body));
    s.setVersion(QDataStream::Qt_6_0);
    s.skipRawData(sizeof kChangeMark);
    quint16 version = 0;
    s >> version;
    if (version != kChangeFormVersion)
        return refused(why, QStringLiteral("Die Änderungsdatei stammt aus einer neueren Programmversion."));
    Change c;
    quint32 follows = 0;
    s >> c.book >> c.copy >> c.number >> follows;
    // A damaged count stops the loop at the first read error instead of running on.
    for (quint32 i = 0; i < follows && s.status() == QDataStream::Ok; ++i) {
        QString copy;
        qint64 number = 0;
        s >> copy >> number;
        c.follows[copy] = number;
    }
    qint64 ms = 0;
    s >> ms >> c.name >> c.subject >> c.kind >> c.user >> c.changes;
    if (s.status() != QDataStream::Ok || !s.atEnd() || c.copy.isEmpty() || c.number < 1)
        return refused(why, QStringLiteral("Die Änderungsdatei ist beschädigt."));
    c.time = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return c;
}

QString fileName(const QString& copy, qint64 number) {
    // The number fills at least 9 digits: 42 gives "000000042"; a longer number is written in
    // full.
    return copy + QLatin1Char('-') + QStringLiteral("%1").arg(number, 9, 10, QLatin1Char('0')) +
           QStringLiteral(".twc");
}

std::optional<std::pair<QString, qint64>> parseFileName(const QString& name) {
    // Copy id of 8 to 64 lowercase hex digits, number of 9 to 18 digits (always within qint64);
    // renamed conflict copies do not match.
    static const QRegularExpression form(QStringLiteral("^([0-9a-f]{8,64})-([0-9]{9,18})\\.twc$"));
    const QRegularExpressionMatch m = form.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair{m.captured(1), m.captured(2).toLongLong()};
}

} // namespace Sharing
