#include "accesstakeover.h"
#include "accesstakeoverdetail.h"

#include "operation.h"

#include "book.h"
#include "booklist.h"
#include "query.h"
#include "rawstatement.h"
#include "schema.h"
#include "sqlfunctions.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// mdbtools.h wraps glib in extern "C"; glib's C++ parts must come first.
#include <glib.h>
#include <mdbtools.h>

namespace AccessTakeOver {
namespace {

// Memo values are handed over through buffers of this size; a longer one is refused
// rather than cut.
constexpr size_t BindSize = 1 << 20;

quint32 le32(const QByteArray& b, int at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

double leDouble(const void* p) {
    double d;
    std::memcpy(&d, p, sizeof d);
    return d;
}

// The header of an Access file hides its settings behind a fixed RC4 key.
void decryptHeader(QByteArray& page, int from, int length) {
    static const quint8 key[4] = {0xc7, 0xda, 0x39, 0x6b};
    quint8 s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int k = 0, i = 0, j = 0; k < length && from + k < page.size(); ++k) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        page[from + k] = char(quint8(page[from + k]) ^ s[(s[i] + s[j]) & 0xff]);
    }
}

// Days since 30.12.1899 with the time of day as fraction; before that day the whole
// number is negative and the fraction still counts forward from midnight.
QString storedDateTime(double value) {
    if (!std::isfinite(value) || value < -700000 || value > 3000000)
        return QString();
    const double whole = std::trunc(value);
    qint64 ms = qRound64(std::fabs(value - whole) * 86400000.0);
    qint64 days = qint64(whole);
    // Access keeps seconds; a remainder from the binary fraction is rounded away.
    ms = (ms + 500) / 1000 * 1000;
    if (ms >= 86400000) {
        ms -= 86400000;
        days += value < 0 ? -1 : 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(days);
    return SqlFunctions::storeDateTime(QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms))));
}

// Currency is a count of ten-thousandths: turned into its decimal text first, so the stored
// number is the one nearest to exactly that amount.
double moneyValue(qint64 scaled) {
    const bool negative = scaled < 0;
    const quint64 abs = negative ? quint64(0) - quint64(scaled) : quint64(scaled);
    const QByteArray text = QByteArray(negative ? "-" : "") + QByteArray::number(abs / 10000) + '.' +
                            QByteArray::number(abs % 10000).rightJustified(4, '0');
    return text.toDouble();
}

// A single-precision number as the shortest decimal that reads back as the same single:
// 1.1 stays 1.1 and does not turn into 1.10000002384.
double singleValue(float f) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    return QByteArray(buf, int(res.ptr - buf)).toDouble();
}

struct Column {
    MdbColumn* col = nullptr;
    QString name;
    int type = 0;
    bool counter = false;
    QByteArray bound; // text, memo, binary objects: filled by libmdb
    int boundLength = 0;
};

struct SourceTable {
    QString name; // as the program spells it
    MdbCatalogEntry* entry = nullptr;
    MdbTableDef* def = nullptr;
    QList<Column> columns;
};

QString ddlType(const Column& c, int jetVersion) {
    switch (c.type) {
    case MDB_BOOL:
        return QStringLiteral("yesno");
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return c.counter ? QStringLiteral("Counter PRIMARY KEY") : QStringLiteral("long");
    case MDB_MONEY:
        return QStringLiteral("currency");
    case MDB_FLOAT:
    case MDB_DOUBLE:
        return QStringLiteral("float");
    case MDB_DATETIME:
        return QStringLiteral("datetime");
    case MDB_TEXT: {
        const int chars = jetVersion == 0 ? c.col->col_size : c.col->col_size / 2;
        return QStringLiteral("TEXT(%1)").arg(qMax(1, chars));
    }
    case MDB_OLE:
    case MDB_BINARY:
        return QStringLiteral("oleobject");
    default:
        return QStringLiteral("memo");
    }
}

bool boundColumn(int type) {
    switch (type) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_DATETIME:
    case MDB_BINARY:
        return false;
    default:
        return true;
    }
}

