/*
 * Keeps the known-books list as a flat list of lines: even indexes hold names and odd indexes hold
 * paths. The list is loaded and saved whole through TextFile, with CRLF line ends. add and
 * replacePath reload the file before changing it, while removePath edits the lines already in
 * memory. Lookups compare whole lines, except check, which matches any line containing the name.
 */
#include "booklist.h"

#include "app/textfile.h"

#include <QFileInfo>

BookList::BookList(const QString& file) : m_file(file) {}

bool BookList::load() {
    m_lines.clear();
    m_problems.clear();
    const TextFile::Lines file = TextFile::read(m_file);
    if (!file.ok) {
        m_problems << QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(m_file);
        return false;
    }
    int blank = 0;
    for (const QString& l : file.lines) {
        if (l.trimmed().isEmpty())
            ++blank;
        else
            m_lines << l;
    }
    if (blank > 0)
        m_problems << QStringLiteral("Leere Zeilen in der Liste der Datenbanken wurden übergangen.");
    // After blanks are dropped, an odd count means the last name has no path; e.g. 5 lines keep 4,
    // which is 2 books.
    if (m_lines.size() % 2 != 0) {
        m_problems << QStringLiteral(
                          "Der letzte Eintrag \"%1\" der Liste der Datenbanken hat keinen Pfad und wird "
                          "übergangen.")
                          .arg(m_lines.last());
        m_lines.removeLast();
    }
    return true;
}

bool BookList::save(QString* error) {
    QString reason;
    if (TextFile::write(m_file, m_lines, QStringLiteral("\r\n"), &reason))
        return true;
    if (error)
        *error = QStringLiteral("Die Liste der Datenbanken \"%1\" kann nicht geschrieben werden: %2")
                     .arg(m_file, reason);
    return false;
}

QStringList BookList::names() const {
    QStringList out;
    // Stepping by two from index 0 takes only name lines; i + 1 < size skips a name without a
    // path.
    for (int i = 0; i + 1 < m_lines.size(); i += 2)
        out << m_lines.at(i);
    return out;
}

QStringList BookList::paths() const {
    QStringList out;
    for (int i = 1; i < m_lines.size(); i += 2)
        out << m_lines.at(i);
    return out;
}

bool BookList::add(const QString& path, QString* error) {
    load();
    // The path may equal any line, name or path; any match counts as already listed and nothing is
    // written.
    if (m_lines.contains(path))
        return true;
    m_lines << QFileInfo(path).fileName() << path;
    return save(error);
}

bool BookList::check(const QString& name) const {
    if (name.isEmpty())
        return false;
    for (int i = 0; i < m_lines.size(); ++i) {
        // This is a substring match: "Taler" matches "Talerwerk.mdb". Only the first matching line
        // decides, even when that line is a path.
        if (m_lines.at(i).contains(name))
            return i + 1 < m_lines.size() && QFileInfo(m_lines.at(i + 1)).isFile();
    }
    return false;
}

QString BookList::pathOf(const QString& name) const {
    const int i = int(m_lines.indexOf(name));
    return i >= 0 && i + 1 < m_lines.size() ? m_lines.at(i + 1) : QString();
}

bool BookList::removePath(const QString& path, QString* error) {
    const int i = int(m_lines.indexOf(path));
    if (i < 0)
        return true;
    m_lines.removeAt(i);
    // A match at index 0 has no name line before it, so only that one line is removed.
    if (i > 0)
        m_lines.removeAt(i - 1);
    return save(error);
}

bool BookList::replacePath(const QString& oldPath, const QString& newPath, QString* error) {
    load();
    const int i = int(m_lines.indexOf(oldPath));
    // i < 1 also skips a match on the first line, which has no name line before it to rewrite.
    if (i < 1 || oldPath == newPath)
        return true;
    if (m_lines.contains(newPath)) {
        // The new path is listed already: the old pair goes.
        m_lines.removeAt(i);
        m_lines.removeAt(i - 1);
    } else {
        m_lines[i - 1] = QFileInfo(newPath).fileName();
        m_lines[i] = newPath;
    }
    return save(error);
}

QString BookList::cleanName(const QString& typed) {
    QString out;
    for (QChar c : typed) {
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
            out += c;
        else if (u == 0x00E4)
            out += QLatin1String("ae");
        else if (u == 0x00F6)
            out += QLatin1String("oe");
        else if (u == 0x00FC)
            out += QLatin1String("ue");
    }
    // E.g. "Mein Geld!" gives "MeinGeld"; capital umlauts and ß are dropped.
    return out.isEmpty() ? QStringLiteral("Talerwerk") : out;
}
