#include "notelinks.h"

#include <QRegularExpression>
#include <QUrl>

namespace NoteLinks {

namespace {

const QRegularExpression& pattern() {
    static const QRegularExpression re(
        QStringLiteral(R"((?:\b(?:https?://|mailto:)|\bwww\.)[^\s<>"]+|[\w.+-]+@[\w-]+(?:\.[\w-]+)+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Punctuation that ends a sentence belongs to the sentence, not to the address.
int trimmedLength(const QString& text, int start, int length) {
    static const QString trailing = QStringLiteral(".,;:!?)]}'");
    while (length > 0 && trailing.contains(text.at(start + length - 1)))
        --length;
    return length;
}

} // namespace

QVector<QPair<int, int>> find(const QString& text) {
    QVector<QPair<int, int>> found;
    auto it = pattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int start = int(m.capturedStart());
        const int length = trimmedLength(text, start, int(m.capturedLength()));
        if (length > 0)
            found.append({start, length});
    }
    return found;
}

QString at(const QString& text, int pos) {
    for (const auto& [start, length] : find(text))
        if (pos >= start && pos <= start + length)
            return text.mid(start, length);
    return QString();
}

QString openable(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.contains(QRegularExpression(QStringLiteral("\\s"))))
        return QString();
    if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return openable(QStringLiteral("http://") + t);
    static const QRegularExpression mail(QStringLiteral(R"(^[\w.+-]+@[\w-]+(?:\.[\w-]+)+$)"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    if (mail.match(t).hasMatch())
        return QStringLiteral("mailto:") + t;
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid())
        return QString();
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return url.toString();
    if (scheme == QLatin1String("mailto") && !url.path().isEmpty())
        return url.toString();
    return QString();
}

} // namespace NoteLinks
