#include "notes/rtfcodepage.h"

#include <QStringDecoder>
#include <map>
#include <memory>

namespace RtfCodePage {

namespace {
// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unused bytes map to themselves.
const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decode1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(kHigh[b - 0x80]) : QChar(b));
    }
    return text;
}

QByteArray converterName(int codePage) {
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 866:
        return "IBM866";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 65001:
        return "UTF-8";
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}

// One converter per page and thread; a page the system lacks is remembered as missing.
QStringDecoder* decoderFor(int codePage) {
    thread_local std::map<int, std::unique_ptr<QStringDecoder>> cache;
    auto it = cache.find(codePage);
    if (it == cache.end()) {
        auto d = std::make_unique<QStringDecoder>(converterName(codePage).constData(),
                                                  QStringDecoder::Flag::Stateless);
        if (!d->isValid())
            d.reset();
        it = cache.emplace(codePage, std::move(d)).first;
    }
    return it->second.get();
}
} // namespace

QString decode(const QByteArray& bytes, int codePage) {
    if (codePage <= 0 || codePage == 1252 || codePage > 65535)
        return decode1252(bytes);
    QStringDecoder* d = decoderFor(codePage);
    if (!d)
        return decode1252(bytes);
    return d->decode(bytes);
}

int forCharset(int charset) {
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default: // 1 (default), 2 (symbol) and unknown sets follow the document's page
        return 0;
    }
}

unsigned char to1252(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return 0;
    if (u >= 0xA0 && u <= 0xFF)
        return static_cast<unsigned char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u && !(u >= 0x80 && u < 0xA0))
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

} // namespace RtfCodePage
