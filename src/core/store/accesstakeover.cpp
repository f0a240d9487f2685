#include "accesstakeover.h"
#include "accesstakeoverdetail.h"
#include "accesstakeovervalues.h"
#include "booktables.h"

#include "operation.h"

#include "book.h"
#include "query.h"
#include "rawstatement.h"
#include "schema.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace AccessTakeOver {
namespace {

quint32 le32(const QByteArray& b, int at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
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

QString cutOffReason() {
    return QStringLiteral("die Datei endet mitten in einer Seite");
}

struct SourceTable {
    QString name; // as the program spells it
    MdbCatalogEntry* entry = nullptr;
    MdbTableDef* def = nullptr;
    QList<Column> columns;
};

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
    Run(const QString& accessPath, const QString& target, const QString& shownBook,
        const PasswordSettings& passwords, const Progress& progress)
        : m_path(accessPath), m_target(target), m_shownBook(shownBook.isEmpty() ? target : shownBook),
          m_passwords(passwords), m_progress(progress) {}
    ~Run() {
        for (SourceTable& t : m_tables)
            if (t.def)
                mdb_free_tabledef(t.def);
    }

    void read(Result& r);
    void write(Result& r);
    // Removes what write() has written so far.
    void discardWritten() { m_book.discard(); }

private:
    [[noreturn]] void damaged(const QString& why) const {
        throw Failure(Problem::Damaged, damagedText(m_path, why));
    }
    [[noreturn]] void cancelled() const {
        throw Failure(Problem::Cancelled,
                      QStringLiteral("Die Übernahme wurde abgebrochen. Es wurde nichts übernommen."));
    }
    struct Row {
        bool deleted = false;
        bool cracked = false;
    };
    // reading the Access file
    void openFile();
    void checkPagesInFile(MdbTableDef* def, const QString& whose) const;
    void findTables(Result& r);
    void openColumns(SourceTable& t);
    void readVersion(Result& r);
    Row currentRow(const SourceTable& t, std::vector<MdbField>& fields);
    QString text(const SourceTable& t, int column, const Row& row, const std::vector<MdbField>& fields);
    qint64 nextCounter(const SourceTable& t);
    // writing the new book
    void copyTable(SourceTable& t, Book& book, TableCount& count);
    int createTable(const SourceTable& t, Book& book);
    std::optional<qint64> bindRow(const SourceTable& t, const Row& row, const std::vector<MdbField>& fields,
                                  sqlite3_stmt* s, int counterColumn);
    void keepCounter(const SourceTable& t, Book& book, qint64 maxKey);

    QString m_path;
    QString m_target;
    QString m_shownBook; // the new book as messages name it
    TemporaryBook m_book;
    const PasswordSettings& m_passwords;
    const Progress& m_progress;
    Header m_header;
    qint64 m_pages = 0; // pages the file holds
    std::unique_ptr<MdbHandle, MdbCloser> m_mdb;
    QList<SourceTable> m_tables;
    qint64 m_total = 0;
    qint64 m_done = 0;
};

void Run::read(Result& r) {
    openFile();
    findTables(r);
    for (SourceTable& t : m_tables)
        openColumns(t);
    readVersion(r);
    if (!BookSchema::knowsVersion(r.version))
        throw Failure(
            Problem::UnknownVersion,
            QStringLiteral("Das Buch %1 hat die Version \"%2\", die dieses Programm nicht übernehmen kann "
                           "(übernommen werden die Versionen 2.8 bis %3). Es wurde nichts übernommen.")
                .arg(quoted(m_path), r.version.isEmpty() ? QStringLiteral("?") : r.version,
                     BookSchema::currentVersion()));
}

// The file's header, then libmdb's view of it down to the list of tables.
void Run::openFile() {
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
        damaged(cutOffReason());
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
    m_pages = QFileInfo(m_path).size() / m_mdb->fmt->pg_size;
    // The catalog of tables (on page 2) lists every table; a file cut off after a whole
    // page loses some of it without a word from libmdb.
    MdbCatalogEntry catalog{};
    catalog.mdb = m_mdb.get();
    catalog.object_type = MDB_TABLE;
    catalog.table_pg = 2;
    MdbTableDef* catalogTable = mdb_read_table(&catalog);
    if (!catalogTable)
        damaged(QStringLiteral("das Verzeichnis der Tabellen fehlt"));
    try {
        checkPagesInFile(catalogTable, QStringLiteral("des Verzeichnisses der Tabellen"));
    } catch (...) {
        mdb_free_tabledef(catalogTable);
        throw;
    }
    mdb_free_tabledef(catalogTable);
    if (!mdb_read_catalog(m_mdb.get(), MDB_TABLE))
        damaged(QStringLiteral("das Verzeichnis der Tabellen fehlt"));
}

// Every page the table's usage map names must be in the file: a file cut at the end of a
// page has the size of a whole one and shows its loss only here. whose names the table.
void Run::checkPagesInFile(MdbTableDef* def, const QString& whose) const {
    if (!def->usage_map || def->map_sz < 1)
        return;
    gint32 page = 0;
    for (qint64 n = 0; n <= m_pages; ++n) {
        page = mdb_map_find_next(m_mdb.get(), def->usage_map, guint(def->map_sz), guint32(page));
        if (page <= 0)
            return;
        if (page >= m_pages)
            damaged(QStringLiteral("die Datei ist abgeschnitten, ihr fehlen Seiten %1").arg(whose));
    }
}

// The tables of a book the file holds, in the order a new book creates them; the others
// are named in r.leftOut.
void Run::findTables(Result& r) {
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
}

void Run::openColumns(SourceTable& t) {
    t.def = mdb_read_table(t.entry);
    if (!t.def || !mdb_read_columns(t.def))
        damaged(QStringLiteral("die Tabelle \"%1\" kann nicht gelesen werden").arg(t.name));
    checkPagesInFile(t.def, QStringLiteral("der Tabelle \"%1\"").arg(t.name));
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

// The version is the one of the highest number in Versioninfo.
void Run::readVersion(Result& r) {
    SourceTable& versions = m_tables.first();
    int idColumn = -1, versionColumn = -1;
    for (int i = 0; i < versions.columns.size(); ++i) {
        if (versions.columns.at(i).name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            idColumn = i;
        else if (versions.columns.at(i).name.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0)
            versionColumn = i;
    }
    if (idColumn < 0 || versionColumn < 0 || versions.columns.at(idColumn).type != MDB_LONGINT ||
        !textColumn(versions.columns.at(versionColumn).type))
        throw Failure(
            Problem::NotABook,
            QStringLiteral("Die Access-Datei %1 ist kein Buch von Talerwerk2: die Tabelle \"Versioninfo\" "
                           "hat nicht die Spalten eines Buchs. Es wurde nichts übernommen.")
                .arg(quoted(m_path)));
    mdb_rewind_table(versions.def);
    qint64 highest = std::numeric_limits<qint64>::min();
    std::vector<MdbField> fields(MDB_MAX_COLS);
    while (mdb_fetch_row(versions.def)) {
        const Row row = currentRow(versions, fields);
        if (row.deleted)
            continue;
        const MdbColumn* id = versions.columns.at(idColumn).col;
        if (id->cur_value_len < 4)
            continue;
        qint32 v;
        std::memcpy(&v, m_mdb->pg_buf + id->cur_value_start, 4);
        if (v > highest) {
            highest = v;
            r.version = text(versions, versionColumn, row, fields).trimmed();
        }
    }
}

QString Run::text(const SourceTable& t, int column, const Row& row, const std::vector<MdbField>& fields) {
    ValueFault fault = ValueFault::None;
    const Column& c = t.columns.at(column);
    const QString value = textValue(m_mdb.get(), c, row.cracked ? &fields[size_t(column)] : nullptr, &fault);
    if (fault != ValueFault::None && fault != ValueFault::TooLong)
        damaged(damageOf(fault, c.name));
    return value;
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

// The column that becomes the table's key: the one the book's tables are keyed by, else the
// first counter; -1 when there is none.
int keyColumn(const SourceTable& t) {
    if (const BookTable* known = BookTables::find(t.name); known && known->key.size() == 1)
        for (int i = 0; i < t.columns.size(); ++i) {
            const Column& c = t.columns.at(i);
            if (c.name.compare(known->key.first(), Qt::CaseInsensitive) == 0 &&
                (c.type == MDB_LONGINT || c.type == MDB_INT || c.type == MDB_BYTE))
                return i;
        }
    for (int i = 0; i < t.columns.size(); ++i)
        if (t.columns.at(i).counter)
            return i;
    return -1;
}

// Creates the table as the Access file defines it, keyed as the book's table is; gives the
// key column. A table without one is refused: the journal follows rows by their key and would
// record nothing of it.
int Run::createTable(const SourceTable& t, Book& book) {
    QStringList defs;
    const int counterColumn = keyColumn(t);
    if (counterColumn < 0) {
        const BookTable* known = BookTables::find(t.name);
        throw Failure(
            Problem::NotABook,
            QStringLiteral("Die Tabelle \"%1\" der Access-Datei %2 hat keine Schlüsselspalte%3. Ohne "
                           "sie ließen sich ihre Änderungen nicht im Änderungsprotokoll festhalten. Es "
                           "wurde nichts übernommen.")
                .arg(t.name, quoted(m_path),
                     known ? QStringLiteral(" \"%1\"").arg(known->key.join(QStringLiteral(", ")))
                           : QString()));
    }
    for (int i = 0; i < t.columns.size(); ++i) {
        const Column& c = t.columns.at(i);
        Column shown = c;
        shown.counter = counterColumn == i;
        defs << QStringLiteral("[%1] %2").arg(c.name, ddlType(shown, m_header.jetVersion));
    }
    book.exec(QStringLiteral("Create TABLE %1 (%2)").arg(t.name, defs.join(QStringLiteral(", "))));
    return counterColumn;
}

QByteArray insertStatement(const SourceTable& t) {
    QStringList names, marks;
    for (const Column& c : t.columns) {
        names << QLatin1Char('"') + c.name + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
        .arg(t.name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
        .toUtf8();
}

void Run::copyTable(SourceTable& t, Book& book, TableCount& count) {
    const int counterColumn = createTable(t, book);
    RawStatement st(book, insertStatement(t).constData());
    std::vector<MdbField> fields(MDB_MAX_COLS);
    qint64 maxKey = 0;

    mdb_rewind_table(t.def);
    while (mdb_fetch_row(t.def)) {
        const Row row = currentRow(t, fields);
        if (row.deleted)
            continue;
        ++count.read;
        const std::optional<qint64> key = bindRow(t, row, fields, st.get(), counterColumn);
        if (key)
            maxKey = qMax(maxKey, *key);
        try {
            st.step();
        } catch (const DbError&) {
            // A number twice in a counter column: the file's own key is broken.
            if (key && sqlite3_extended_errcode(book.handle()) == SQLITE_CONSTRAINT_PRIMARYKEY)
                damaged(QStringLiteral("die Nummer %1 steht in der Tabelle \"%2\" zweimal")
                            .arg(*key)
                            .arg(t.name));
            throw;
        }
        st.reset();
        count.written += sqlite3_changes(book.handle());
        if (m_progress && (++m_done % 500 == 0) && !m_progress(t.name, m_done, m_total))
            cancelled();
    }
    if (count.read != qint64(t.def->num_rows))
        damaged(QStringLiteral("in der Tabelle \"%1\" wurden %2 von %3 Zeilen gefunden")
                    .arg(t.name)
                    .arg(count.read)
                    .arg(t.def->num_rows));
    if (counterColumn >= 0)
        keepCounter(t, book, maxKey);
}

// The values of the row libmdb fetched last, bound to the insert statement s; gives the
// number of the counter column.
std::optional<qint64> Run::bindRow(const SourceTable& t, const Row& row, const std::vector<MdbField>& fields,
                                   sqlite3_stmt* s, int counterColumn) {
    std::optional<qint64> key;
    for (int i = 0; i < t.columns.size(); ++i) {
        const Column& c = t.columns.at(i);
        const BoundValue v = bindValue(s, i + 1, m_mdb.get(), c, row.cracked ? &fields[size_t(i)] : nullptr);
        if (v.fault == ValueFault::TooLong)
            throw Failure(Problem::WriteFailed,
                          QStringLiteral("Ein Text der Spalte \"%1\" in der Tabelle \"%2\" ist länger, als "
                                         "übernommen werden kann. Es wurde nichts übernommen.")
                              .arg(c.name, t.name));
        if (v.fault != ValueFault::None)
            damaged(damageOf(v.fault, c.name));
        if (i == counterColumn)
            key = v.number;
    }
    return key;
}

// Numbers of rows deleted at the end are not handed out again either.
void Run::keepCounter(const SourceTable& t, Book& book, qint64 maxKey) {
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

// Bookings the file keeps for categories (or companies, cost centres, intervals) it no
// longer has are taken over as they are, but no list of the program shows them.
void countUnlisted(Book& book, Result& r) {
    r.withoutCategory =
        Query::scalar(book, QStringLiteral("select count(*) from Zahlungen_TB z where not exists (select 1 "
                                           "from Hauptkat h where h.KategorieNr = z.Kat_id) or not exists "
                                           "(select 1 from Unterkat u where u.Nr = z.Unterkat_id)"))
            .toLongLong();
    r.unlisted = Query::scalar(book, QStringLiteral("select (select count(*) from Zahlungen_TB) - (select "
                                                    "count(*) from Abfrage2)"))
                     .toLongLong();
}

void Run::write(Result& r) {
    m_book.begin(m_target);
    auto failed = [&](const QString& why) {
        return Failure(
            Problem::WriteFailed,
            QStringLiteral("Das neue Buch %1 kann nicht geschrieben werden: %2 Es wurde nichts übernommen.")
                .arg(quoted(m_shownBook), why));
    };
    QString error;
    if (!Book::createEmpty(m_book.path(), &error))
        throw failed(error);
    Book book;
    if (!book.open(m_book.path(), &error))
        throw failed(error);
    UnjournalledWrites takingOver(book, UnjournalledWrites::Reason::AccessTakeover);
    if (m_progress && !m_progress(QString(), 0, m_total))
        cancelled();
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
        book.exec(BookSchema::bookingsViewSql());
        book.exec(BookSchema::costCentresViewSql());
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
        countUnlisted(book, r);
    } catch (const DbError& e) {
        throw Failure(
            Problem::NotABook,
            QStringLiteral("Die Tabellen der Access-Datei %1 passen nicht zu einem Buch der Version %2: %3 "
                           "Es wurde nichts übernommen.")
                .arg(quoted(m_path), r.version, e.message()));
    }
    book.close();
    if (!m_book.finish())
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

Header inspect(const QString& path) {
    Header h;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return h;
    QByteArray page = f.read(4096);
    const QByteArray format = page.mid(4, 15);
    if (format != "Standard Jet DB" && format != "Standard ACE DB")
        return h;
    // What names itself an Access file is one, if perhaps a damaged one: too short for its
    // header means cut off.
    h.access = true;
    if (page.size() < 0x98) {
        h.cutOff = true;
        return h;
    }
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

Result checkHeader(const QString& accessPath) {
    Result r;
    if (inspect(accessPath).cutOff) {
        r.problem = Problem::Damaged;
        r.message = damagedText(accessPath, cutOffReason());
    }
    return r;
}

Result run(const QString& accessPath, const QString& target, const PasswordSettings& passwords,
           const Progress& progress, const QString& shownBook) {
    Result r;
    const QString shown = shownBook.isEmpty() ? target : shownBook;
    Run work(accessPath, target, shown, passwords, progress);
    try {
        if (QFileInfo::exists(target))
            throw Failure(
                Problem::WriteFailed,
                QStringLiteral("Das neue Buch %1 kann nicht angelegt werden: die Datei besteht bereits. Es "
                               "wurde nichts übernommen.")
                    .arg(quoted(shown)));
        work.read(r);
        work.write(r);
    } catch (const Failure& f) {
        r.problem = f.problem;
        r.message = f.message;
        r.tables.clear();
        work.discardWritten();
    } catch (const DbError& e) {
        r.problem = Problem::WriteFailed;
        r.message =
            QStringLiteral("Das neue Buch %1 kann nicht geschrieben werden: %2 Es wurde nichts übernommen.")
                .arg(quoted(shown), e.message());
        r.tables.clear();
        work.discardWritten();
    }
    return r;
}

} // namespace AccessTakeOver
