#pragma once

#include <QString>
#include <QStringList>

// A settings file of sections and key=value lines, read and written by our own rules:
// keys match trimmed and without regard to case, values are taken verbatim (blanks,
// backslashes and commas included), every line we do not touch stays as it was, and
// the file is replaced atomically when saved.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString& path) { load(path); }

    // Reads the file (UTF-8, or Windows-1252 when it is not valid UTF-8). A missing file
    // is an empty one. Returns false only when an existing file cannot be read.
    bool load(const QString& path);
    // Writes to the path it was loaded from; false with the reason in error().
    bool save();

    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback = QString()) const;
    int intValue(const QString& section, const QString& key, int fallback) const;
    bool boolValue(const QString& section, const QString& key, bool fallback) const;

    // Replaces the value of an existing key in place, else appends the key to its section
    // (a new section is appended at the end). The key is written as given.
    void setValue(const QString& section, const QString& key, const QString& value);
    void setInt(const QString& section, const QString& key, int value);
    void setBool(const QString& section, const QString& key, bool value);

    // The file held lines of unreadable characters (control characters, NUL bytes); they
    // were dropped, so saving writes only what could be read.
    bool damaged() const { return m_damaged; }

    QString path() const { return m_path; }
    QString error() const { return m_error; }
    QStringList lines() const { return m_lines; }

private:
    int findKey(const QString& section, const QString& key) const;
    int sectionEnd(const QString& section) const; // -1 when the section does not exist

    QString m_path;
    QString m_error;
    QStringList m_lines;
    bool m_crlf = false;
    bool m_damaged = false;
};
