#include "crypt.h"

#include <QStringList>

namespace {

bool keysValid(int k1, int k2, int k3, int k4) {
    for (int k : {k1, k2, k3, k4})
        if (k < 1 || k > 120)
            return false;
    return k1 * k4 - k3 * k2 != 0;
}

void emitValue(QString& out, int w) {
    const int h = (w >> 8) & 0xFF;
    const int l = w & 0xFF;
    if (h == 0 && l == 0) {
        out += QChar(255);
        out += QChar(255);
    } else if (h == 0) {
        out += QChar(254);
        out += QChar(l);
    } else if (l == 0) {
        out += QChar(253);
        out += QChar(h);
    } else {
        out += QChar(h);
        out += QChar(l);
    }
}

int readValue(QChar x, QChar y) {
    const int a = x.unicode() & 0xFF;
    const int b = y.unicode() & 0xFF;
    if (a == 255)
        return 0;
    if (a == 254)
        return b;
    if (a == 253)
        return b * 256;
    return a * 256 + b;
}

} // namespace

bool canEncrypt(const QString& text, int Key1, int Key2, int Key3, int Key4) {
    if (!keysValid(Key1, Key2, Key3, Key4))
        return false;
    const int widest = std::max(Key1 + Key3, Key2 + Key4);
    for (QChar c : text)
        if (widest * c.unicode() >= 65536)
            return false;
    return true;
}

QString Encrypt(const QString& text, int Key1, int Key2, int Key3, int Key4) {
    if (!canEncrypt(text, Key1, Key2, Key3, Key4))
        return QString();
    QString out;
    int i = 0;
    do {
        int code[4];
        for (int j = 0; j < 4; ++j)
            code[j] = i + j < text.size() ? text.at(i + j).unicode() : 0;
        emitValue(out, Key1 * code[0] + Key3 * code[1]);
        emitValue(out, Key2 * code[0] + Key4 * code[1]);
        emitValue(out, Key1 * code[2] + Key3 * code[3]);
        emitValue(out, Key2 * code[2] + Key4 * code[3]);
        i += 4;
    } while (i < text.size());
    return out;
}

QString Decrypt(const QString& text, int Key1, int Key2, int Key3, int Key4) {
    if (!keysValid(Key1, Key2, Key3, Key4))
        return QString();
    const int d = Key1 * Key4 - Key3 * Key2;
    QString out;
    for (int i = 0; i + 8 <= text.size(); i += 8) {
        const int w1 = readValue(text.at(i), text.at(i + 1));
        const int w2 = readValue(text.at(i + 2), text.at(i + 3));
        const int w3 = readValue(text.at(i + 4), text.at(i + 5));
        const int w4 = readValue(text.at(i + 6), text.at(i + 7));
        const int codes[4] = {(Key4 * w1 - Key3 * w2) / d, (Key1 * w2 - Key2 * w1) / d,
                              (Key4 * w3 - Key3 * w4) / d, (Key1 * w4 - Key2 * w3) / d};
        for (int c : codes) {
            // Only a damaged or foreign value gives a code outside 16 bits: it has no clear text.
            if (c < 0 || c > 0xFFFF)
                return QString();
            out += QChar(c);
        }
    }
    return out;
}

ScramblingKey ScramblingKey::fromText(const QString& keySet) {
    const QStringList parts = keySet.split(QLatin1Char(','));
    int v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        v[i] = parts.at(i).trimmed().toInt();
    return {v[0], v[1], v[2], v[3]};
}

bool canEncrypt(const QString& text, const ScramblingKey& key) {
    return canEncrypt(text, key.k1, key.k2, key.k3, key.k4);
}

QString encryptStored(const QString& text, const ScramblingKey& key) {
    return Encrypt(text, key.k1, key.k2, key.k3, key.k4);
}

QString decryptStored(const QString& text, const ScramblingKey& key) {
    return Decrypt(text, key.k1, key.k2, key.k3, key.k4);
}

QString decryptTrimmed(const QString& text, const ScramblingKey& key) {
    QString s = decryptStored(text, key);
    int a = 0, b = s.size();
    while (a < b && s.at(a).unicode() <= 32)
        ++a;
    while (b > a && s.at(b - 1).unicode() <= 32)
        --b;
    return s.mid(a, b - a);
}

QString decryptForDisplay(const QString& text, const ScramblingKey& key) {
    const QString s = decryptStored(text, key);
    const int zero = s.indexOf(QChar(0));
    return zero < 0 ? s : s.left(zero);
}
