#include "browsers.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <array>

namespace Browsers {

namespace {

Browser make(int number, const char* name, QStringList commands, bool endOfOptions) {
    Browser b;
    b.number = number;
    b.menuText = QString::fromUtf8(name);
    b.caption = QStringLiteral("IE: ") + b.menuText;
    b.status = QStringLiteral("Standard-Browser: ") + b.menuText;
    b.commands = std::move(commands);
    b.endOfOptions = endOfOptions;
    return b;
}

const std::array<Browser, 6>& table() {
    // The Chromium family ends its options at "--"; Firefox has no such marker, and the
    // checked address never starts with "-" anyway.
    static const std::array<Browser, 6> browsers = [] {
        Browser system;
        system.number = System;
        system.menuText = QStringLiteral("Standardbrowser");
        system.caption = QStringLiteral("IE: Standard");
        system.status = QStringLiteral("Standard-Browser: Systemstandard");
        return std::array<Browser, 6>{
            make(Chrome, "Chrome",
                 {QStringLiteral("google-chrome-stable"), QStringLiteral("google-chrome"),
                  QStringLiteral("chromium"), QStringLiteral("chromium-browser")},
                 true),
            make(Edge, "Edge", {QStringLiteral("microsoft-edge-stable"), QStringLiteral("microsoft-edge")},
                 true),
            make(Firefox, "Firefox", {QStringLiteral("firefox"), QStringLiteral("firefox-esr")}, false),
            make(Brave, "Brave",
                 {QStringLiteral("brave-browser"), QStringLiteral("brave-browser-stable"),
                  QStringLiteral("brave")},
                 true),
            // This browser is made for Windows only.
            make(Avg, "AVG", {}, false),
            system,
        };
    }();
    return browsers;
}

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

} // namespace

const Browser& browser(int number) {
    if (number < kFirst || number > kLast)
        number = System;
    return table()[std::size_t(number - kFirst)];
}

QString findProgram(int number, const QStringList& searchPaths) {
    for (const QString& command : browser(number).commands) {
        const QString found = QStandardPaths::findExecutable(command, searchPaths);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

QString unavailableHint(int number) {
    const Browser& b = browser(number);
    if (b.number == System)
        return QString();
    if (b.commands.isEmpty())
        return QStringLiteral("Den Browser „%1“ gibt es für Linux nicht.").arg(b.menuText);
    return QStringLiteral("„%1“ ist nicht installiert (kein Programm „%2“ im Suchpfad).")
        .arg(b.menuText, b.commands.join(QStringLiteral("“, „")));
}

int next(int number, const std::function<bool(int)>& available) {
    const int start = browser(number).number;
    for (int step = 1; step <= kLast; ++step) {
        const int candidate = (start - kFirst + step) % kLast + kFirst;
        if (candidate == System || available(candidate))
            return candidate;
    }
    return System;
}

std::optional<QString> checkedAddress(const QString& text, QString* error) {
    const QString t = text.trimmed();
    const auto refuse = [&](const QString& message) -> std::optional<QString> {
        setError(error, message);
        return std::nullopt;
    };
    const QString notOpenable =
        QStringLiteral(
            "„%1“ ist keine Adresse, die im Browser geöffnet werden kann (erlaubt sind Adressen mit "
            "http://, https://, mailto: und file://).")
            .arg(t.left(200));
    if (t.isEmpty())
        return refuse(QStringLiteral("Es ist keine Internet-Adresse angegeben."));
    for (QChar c : t)
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return refuse(notOpenable);

    // A bare host name with an optional port and path, as companies write their homepage.
    static const QRegularExpression bareHost(QStringLiteral(
        R"(^[\p{L}\p{N}]([\p{L}\p{N}-]*[\p{L}\p{N}])?(\.[\p{L}\p{N}]([\p{L}\p{N}-]*[\p{L}\p{N}])?)+(:\d{1,5})?([/?#].*)?$)"));
    static const QRegularExpression schemePrefix(QStringLiteral(R"(^([A-Za-z][A-Za-z0-9+.-]*):)"));
    QString candidate = t;
    const QRegularExpressionMatch scheme = schemePrefix.match(t);
    const QString name = scheme.hasMatch() ? scheme.captured(1).toLower() : QString();
    const bool known = name == QLatin1String("http") || name == QLatin1String("https") ||
                       name == QLatin1String("mailto") || name == QLatin1String("file");
    if (!known) {
        if (!bareHost.match(t).hasMatch())
            return refuse(notOpenable);
        candidate = QStringLiteral("http://") + t;
    }
    const QUrl url(candidate, QUrl::StrictMode);
    const QString s = url.scheme().toLower();
    bool valid = url.isValid();
    if (s == QLatin1String("http") || s == QLatin1String("https"))
        valid = valid && candidate.mid(s.size() + 1).startsWith(QLatin1String("//")) && !url.host().isEmpty();
    else if (s == QLatin1String("mailto"))
        valid = valid && url.path().contains(QLatin1Char('@'));
    else if (s == QLatin1String("file"))
        valid = valid && url.isLocalFile() && url.path().startsWith(QLatin1Char('/'));
    else
        valid = false;
    if (!valid)
        return refuse(notOpenable);
    return url.toString(QUrl::FullyEncoded);
}

QStringList arguments(int number, const QString& address) {
    if (browser(number).endOfOptions)
        return {QStringLiteral("--"), address};
    return {address};
}

} // namespace Browsers
