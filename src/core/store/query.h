#pragma once

#include "app/money.h"
#include "book.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A statement on a book: SQL set line by line, parameters bound by name (":Version"),
// then executed or opened as a result set that moves first/next/last and gives its
// fields by name. Statements are written in the program's dialect (see JetSql).
// Failures throw DbError with the engine's message.
class Query {
public:
    explicit Query(Book& book) : m_book(&book) {}
    Query(Book& book, const QString& sql) : m_book(&book) { setSql(sql); }

    void setSql(const QString& sql);
    void clear();
    void add(const QString& line); // lines are joined with line breaks
    QString sql() const { return m_lines.join(QLatin1Char('\n')); }

    // QDate/QDateTime bind as ISO text, bool as -1/0, Money as a number.
    void bind(const QString& name, const QVariant& value);
    void bind(const QString& name, Money value) { bind(name, QVariant(value.toDouble())); }

    // Runs a statement that returns no rows; returns the number of rows changed.
    int exec();
    // Runs a select and keeps its rows; the cursor stands on the first row.
    void open();

    // Result set
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recordCount() const { return int(m_rows.size()); }
    bool eof() const { return m_pos >= m_rows.size() || m_rows.isEmpty(); }
    void first() { m_pos = 0; }
    void next() { ++m_pos; }
    void last() { m_pos = m_rows.isEmpty() ? 0 : m_rows.size() - 1; }
    int position() const { return int(m_pos); }
    QStringList fieldNames() const { return m_columns; }
    bool hasField(const QString& name) const;

    QVariant value(const QString& field) const;
    bool isNull(const QString& field) const;
    QString text(const QString& field) const;
    qint64 integer(const QString& field) const;
    bool boolean(const QString& field) const;
    QDate date(const QString& field) const;
    QDateTime dateTime(const QString& field) const;
    Money money(const QString& field) const;
    QVariant value(int column) const;

    qint64 lastInsertId() const { return m_lastInsertId; }

    // Shorthand: the first column of the first row of a select, or fallback.
    static QVariant scalar(Book& book, const QString& sql, const QVariantHash& params = {},
                           const QVariant& fallback = QVariant());

private:
    int column(const QString& field) const;

    Book* m_book;
    QStringList m_lines;
    QVector<QPair<QString, QVariant>> m_params;
    QStringList m_columns;
    QHash<QString, int> m_columnIndex; // lower-case name -> column
    QVector<QVector<QVariant>> m_rows;
    qsizetype m_pos = 0;
    qint64 m_lastInsertId = 0;
};
