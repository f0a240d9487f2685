#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The transfer templates, "buchungsliste.txt" in the program home: blocks of six lines
// (key "source-target", name, source main, source sub, target main, target sub). The
// file is replaced atomically on every change. A file whose last block is cut short is
// read as far as its blocks are whole; the leftover lines are kept at the end untouched.
class BookingTemplates {
public:
    struct Template {
        QString key;
        QString name;
        QString sourceMain, sourceSub;
        QString targetMain, targetSub;
        bool operator==(const Template&) const = default;
    };

    explicit BookingTemplates(const QString& file);

    // "Privat-Geschaeft": both book names trimmed and without ".mdb".
    static QString key(const QString& sourceBook, const QString& targetBook);

    // Creates an empty file when there is none (false with error when that fails).
    bool ensureFile(QString* error = nullptr);
    // Reads the file; a missing file is an empty list.
    bool load(QString* error = nullptr);

    QList<Template> all() const { return m_templates; }
    // Names of the templates of one book pair, in file order.
    QStringList names(const QString& key) const;
    // The first template of the pair with that name.
    const Template* find(const QString& key, const QString& name) const;
    // Lines after the last whole block (a damaged file); kept as they are.
    QStringList leftover() const { return m_leftover; }

    // Appends one block and writes the file (reading it first, so changes made meanwhile
    // by another window are kept). Names and categories may not hold line breaks.
    bool append(const Template& t, QString* error = nullptr);
    // Removes exactly the six lines of the first template of the pair with that name.
    bool remove(const QString& key, const QString& name, QString* error = nullptr);

    QString file() const { return m_file; }

private:
    bool save(QString* error);

    QString m_file;
    QList<Template> m_templates;
    QStringList m_leftover;
};
