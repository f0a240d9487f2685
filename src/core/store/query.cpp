#include "query.h"

#include "engineerror.h"
#include "jetsql.h"
#include "sqlfunctions.h"
#include "sqltokens.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

QVariant toStored(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? -1 : 0;
    case QMetaType::QDate:
        return v.toDate().isValid() ? QVariant(SqlFunctions::storeDate(v.toDate()))
                                    : QVariant(QMetaType(QMetaType::QString));
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? QVariant(SqlFunctions::storeDateTime(v.toDateTime()))
                                        : QVariant(QMetaType(QMetaType::QString));
    default:
        return v;
    }
}

// Replaces every ":name" outside quotes by a positional "?" and lists the values in the
// order they occur, so a parameter may stand in a statement more than once.
QString expandParameters(const QString& sql, const QVector<QPair<QString, QVariant>>& params,
                         QVariantList& values) {
    QString out;
    out.reserve(sql.size());
    for (const SqlTokens::Token& t : SqlTokens::tokenize(sql)) {
        if (t.kind != SqlTokens::Kind::Parameter) {
            out += t.text;
            continue;
        }
        const auto p = std::find_if(params.cbegin(), params.cend(), [&](const auto& param) {
            return t.text.compare(param.first, Qt::CaseInsensitive) == 0;
        });
        if (p == params.cend())
            throw DbError(QStringLiteral("Der Parameter %1 hat keinen Wert.").arg(t.text));
        values << p->second;
        out += QLatin1Char('?');
    }
    return out;
}

} // namespace

void Query::setSql(const QString& sql) {
    clear();
    m_lines << sql;
}

void Query::clear() {
    m_lines.clear();
    m_params.clear();
    m_columns.clear();
    m_columnIndex.clear();
    m_rows.clear();
    m_pos = 0;
}

void Query::add(const QString& line) {
    m_lines << line;
}

void Query::bind(const QString& name, const QVariant& value) {
    const QString key = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    for (auto& p : m_params) {
        if (p.first.compare(key, Qt::CaseInsensitive) == 0) {
            p.second = toStored(value);
            return;
        }
    }
    m_params.append({key, toStored(value)});
}

int Query::exec() {
    if (!m_book->isOpen())
        throw DbError(QStringLiteral("Es ist keine Datenbank geöffnet."));
    const QStringList statements = JetSql::translate(sql());
    const bool wrap = statements.size() > 1 && !m_book->inTransaction();
    if (wrap)
        m_book->begin();
    int affected = 0;
    for (const QString& s : statements) {
        QSqlQuery q(m_book->database());
        QVariantList values;
        QString positional;
        try {
            positional = expandParameters(s, m_params, values);
        } catch (const DbError&) {
            if (wrap)
                m_book->rollback();
            throw;
        }
        if (!q.prepare(positional)) {
            const QString why = EngineError::german(q.lastError());
            if (wrap)
                m_book->rollback();
            throw DbError(why);
        }
        for (const QVariant& v : std::as_const(values))
            q.addBindValue(v);
        if (!q.exec()) {
            const QString why = EngineError::german(q.lastError());
            if (wrap)
                m_book->rollback();
            throw DbError(why);
        }
        affected += std::max(0, q.numRowsAffected());
        m_lastInsertId = q.lastInsertId().toLongLong();
    }
    if (wrap)
        m_book->commit();
    return affected;
}

void Query::open() {
    if (!m_book->isOpen())
        throw DbError(QStringLiteral("Es ist keine Datenbank geöffnet."));
    const QStringList statements = JetSql::translate(sql());
    m_columns.clear();
    m_columnIndex.clear();
    m_rows.clear();
    m_pos = 0;
    QSqlQuery q(m_book->database());
    q.setForwardOnly(true);
    QVariantList values;
    const QString positional = expandParameters(statements.value(0), m_params, values);
    if (!q.prepare(positional))
        throw DbError(EngineError::german(q.lastError()));
    for (const QVariant& v : std::as_const(values))
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(EngineError::german(q.lastError()));
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        m_columns << rec.fieldName(i);
        const QString lower = rec.fieldName(i).toLower();
        if (!m_columnIndex.contains(lower))
            m_columnIndex.insert(lower, i);
    }
    const int n = rec.count();
    while (q.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = q.value(i);
        m_rows.append(std::move(row));
    }
}

int Query::column(const QString& field) const {
    auto it = m_columnIndex.constFind(field.toLower());
    if (it != m_columnIndex.constEnd())
        return *it;
    // "Zahlungen_TB.Infos" may also be asked for as "[Zahlungen_TB].Infos".
    QString plain = field;
    plain.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    it = m_columnIndex.constFind(plain.toLower());
    if (it != m_columnIndex.constEnd())
        return *it;
    throw DbError(QStringLiteral("Feld \"%1\" nicht gefunden.").arg(field));
}

bool Query::hasField(const QString& field) const {
    return m_columnIndex.contains(field.toLower());
}

QVariant Query::value(int col) const {
    if (eof() || col < 0 || col >= m_columns.size())
        return QVariant();
    return m_rows.at(m_pos).at(col);
}

QVariant Query::value(const QString& field) const {
    return value(column(field));
}

bool Query::isNull(const QString& field) const {
    return value(field).isNull();
}

QString Query::text(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double) {
        // Numbers read as text the way the desktop shows them: German decimal comma.
        QString s = QString::number(v.toDouble(), 'g', 15);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    return v.toString();
}

qint64 Query::integer(const QString& field) const {
    const QVariant v = value(field);
    return v.isNull() ? 0 : v.toLongLong();
}

bool Query::boolean(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return !(s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("false"));
    }
    return v.toLongLong() != 0;
}

QDate Query::date(const QString& field) const {
    return dateTime(field).date();
}

QDateTime Query::dateTime(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull())
        return QDateTime();
    return SqlFunctions::parseStoredDateTime(v.toString());
}

Money Query::money(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull())
        return Money();
    if (v.typeId() == QMetaType::QString) {
        if (auto m = Money::parse(v.toString()))
            return *m;
        return Money::fromDouble(v.toString().toDouble());
    }
    return Money::fromDouble(v.toDouble());
}

QVariant Query::scalar(Book& book, const QString& sql, const QVariantHash& params, const QVariant& fallback) {
    Query q(book, sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    if (q.isEmpty())
        return fallback;
    return q.value(0);
}