class Failure {
public:
    Failure(Problem p, QString text) : problem(p), message(std::move(text)) {}
    Problem problem;
    QString message;
};

struct MdbCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};

// Everything of one run: the open Access file, its tables and the book being written.
class Run {
public:
    Run(const QString& accessPath, const QString& target, const PasswordSettings& passwords,
        const Progress& progress)
        : m_path(accessPath), m_target(target), m_passwords(passwords), m_progress(progress) {}
    ~Run() {
        for (SourceTable& t : m_tables)
            if (t.def)
                mdb_free_tabledef(t.def);
    }

    void read(Result& r);
    void write(Result& r);
    const QString& temporary() const { return m_temporary; }

private:
    [[noreturn]] void damaged(const QString& why) const {
        throw Failure(
            Problem::Damaged,
            QStringLiteral("Die Access-Datei %1 ist beschädigt oder unvollständig (%2). Es wurde nichts "
                           "übernommen. Bitte die Datei in Access mit \"Komprimieren und reparieren\" "
                           "prüfen oder eine Sicherung verwenden.")
                .arg(quoted(m_path), why));
    }
    struct Row {
        bool deleted = false;
        bool cracked = false;
    };
    Row currentRow(const SourceTable& t, std::vector<MdbField>& fields);
    void openColumns(SourceTable& t);
    void copyTable(SourceTable& t, Book& book, TableCount& count);
    qint64 nextCounter(const SourceTable& t);

    QString m_path;
    QString m_target;
    QString m_temporary;
    const PasswordSettings& m_passwords;
    const Progress& m_progress;
    Header m_header;
    std::unique_ptr<MdbHandle, MdbCloser> m_mdb;
    QList<SourceTable> m_tables;
    qint64 m_total = 0;
    qint64 m_done = 0;
};

void Run::openColumns(SourceTable& t) {
    t.def = mdb_read_table(t.entry);
    if (!t.def || !mdb_read_columns(t.def))
        damaged(QStringLiteral("die Tabelle \"%1\" kann nicht gelesen werden").arg(t.name));
    static const QRegularExpression plainName(QStringLiteral(R"(^[\w ]{1,64}$)"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    for (guint i = 0; i < t.def->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t.def->columns, i));
        Column c;
        c.col = col;
        c.name = QString::fromUtf8(col->name);
        c.type = col->col_type;
        if (!plainName.match(c.name).hasMatch())
            damaged(QStringLiteral("die Tabelle \"%1\" hat eine Spalte ohne gültigen Namen").arg(t.name));
        // Every table of a book is numbered by a counter in its first column.
        c.counter = c.type == MDB_LONGINT && (col->is_long_auto || i == 0);
        t.columns << c;
    }
    for (int i = 0; i < t.columns.size(); ++i) {
        Column& c = t.columns[i];
        if (boundColumn(c.type)) {
            c.bound = QByteArray(qsizetype(BindSize), '\0');
            mdb_bind_column(t.def, i + 1, c.bound.data(), &c.boundLength);
        }
    }
    m_total += t.def->num_rows;
}

