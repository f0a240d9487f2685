#include "inifile.h"

#include "textfile.h"

namespace {

bool isSectionLine(const QString& trimmed, QString* name) {
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
        if (name)
            *name = trimmed.mid(1, trimmed.size() - 2).trimmed();
        return true;
    }
    return false;
}

bool isComment(const QString& trimmed) {
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// A settings line never holds control characters; binary noise or NUL bytes do.
bool isDamagedLine(const QString& line) {
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u == 0x7F || u == 0xFFFD)
            return true;
    }
    return false;
}

} // namespace

bool IniFile::load(const QString& path) {
    m_path = path;
    m_error.clear();
    const TextFile::Lines file = TextFile::read(path);
    m_lines.clear();
    m_damaged = false;
    for (const QString& l : file.lines) {
        if (isDamagedLine(l))
            m_damaged = true;
        else
            m_lines << l;
    }
    m_crlf = file.crlf;
    if (!file.ok) {
        m_error = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(path);
        return false;
    }
    return true;
}

bool IniFile::save() {
    QString reason;
    if (!TextFile::write(m_path, m_lines, m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"), &reason)) {
        m_error = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(m_path, reason);
        return false;
    }
    return true;
}

int IniFile::findKey(const QString& section, const QString& key) const {
    const QString wantKey = key.trimmed();
    const QString wantSection = section.trimmed();
    bool inSection = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString t = m_lines.at(i).trimmed();
        QString name;
        if (isSectionLine(t, &name)) {
            inSection = name.compare(wantSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || t.isEmpty() || isComment(t))
            continue;
        const int eq = t.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue; // malformed: skipped
        if (t.left(eq).trimmed().compare(wantKey, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(const QString& section) const {
    int end = -1;
    bool inSection = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString t = m_lines.at(i).trimmed();
        QString name;
        if (isSectionLine(t, &name)) {
            if (inSection)
                return end;
            inSection = name.compare(section.trimmed(), Qt::CaseInsensitive) == 0;
            if (inSection)
                end = i + 1;
            continue;
        }
        if (inSection && !t.isEmpty())
            end = i + 1;
    }
    return end;
}

bool IniFile::contains(const QString& section, const QString& key) const {
    return findKey(section, key) >= 0;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    const int i = findKey(section, key);
    if (i < 0)
        return fallback;
    const QString& line = m_lines.at(i);
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

int IniFile::intValue(const QString& section, const QString& key, int fallback) const {
    bool ok = false;
    const int v = value(section, key).toInt(&ok);
    return ok ? v : fallback;
}

bool IniFile::boolValue(const QString& section, const QString& key, bool fallback) const {
    bool ok = false;
    const long long v = value(section, key).toLongLong(&ok);
    return ok ? v != 0 : fallback;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const int i = findKey(section, key);
    if (i >= 0) {
        const QString& old = m_lines.at(i);
        m_lines[i] = old.left(old.indexOf(QLatin1Char('=')) + 1) + clean;
        return;
    }
    const QString line = key + QLatin1Char('=') + clean;
    const int end = sectionEnd(section);
    if (end >= 0) {
        m_lines.insert(end, line);
        return;
    }
    if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
        m_lines.append(QString());
    m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
    m_lines.append(line);
}

void IniFile::setInt(const QString& section, const QString& key, int value) {
    setValue(section, key, QString::number(value));
}

void IniFile::setBool(const QString& section, const QString& key, bool value) {
    setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
