#include "programversion.h"

ProgramVersion ProgramVersion::current() {
    return ProgramVersion{TW_VERSION_MAJOR, TW_VERSION_MINOR, TW_VERSION_PATCH};
}

std::optional<ProgramVersion> ProgramVersion::fromPublished(const QString& text, QString* error) {
    const QString t = text.trimmed();
    bool valid = t.size() == 3;
    for (QChar c : t)
        valid = valid && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!valid) {
        if (error)
            *error = QStringLiteral("Die veröffentlichte Versionsangabe „%1“ ist ungültig.").arg(t);
        return std::nullopt;
    }
    return ProgramVersion{t.at(0).unicode() - u'0', t.at(1).unicode() - u'0', t.at(2).unicode() - u'0'};
}

QString ProgramVersion::dotted() const {
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(release);
}
