/*
 * Keeps the transfer templates in memory and in a text file made of six-line blocks. load rebuilds
 * m_templates from whole blocks and keeps any trailing lines in m_leftover. append and remove
 * reload the file first, change the list and then call save. save writes every block followed by
 * the leftover lines, with CRLF line ends. ensureFile writes an empty list only when no file
 * exists yet.
 */
#include "bookingtemplates.h"

#include "app/textfile.h"

#include <QFile>

namespace {

// Trims, drops a case-insensitive ".mdb" ending and trims again, so " Privat.MDB " and "Privat"
// give the same key part "Privat".
QString withoutMdb(QString name) {
    name = name.trimmed();
    if (name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
        name.chop(4);
    return name.trimmed();
}

// A line break inside one field would shift every following block by a line, so append refuses any
// field that holds one.
bool hasLineBreak(const QString& s) {
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

} // namespace

BookingTemplates::BookingTemplates(const QString& file) : m_file(file) {}

QString BookingTemplates::key(const QString& sourceBook, const QString& targetBook) {
    return withoutMdb(sourceBook) + QLatin1Char('-') + withoutMdb(targetBook);
}

bool BookingTemplates::ensureFile(QString* error) {
    if (QFile::exists(m_file))
        return true;
    // save writes whatever the members hold, so clearing them first makes the new file empty
    // instead of repeating earlier loaded blocks.
    m_templates.clear();
    m_leftover.clear();
    return save(error);
}

bool BookingTemplates::load(QString* error) {
    m_templates.clear();
    m_leftover.clear();
    const TextFile::Lines file = TextFile::read(m_file);
    if (!file.ok) {
        if (error)
            *error = QStringLiteral("Die Vorlagen \"%1\" können nicht gelesen werden: %2")
                         .arg(m_file, file.reason);
        return false;
    }
    const QStringList& lines = file.lines;
    int i = 0;
    for (; i + 6 <= lines.size(); i += 6)
        m_templates.append({lines.at(i), lines.at(i + 1), lines.at(i + 2), lines.at(i + 3), lines.at(i + 4),
                            lines.at(i + 5)});
    m_leftover = lines.mid(i);
    return true;
}

QStringList BookingTemplates::names(const QString& key) const {
    QStringList out;
    for (const Template& t : m_templates)
        if (t.key == key)
            out << t.name;
    return out;
}

const BookingTemplates::Template* BookingTemplates::find(const QString& key, const QString& name) const {
    for (const Template& t : m_templates)
        if (t.key == key && t.name == name)
            return &t;
    return nullptr;
}

bool BookingTemplates::append(const Template& t, QString* error) {
    for (const QString& s : {t.key, t.name, t.sourceMain, t.sourceSub, t.targetMain, t.targetSub}) {
        if (hasLineBreak(s)) {
            if (error)
                *error = QStringLiteral("Der Name der Vorlage darf keinen Zeilenumbruch enthalten.");
            return false;
        }
    }
    // Reloading just before appending keeps blocks written by another instance since the last
    // load. A failed read returns before save, so a file that cannot be read is never overwritten.
    if (!load(error))
        return false;
    m_templates.append(t);
    return save(error);
}

bool BookingTemplates::remove(const QString& key, const QString& name, QString* error) {
    if (!load(error))
        return false;
    // Only the first match is removed; later templates with the same key and name stay. When
    // nothing matches, nothing is written and the result is true.
    for (qsizetype i = 0; i < m_templates.size(); ++i) {
        if (m_templates.at(i).key == key && m_templates.at(i).name == name) {
            m_templates.removeAt(i);
            return save(error);
        }
    }
    return true;
}

bool BookingTemplates::save(QString* error) {
    QStringList lines;
    for (const Template& t : std::as_const(m_templates))
        lines << t.key << t.name << t.sourceMain << t.sourceSub << t.targetMain << t.targetSub;
    // Leftover lines always follow the blocks, so a cut-short tail stays at the end of the file
    // across saves.
    lines << m_leftover;
    QString reason;
    if (TextFile::write(m_file, lines, QStringLiteral("\r\n"), &reason))
        return true;
    if (error)
        *error =
            QStringLiteral("Die Vorlagen \"%1\" können nicht geschrieben werden: %2").arg(m_file, reason);
    return false;
}
