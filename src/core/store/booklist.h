#pragma once

#include <QString>
#include <QStringList>

// The list of known books, "DB.txt" in the program home: pairs of lines, the book's file
// name ("Talerwerk.mdb") and then its full path. Read and written whole; written
// atomically, so a crash never leaves half a list.
class BookList {
public:
    explicit BookList(const QString& file);

    // Reads the file; a missing file is an empty list. Blank lines are dropped, and a last
    // name without its path line is ignored (problems() tells about both).
    bool load();
    bool save(QString* error = nullptr);

    QStringList lines() const { return m_lines; }
    int lineCount() const { return int(m_lines.size()); }
    int bookCount() const { return int(m_lines.size() / 2); }
    QStringList names() const;
    QStringList paths() const;
    // Human-readable notes about what load() had to skip; empty when the file was sound.
    QStringList problems() const { return m_problems; }

    // writeDatenbanktoFile: appends name and path unless a line equals the path.
    bool add(const QString& path, QString* error = nullptr);
    // datenbankcheck: some line contains the name and the line after the first such line
    // names an existing file. An empty name is never found.
    bool check(const QString& name) const;
    // ReadDatenbankfromFile: the line after the first line equal to name, or empty.
    QString pathOf(const QString& name) const;
    // Removes the first line equal to path and the line before it; saves.
    bool removePath(const QString& path, QString* error = nullptr);

    // Lets the pair of oldPath name newPath instead (a book that took another's place);
    // unchanged when oldPath is not listed. Saves.
    bool replacePath(const QString& oldPath, const QString& newPath, QString* error = nullptr);

    QString file() const { return m_file; }

    // The file name of a new book from what the user typed: only A-Z, a-z and 0-9 remain,
    // ä/ö/ü become ae/oe/ue; empty gives "Talerwerk".
    static QString cleanName(const QString& typed);

private:
    QString m_file;
    QStringList m_lines;
    QStringList m_problems;
};