void Run::read(Result& r) {
    m_header = inspect(m_path);
    if (!m_header.access)
        throw Failure(Problem::NotAccess,
                      QStringLiteral("Die Datei %1 ist keine Access-Datei.").arg(quoted(m_path)));
    if (m_header.password)
        throw Failure(
            Problem::Password,
            QStringLiteral("Die Access-Datei %1 ist mit einem Kennwort geschützt. Bitte das Kennwort in "
                           "Access entfernen und die Datei dann erneut wählen. Es wurde nichts "
                           "übernommen.")
                .arg(quoted(m_path)));
    if (m_header.cutOff)
        damaged(QStringLiteral("die Datei endet mitten in einer Seite"));
    // Text of Jet 3 files is in the code page of the computer that wrote it; the header names it.
    if (m_header.jetVersion == 0)
        qputenv("MDB_JET3_CHARSET", m_header.codePage > 0 && m_header.codePage != 0xffff
                                        ? "CP" + QByteArray::number(m_header.codePage)
                                        : QByteArray("CP1252"));
    m_mdb.reset(mdb_open(QFile::encodeName(m_path).constData(), MDB_NOFLAGS));
    if (!m_mdb)
        damaged(QStringLiteral("der Inhalt kann nicht gelesen werden"));
    mdb_set_bind_size(m_mdb.get(), BindSize);
    mdb_set_boolean_fmt_numbers(m_mdb.get());
    if (!mdb_read_catalog(m_mdb.get(), MDB_TABLE))
        damaged(QStringLiteral("das Verzeichnis der Tabellen fehlt"));

    QHash<QString, MdbCatalogEntry*> found;
    for (guint i = 0; i < m_mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
            continue;
        const QString name = QString::fromUtf8(entry->object_name);
        bool known = false;
        for (const QString& t : bookTables())
            known = known || t.compare(name, Qt::CaseInsensitive) == 0;
        if (known)
            found.insert(name.toLower(), entry);
        else
            r.leftOut << name;
    }
    if (!found.contains(QStringLiteral("versioninfo")))
        throw Failure(
            Problem::NotABook,
            QStringLiteral("Die Access-Datei %1 ist kein Buch von Talerwerk2: ihr fehlt die Tabelle "
                           "\"Versioninfo\". Es wurde nichts übernommen.")
                .arg(quoted(m_path)));
    for (const QString& name : bookTables()) {
        if (MdbCatalogEntry* e = found.value(name.toLower())) {
            SourceTable t;
            t.name = name;
            t.entry = e;
            m_tables << t;
        }
    }
    for (SourceTable& t : m_tables)
        openColumns(t);

    // The version is the one of the highest number in Versioninfo.
    SourceTable& versions = m_tables.first();
    int idColumn = -1, versionColumn = -1;
    for (int i = 0; i < versions.columns.size(); ++i) {
        if (versions.columns.at(i).name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            idColumn = i;
        else if (versions.columns.at(i).name.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0)
            versionColumn = i;
    }
    if (idColumn < 0 || versionColumn < 0 || versions.columns.at(idColumn).type != MDB_LONGINT ||
        !boundColumn(versions.columns.at(versionColumn).type))
        throw Failure(
            Problem::NotABook,
            QStringLiteral("Die Access-Datei %1 ist kein Buch von Talerwerk2: die Tabelle \"Versioninfo\" "
                           "hat nicht die Spalten eines Buchs. Es wurde nichts übernommen.")
                .arg(quoted(m_path)));
    mdb_rewind_table(versions.def);
    qint64 highest = std::numeric_limits<qint64>::min();
    std::vector<MdbField> fields(MDB_MAX_COLS);
    while (mdb_fetch_row(versions.def)) {
        if (currentRow(versions, fields).deleted)
            continue;
        const MdbColumn* id = versions.columns.at(idColumn).col;
        if (id->cur_value_len < 4)
            continue;
        qint32 v;
        std::memcpy(&v, m_mdb->pg_buf + id->cur_value_start, 4);
        if (v > highest) {
            highest = v;
            const Column& c = versions.columns.at(versionColumn);
            r.version = QString::fromUtf8(c.bound.constData(), c.boundLength).trimmed();
        }
    }
    if (!BookSchema::knowsVersion(r.version))
        throw Failure(
            Problem::UnknownVersion,
            QStringLiteral("Das Buch %1 hat die Version \"%2\", die dieses Programm nicht übernehmen kann "
                           "(übernommen werden die Versionen 2.8 bis %3). Es wurde nichts übernommen.")
                .arg(quoted(m_path), r.version.isEmpty() ? QStringLiteral("?") : r.version,
                     BookSchema::currentVersion()));
}

qint64 Run::nextCounter(const SourceTable& t) {
    // The number the Access file would hand out next, from the table's definition page.
    if (mdb_read_pg(m_mdb.get(), t.entry->table_pg) <= 0)
        return 0;
    return mdb_get_int32(m_mdb->pg_buf, m_header.jetVersion == 0 ? 16 : 20);
}

Run::Row Run::currentRow(const SourceTable& t, std::vector<MdbField>& fields) {
    Row row;
    int start = 0;
    size_t length = 0;
    if (mdb_find_row(m_mdb.get(), int(t.def->cur_row) - 1, &start, &length) != 0)
        damaged(QStringLiteral("eine Zeile der Tabelle \"%1\" fehlt").arg(t.name));
    // libmdb hands out rows the file marks deleted as well; they are left out here.
    row.deleted = (start & 0x8000) != 0;
    // Whether a value is null or an empty text shows only in the row's null mask; a row
    // moved to another page is read through libmdb's values alone.
    if (!row.deleted && !(start & 0x4000))
        row.cracked = mdb_crack_row(t.def, start & 0x1fff, length, fields.data()) >= int(t.columns.size());
    return row;
}

void Run::copyTable(SourceTable& t, Book& book, TableCount& count) {
    QStringList defs, names, marks;
    int counterColumn = -1;
    for (int i = 0; i < t.columns.size(); ++i) {
        const Column& c = t.columns.at(i);
        if (c.counter && counterColumn < 0)
            counterColumn = i;
        Column shown = c;
        shown.counter = counterColumn == i;
        defs << QStringLiteral("[%1] %2").arg(c.name, ddlType(shown, m_header.jetVersion));
        names << QLatin1Char('"') + c.name + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    book.exec(QStringLiteral("Create TABLE %1 (%2)").arg(t.name, defs.join(QStringLiteral(", "))));
    const QByteArray insert = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                  .arg(t.name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                  .toUtf8();
    RawStatement st(book, insert.constData());
    sqlite3_stmt* s = st.get();
    MdbHandle* mdb = m_mdb.get();
    std::vector<MdbField> fields(MDB_MAX_COLS);
    qint64 maxKey = 0;

    mdb_rewind_table(t.def);
    while (mdb_fetch_row(t.def)) {
        const Row row = currentRow(t, fields);
        if (row.deleted)
            continue;
        ++count.read;
        for (int i = 0; i < t.columns.size(); ++i) {
            Column& c = t.columns[i];
            const int p = i + 1;
            const int len = c.col->cur_value_len;
            if (c.type == MDB_BOOL) {
                // The value of a yes/no column is its bit in the row's null mask (libmdb
                // gives a true value no length).
                const bool yes = row.cracked ? !fields[size_t(i)].is_null : len == 0;
                sqlite3_bind_int64(s, p, yes ? -1 : 0);
                continue;
            }
            if (row.cracked ? fields[size_t(i)].is_null : len == 0) {
                sqlite3_bind_null(s, p);
                continue;
            }
            const unsigned char* v = mdb->pg_buf + c.col->cur_value_start;
            if (c.col->cur_value_start < 0 || c.col->cur_value_start + len > int(sizeof mdb->pg_buf))
                damaged(QStringLiteral("ein Wert der Spalte \"%1\" liegt außerhalb der Seite").arg(c.name));
            auto need = [&](int bytes) {
                if (len < bytes)
                    damaged(QStringLiteral("ein Wert der Spalte \"%1\" ist zu kurz").arg(c.name));
            };
            switch (c.type) {
            case MDB_BYTE:
                need(1);
                sqlite3_bind_int64(s, p, v[0]);
                break;
            case MDB_INT: {
                need(2);
                qint16 x;
                std::memcpy(&x, v, 2);
                sqlite3_bind_int64(s, p, x);
                break;
            }
            case MDB_LONGINT: {
                need(4);
                qint32 x;
                std::memcpy(&x, v, 4);
                sqlite3_bind_int64(s, p, x);
                if (i == counterColumn)
                    maxKey = qMax<qint64>(maxKey, x);
                break;
            }
            case MDB_MONEY: {
                need(8);
                qint64 x;
                std::memcpy(&x, v, 8);
                sqlite3_bind_double(s, p, moneyValue(x));
                break;
            }
            case MDB_FLOAT: {
                need(4);
                float x;
                std::memcpy(&x, v, 4);
                sqlite3_bind_double(s, p, singleValue(x));
                break;
            }
            case MDB_DOUBLE:
                need(8);
                sqlite3_bind_double(s, p, leDouble(v));
                break;
            case MDB_DATETIME: {
                need(8);
                const QByteArray text = storedDateTime(leDouble(v)).toUtf8();
                if (text.isEmpty())
                    damaged(QStringLiteral("ein Datum der Spalte \"%1\" ist ungültig").arg(c.name));
                sqlite3_bind_text(s, p, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            case MDB_BINARY:
                sqlite3_bind_blob(s, p, v, len, SQLITE_TRANSIENT);
                break;
            case MDB_OLE: {
                size_t size = 0;
                void* data = mdb_ole_read_full(mdb, c.col, &size);
                if (!data && size > 0)
                    damaged(QStringLiteral("ein Wert der Spalte \"%1\" fehlt").arg(c.name));
                sqlite3_bind_blob64(s, p, data ? data : "", size, SQLITE_TRANSIENT);
                g_free(data);
                break;
            }
            default: {
                if (size_t(c.boundLength) >= BindSize - 1)
                    throw Failure(
                        Problem::WriteFailed,
                        QStringLiteral("Ein Text der Spalte \"%1\" in der Tabelle \"%2\" ist länger, als "
                                       "übernommen werden kann. Es wurde nichts übernommen.")
                            .arg(c.name, t.name));
                sqlite3_bind_text(s, p, c.bound.constData(), c.boundLength, SQLITE_TRANSIENT);
                break;
            }
            }
        }
        st.step();
        st.reset();
        count.written += sqlite3_changes(book.handle());
        if (m_progress && (++m_done % 500 == 0) && !m_progress(t.name, m_done, m_total))
            throw Failure(Problem::Cancelled,
                          QStringLiteral("Die Übernahme wurde abgebrochen. Es wurde nichts "
                                         "übernommen."));
    }
    if (count.read != qint64(t.def->num_rows))
        damaged(QStringLiteral("in der Tabelle \"%1\" wurden %2 von %3 Zeilen gefunden")
                    .arg(t.name)
                    .arg(count.read)
                    .arg(t.def->num_rows));
    if (counterColumn >= 0) {
        // Numbers of rows deleted at the end are not handed out again either.
        const qint64 next = nextCounter(t);
        const qint64 seq = next - 1 > maxKey && next - 1 < maxKey + 100000000 ? next - 1 : maxKey;
        Query del(book, QStringLiteral("delete from sqlite_sequence where name = :name"));
        del.bind(QStringLiteral("name"), t.name);
        del.exec();
        Query ins(book, QStringLiteral("insert into sqlite_sequence (name, seq) values (:name, :seq)"));
        ins.bind(QStringLiteral("name"), t.name);
        ins.bind(QStringLiteral("seq"), seq);
        ins.exec();
    }
}

void Run::write(Result& r) {
    m_temporary = m_target + QStringLiteral(".teil");
    QFile::remove(m_temporary);
    QFile::remove(m_temporary + QStringLiteral("-journal"));
    auto failed = [&](const QString& why) {
        return Failure(
            Problem::WriteFailed,
            QStringLiteral("Das neue Buch %1 kann nicht geschrieben werden: %2 Es wurde nichts übernommen.")
                .arg(quoted(m_target), why));
    };
    QString error;
    if (!Book::createEmpty(m_temporary, &error))
        throw failed(error);
    Book book;
    if (!book.open(m_temporary, &error))
        throw failed(error);
    UnjournalledWrites takingOver(book, UnjournalledWrites::Reason::AccessTakeover);
    if (m_progress && !m_progress(QString(), 0, m_total))
        throw Failure(Problem::Cancelled,
                      QStringLiteral("Die Übernahme wurde abgebrochen. Es wurde nichts übernommen."));
    try {
        Transaction tx(book);
        for (SourceTable& t : m_tables) {
            TableCount count;
            count.table = t.name;
            copyTable(t, book, count);
            r.tables << count;
        }
        // The views as the current schema has them; the upgrade steps that rebuild them
        // find them there.
        book.exec(BookSchema::abfrage2Sql());
        book.exec(BookSchema::kostenstellenabfrageSql());
        tx.commit();
    } catch (const DbError& e) {
        // A full disk as well as a value the new book refuses (a number twice).
        throw failed(e.message());
    }
    try {
        r.reached = BookSchema::upgradeQuietly(book, m_passwords);
        if (r.reached != BookSchema::currentVersion())
            throw DbError(QStringLiteral("Die Version %1 konnte nicht erreicht werden.")
                              .arg(BookSchema::currentVersion()));
        // Both views read every table they join: a file whose tables do not fit shows here.
        book.exec(QStringLiteral("select * from Abfrage2 where 0"));
        book.exec(QStringLiteral("select * from Kostenstellenabfrage where 0"));
    } catch (const DbError& e) {
        throw Failure(
            Problem::NotABook,
            QStringLiteral("Die Tabellen der Access-Datei %1 passen nicht zu einem Buch der Version %2: %3 "
                           "Es wurde nichts übernommen.")
                .arg(quoted(m_path), r.version, e.message()));
    }
    book.close();
    if (QFileInfo::exists(m_target) || !QFile::rename(m_temporary, m_target))
        throw failed(QStringLiteral("Die Datei kann nicht angelegt werden."));
}

} // namespace

const QStringList& bookTables() {
    static const QStringList tables = {QStringLiteral("Versioninfo"),
                                       QStringLiteral("Unterkat"),
                                       QStringLiteral("Hauptkat"),
                                       QStringLiteral("Registertabelle"),
                                       QStringLiteral("Kassenzetteltabelle"),
                                       QStringLiteral("Timertabelle"),
                                       QStringLiteral("Fav_Tabelle"),
                                       QStringLiteral("Mekzetteltabelle"),
                                       QStringLiteral("Kassenzettelpdf_Tabelle"),
                                       QStringLiteral("Fristen_TB"),
                                       QStringLiteral("Adressen_TB"),
                                       QStringLiteral("Event_Tabelle"),
                                       QStringLiteral("Kundennummer_TB"),
                                       QStringLiteral("Fremdstarttabelle"),
                                       QStringLiteral("Zahlungen_TB"),
                                       QStringLiteral("Zusatztabelle"),
                                       QStringLiteral("Ueberwachungstabelle"),
                                       QStringLiteral("TblLaden")};
    return tables;
}

namespace {

// The first free file name in dir of the form base.mdb, base_2.mdb, ...
QString freeName(const QDir& dir, const QString& base, const QString& avoid = QString()) {
    QString candidate = dir.filePath(base + QStringLiteral(".mdb"));
    for (int n = 2; QFileInfo::exists(candidate) || candidate == avoid; ++n)
        candidate = dir.filePath(base + QStringLiteral("_%1.mdb").arg(n));
    return candidate;
}

} // namespace

Placement plan(const QString& accessPath, bool renameAccess, const QString& bookFolder) {
    Placement p;
    const QFileInfo fi(QFileInfo(accessPath).absoluteFilePath());
    p.access = accessPath; // as "DB.txt" spells it
    const QString base = fi.completeBaseName();
    if (renameAccess) {
        p.renamedAccess = freeName(fi.dir(), base + QStringLiteral("_Access"));
        p.staging = freeName(fi.dir(), base + QStringLiteral("_Uebernahme"), p.renamedAccess);
        p.book = p.access;
    } else {
        const QDir folder(bookFolder);
        p.book = folder.filePath(fi.fileName());
        if (QFileInfo::exists(p.book) || QFileInfo(p.book).absoluteFilePath() == fi.absoluteFilePath())
            p.book = freeName(folder, base + QStringLiteral("_Talerwerk2"), fi.absoluteFilePath());
        p.staging = p.book;
    }
    return p;
}

bool settle(const Placement& p, const QString& bookListFile, QString* error) {
    auto fail = [&](const QString& why) {
        QFile::remove(p.staging);
        if (error)
            *error = why + QStringLiteral(" Es wurde nichts übernommen.");
        return false;
    };
    if (!p.renamedAccess.isEmpty()) {
        if (!QFile::rename(p.access, p.renamedAccess))
            return fail(QStringLiteral("Die Access-Datei %1 kann nicht in %2 umbenannt werden.")
                            .arg(quoted(p.access), quoted(p.renamedAccess)));
        if (!QFile::rename(p.staging, p.book)) {
            QFile::rename(p.renamedAccess, p.access);
            return fail(QStringLiteral("Das neue Buch kann nicht an die Stelle der Access-Datei %1 treten.")
                            .arg(quoted(p.access)));
        }
    }
    BookList list(bookListFile);
    QString why;
    if (!list.replacePath(p.access, p.book, &why)) {
        // The book is complete; only the list could not follow. Putting everything back
        // keeps list and files in step.
        if (!p.renamedAccess.isEmpty()) {
            QFile::rename(p.book, p.staging);
            QFile::rename(p.renamedAccess, p.access);
        }
        return fail(QStringLiteral("Die Liste der Datenbanken kann nicht geschrieben werden: %1").arg(why));
    }
    return true;
}

Header inspect(const QString& path) {
    Header h;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return h;
    QByteArray page = f.read(4096);
    if (page.size() < 0x98 || le32(page, 0) != 0x100)
        return h;
    const QByteArray format = page.mid(4, 15);
    if (format != "Standard Jet DB" && format != "Standard ACE DB")
        return h;
    h.access = true;
    h.jetVersion = int(le32(page, 0x14));
    const qint64 pageSize = h.jetVersion == 0 ? 2048 : 4096;
    h.cutOff = f.size() % pageSize != 0 || f.size() < 3 * pageSize;
    decryptHeader(page, 0x18, h.jetVersion == 0 ? 126 : 128);
    h.codePage = quint16(quint8(page[0x3c]) | (quint8(page[0x3d]) << 8));
    if (h.jetVersion == 0) {
        for (int i = 0; i < 20; ++i)
            h.password = h.password || page[0x42 + i] != 0;
    } else if (h.jetVersion == 1) {
        // Jet 4 masks the password with the whole days of the file's creation date.
        const auto days = qint32(leDouble(page.constData() + 0x72));
        quint8 mask[4];
        std::memcpy(mask, &days, 4);
        bool masked = false, plain = false;
        for (int i = 0; i < 40; ++i) {
            masked = masked || (quint8(page[0x42 + i]) ^ mask[i % 4]) != 0;
            plain = plain || page[0x42 + i] != 0;
        }
        h.password = masked && plain;
    }
    return h;
}

Result run(const QString& accessPath, const QString& target, const PasswordSettings& passwords,
           const Progress& progress) {
    Result r;
    Run work(accessPath, target, passwords, progress);
    try {
        if (QFileInfo::exists(target))
            throw Failure(
                Problem::WriteFailed,
                QStringLiteral("Das neue Buch %1 kann nicht angelegt werden: die Datei besteht bereits. Es "
                               "wurde nichts übernommen.")
                    .arg(quoted(target)));
        work.read(r);
        work.write(r);
    } catch (const Failure& f) {
        r.problem = f.problem;
        r.message = f.message;
        r.tables.clear();
        if (!work.temporary().isEmpty()) {
            QFile::remove(work.temporary());
            QFile::remove(work.temporary() + QStringLiteral("-journal"));
        }
    } catch (const DbError& e) {
        r.problem = Problem::WriteFailed;
        r.message =
            QStringLiteral("Das neue Buch %1 kann nicht geschrieben werden: %2 Es wurde nichts übernommen.")
                .arg(quoted(target), e.message());
        r.tables.clear();
        if (!work.temporary().isEmpty()) {
            QFile::remove(work.temporary());
            QFile::remove(work.temporary() + QStringLiteral("-journal"));
        }
    }
    return r;
}

} // namespace AccessTakeOver
