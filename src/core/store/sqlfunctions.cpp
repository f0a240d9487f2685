#include "sqlfunctions.h"

#include "jetsql.h"

#include <sqlite3.h>

namespace {

QDate dateArgument(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return QDate();
    const auto* txt = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return SqlFunctions::parseStoredDateTime(QString::fromUtf8(txt)).date();
}

template <int Part> void datePart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1) {
        sqlite3_result_null(ctx);
        return;
    }
    const QDate d = dateArgument(argv[0]);
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, Part == 0 ? d.year() : Part == 1 ? d.month() : d.day());
}

int germanCollation(void*, int len1, const void* s1, int len2, const void* s2) {
    const QString a = QString::fromUtf8(static_cast<const char*>(s1), len1);
    const QString b = QString::fromUtf8(static_cast<const char*>(s2), len2);
    return JetSql::germanSortKey(a).compare(JetSql::germanSortKey(b));
}

} // namespace

namespace SqlFunctions {

bool registerAll(sqlite3* db) {
    if (!db)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    bool ok =
        sqlite3_create_function(db, "Year", 1, flags, nullptr, &datePart<0>, nullptr, nullptr) == SQLITE_OK;
    ok = ok &&
         sqlite3_create_function(db, "Month", 1, flags, nullptr, &datePart<1>, nullptr, nullptr) == SQLITE_OK;
    ok = ok &&
         sqlite3_create_function(db, "Day", 1, flags, nullptr, &datePart<2>, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_create_collation(db, "GERMAN", SQLITE_UTF8, nullptr, &germanCollation) == SQLITE_OK;
    return ok;
}

QDateTime parseStoredDateTime(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return QDateTime();
    if (text.size() >= 10 && text.at(4) == QLatin1Char('-')) {
        const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            return QDateTime();
        QTime t(0, 0);
        if (text.size() >= 19)
            t = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
        else if (text.size() >= 16)
            t = QTime::fromString(text.mid(11, 5), QStringLiteral("HH:mm"));
        return QDateTime(d, t.isValid() ? t : QTime(0, 0));
    }
    const QString datePart = text.section(QLatin1Char(' '), 0, 0);
    const QDate d = QDate::fromString(datePart, QStringLiteral("d.M.yyyy"));
    if (!d.isValid())
        return QDateTime();
    QTime t = QTime::fromString(text.section(QLatin1Char(' '), 1, 1), QStringLiteral("H:mm:ss"));
    return QDateTime(d, t.isValid() ? t : QTime(0, 0));
}

QString storeDate(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString storeDateTime(const QDateTime& dt) {
    if (!dt.isValid())
        return QString();
    if (dt.time() == QTime(0, 0))
        return storeDate(dt.date());
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace SqlFunctions
