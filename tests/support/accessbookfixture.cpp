/*
 * Builds table definitions and rows that imitate a version 4.3 or 2.8 book and writes them through
 * a Jet4::Writer. tables() turns the compact column specs into Jet4 columns and, for a 2.8 book,
 * drops the tables and columns listed as later additions. It then fills each table with rows from
 * fill() and awkward(), which cycles through edge values for each type. write() chains tables(),
 * writer() and the writer's own write call. storedValue() maps a value handed to the writer onto
 * the plain form it is compared against: a qlonglong, double, string, byte array or stored date.
 */
#include "accessbookfixture.h"

#include "store/sqlfunctions.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

namespace AccessBookFixture {
namespace {

using Jet4::Column;
using Jet4::Table;
using Jet4::Type;

// The tables of a 4.3 book. C counter, Tn text of n characters, M memo, B yes/no, L long,
// F float (double), D datetime, O binary object.
const char* kTables[][2] = {
    {"Versioninfo", "ID C, Version T10"},
    {"Unterkat", "Nr C, KategorieNr L, Unterkategorie T50"},
    {"Hauptkat", "KategorieNr C, Hauptkategorie T50, geoeffnet B, eingeblendet B, Reihenfolge L"},
    {"Registertabelle", "Nr C, Registername T200"},
    {"Kassenzetteltabelle", "Nr C, Kassenzettelname T200"},
    {"Timertabelle", "Nr C, Termin D, vorabwarnzeit L, aktiv B, Grund T250"},
    {"Fav_Tabelle", "ID C, Favorit T100, isteinnahme B, Reihenfolge L"},
    {"Mekzetteltabelle",
     "ID C, Blattname T100, Zettel M, Reihenfolge L, Kostenstelle_ID L, Farbe L, Merkzettel O"},
    {"Kassenzettelpdf_Tabelle", "ID C, Kassenzettelpfad T255, ID_Nr L, ID_Fest_Nr L, Sortierung L"},
    {"Fristen_TB", "FristenNr C, Zahlungsweise T50"},
    {"Adressen_TB",
     "AdressenNr C, Firma T50, Ansprechpartner T50, Postleitzahl T10, Ort T50, Strasse T40, "
     "Adresszusatz T30, Telefon T30, MobilesTelefon T30, Faxnummer T30, EmailAdresse T50, Bank "
     "T50, Bankleitzahl T20, Kontonummer T20, Oeffnungszeiten M, Anmerkungen M, Internet T250, "
     "Pwort T100, Benutzername T100"},
    {"Event_Tabelle",
     "ID C, Termin D, erinnern B, Timervorlauf L, Event T255, Event_kurz T4, Tag L, Monat L, "
     "Jahr L, Farbe L, S_Farbe L, Eventnr L, multi B, multistartende B, Favorit B"},
    {"Kundennummer_TB",
     "KundenNr C, Adressen_id L, Kundennummer T100, Beschreibung T255, Einnahmen B, Infos M, Vertragsbeginn "
     "D, "
     "Vertragsende D, Ersterzahltag D, Timerdatum D, endlos B, hauptkat_id L, unterkat_id L, Frist_id L, "
     "inaktiv B, steuerrelevant B, Ordnung L, Register_ID L, Dokumentname T200, ueberwachen B, "
     "fruehstkuendigung D, Laufzeittxt T200, kuendigmonat L, kuendigjahr L, Merkzettel_ID L"},
    {"Fremdstarttabelle", "ID C, Pr_Name T50, Pr_Pfad T255, Reihenfolge L"},
    {"Zahlungen_TB",
     "Nr C, Zahlungsdatum D, Zahlungsbetrag F, Einnahme B, Kassenbon B, Fristen_id L, Kat_id L, "
     "Unterkat_id L, Adressen_id L, Kundennummer_id L, Infos M, Ohnewertung B, abgleich B, "
     "Karte B"},
    {"Zusatztabelle",
     "Nr C, Bargeldsumme T20, nochhaben T20, Nochhabenname T50, infokopfzeile T200, bankzugang "
     "T250, bankuser T50, bankhilfe T20, simpel B, passwort T50, letzteauswahl L, zuletztgenutzt "
     "D, Merklist M, iban T30, bic T30, Vertragsdatenpfad T255, adminpw T100, extra B, "
     "Auswertungsjahr L, letzter_autoeintrag T10, startjahr T4"},
    {"Ueberwachungstabelle", "ID C, UeNr L, hK_nr L, uk_nr L"},
    {"TblLaden", "ID C, Laden T100, Ordnung L, Links T50, Rechts T50"},
};

// What the upgrade chain adds after 2.8, so a 2.8 book lacks it.
const QStringList kLaterTables = {QStringLiteral("Kassenzettelpdf_Tabelle"),
                                  QStringLiteral("Ueberwachungstabelle"), QStringLiteral("Fremdstarttabelle"),
                                  QStringLiteral("Event_Tabelle")};
// Entries have the form Table.Column and are matched against the same joined form built in
// tables().
const QStringList kLaterColumns = {
    QStringLiteral("Kundennummer_TB.Merkzettel_ID"), QStringLiteral("Mekzetteltabelle.Kostenstelle_ID"),
    QStringLiteral("Mekzetteltabelle.Farbe"),        QStringLiteral("Mekzetteltabelle.Merkzettel"),
    QStringLiteral("Zusatztabelle.adminpw"),         QStringLiteral("Zusatztabelle.extra"),
    QStringLiteral("Zusatztabelle.Auswertungsjahr"), QStringLiteral("Zusatztabelle.letzter_autoeintrag"),
    QStringLiteral("Zusatztabelle.startjahr"),       QStringLiteral("Adressen_TB.Pwort"),
    QStringLiteral("Adressen_TB.Benutzername"),      QStringLiteral("Hauptkat.geoeffnet"),
    QStringLiteral("Hauptkat.eingeblendet"),         QStringLiteral("Hauptkat.Reihenfolge")};

// A spec is "Name Code". The first letter of the code picks the type, and for T the rest is the
// length, so "Firma T50" becomes Text of length 50. C yields a Long marked as a counter, and any
// unknown letter also falls back to Long.
Column column(const QString& spec) {
    const QString name = spec.section(QLatin1Char(' '), 0, 0);
    const QString type = spec.section(QLatin1Char(' '), 1, 1);
    Column c;
    c.name = name;
    switch (type.at(0).toLatin1()) {
    case 'C':
        c.type = Type::Long;
        c.counter = true;
        break;
    case 'T':
        c.type = Type::Text;
        c.length = type.mid(1).toInt();
        break;
    case 'M':
        c.type = Type::Memo;
        break;
    case 'B':
        c.type = Type::Bool;
        break;
    case 'F':
        c.type = Type::Double;
        break;
    case 'D':
        c.type = Type::DateTime;
        break;
    case 'O':
        c.type = Type::Ole;
        break;
    default:
        c.type = Type::Long;
        break;
    }
    return c;
}

// Repeats a line of non-ASCII words ending in CRLF until the text is at least chars long, then
// cuts it to exactly chars. The memo can therefore end mid-word or between CR and LF.
QString bigMemo(int chars) {
    QString s;
    const QString words = QStringLiteral("Größe Übung Ärger Öl € ß und so weiter, ");
    while (s.size() < chars)
        s += words + QStringLiteral("\r\n");
    return s.left(chars);
}

// Every seventh byte, at indexes 0, 7 and 14, is zero. Each other byte is i*37 cut to 8 bits: i=1
// gives 37 and i=8 gives 296 & 0xff = 40.
QByteArray bytes(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(i % 7 == 0 ? 0 : (i * 37) & 0xff);
    return b;
}

// An awkward value of a type; k picks one of the cases.
QVariant awkward(const Column& c, int k) {
    // k cycles through six cases, or four for binary types. fill() passes r + c, so neighbouring
    // columns of one row get different cases.
    switch (c.type) {
    case Type::Bool:
        return k % 2 == 0;
    case Type::Long: {
        // The smallest 32-bit value is written as -2147483647 - 1 because 2147483648 does not fit
        // an int literal.
        static const qint64 v[] = {0, -2147483647 - 1, 2147483647, 42, -1, 16777215};
        return v[k % 6];
    }
    case Type::Double: {
        static const double v[] = {0.1, -12.34, 123456789.125, 0.0, -0.005, 1e-9};
        return v[k % 6];
    }
    case Type::Money: {
        // Money values are given as strings so their four decimals stay exact.
        static const char* v[] = {"-1234.5678", "0.0001", "92233720368.5477", "19.99", "0", "-0.01"};
        return QString::fromLatin1(v[k % 6]);
    }
    case Type::DateTime:
        // Two values lie on or just before 1899-12-30, one far before it, one on a leap day and
        // one in the future. The last case is null.
        switch (k % 6) {
        case 0:
            return QDateTime(QDate(1899, 12, 29), QTime(6, 0));
        case 1:
            return QDate(1850, 6, 1);
        case 2:
            return QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59));
        case 3:
            return QDate(1899, 12, 30);
        case 4:
            return QDateTime(QDate(2027, 1, 15), QTime(12, 0));
        default:
            return QVariant();
        }
    case Type::Text: {
        QString s;
        switch (k % 6) {
        case 0:
            s = QStringLiteral("Größe");
            break;
        case 1:
            s = QStringLiteral("Müller & Söhne – 5 €");
            break;
        case 2:
            // Case 2 gives an empty string, while case 3 gives a null variant, so the two are
            // written differently.
            s = QLatin1String(""); // empty, not null
            break;
        case 3:
            return QVariant();
        case 4:
            // This string has exactly c.length characters and ends in a non-ASCII letter, so
            // left() keeps all of it.
            s = QString(c.length - 1, QLatin1Char('x')) + QStringLiteral("ä"); // full width
            break;
        default:
            s = QStringLiteral("Straße 1");
            break;
        }
        // left() cuts every text case to the column length, so "Müller & Söhne – 5 €" becomes its
        // first 10 characters in a T10 column.
        return s.left(c.length);
    }
    case Type::Memo:
        switch (k % 6) {
        case 0:
            // Memo values range from 5000 characters down to empty and null, some of them with
            // CRLF breaks.
            return bigMemo(5000); // over two pages
        case 1:
            return bigMemo(1500); // one page of its own
        case 2:
            return QString(QLatin1String(""));
        case 3:
            return QVariant();
        case 4:
            return QStringLiteral("Kurz: Öl & Gas\r\nzweite Zeile");
        default:
            return bigMemo(300);
        }
    case Type::Ole:
    case Type::Binary:
        switch (k % 4) {
        case 0:
            return bytes(9000);
        case 1:
            // The explicit size keeps the embedded NUL and the bytes after it.
            return QByteArray("\0\x01\xff", 3);
        case 2:
            return QVariant();
        default:
            return bytes(3000);
        }
    default:
        return QVariant();
    }
}

// Six rows numbered with gaps (1, 2, 3, 5, 8, 9); the third and the last are deleted, so
// the file's counter stands at 10 above the highest number left.
void fill(Table& t, int rows) {
    for (int r = 0; r < rows; ++r) {
        Jet4::Row row;
        // r = 0, 1, 2 gives keys 1, 2, 3. r = 3 gives 5, and r + 4 gives 8 and 9 for r = 4 and 5.
        const int key = r < 3 ? r + 1 : r == 3 ? 5 : r + 4;
        for (int c = 0; c < t.columns.size(); ++c)
            row << (t.columns.at(c).counter ? QVariant(key) : awkward(t.columns.at(c), r + c));
        t.rows << row;
    }
    if (rows >= 6) {
        // Tables with fewer than six rows, such as Zusatztabelle, get no deletions.
        t.deleted << 2 << 5;
    }
}

} // namespace

QList<Table> tables(const QString& version, int extraBookings) {
    // Any version other than exactly "2.8" gives the full 4.3 layout.
    const bool old = version == QLatin1String("2.8");
    QList<Table> out;
    for (const auto& spec : kTables) {
        Table t;
        t.name = QString::fromLatin1(spec[0]);
        if (old && kLaterTables.contains(t.name))
            continue;
        for (const QString& c : QString::fromLatin1(spec[1]).split(QStringLiteral(", "))) {
            Column col = column(c);
            if (old && kLaterColumns.contains(t.name + QLatin1Char('.') + col.name))
                continue;
            // In a 2.8 book the payment amount is a Money column instead of a double.
            if (old && col.name == QLatin1String("Zahlungsbetrag"))
                col.type = Type::Money;
            t.columns << col;
        }
        // The Versioninfo rows are set explicitly as ID and version pairs, out of order.
        if (t.name == QLatin1String("Versioninfo")) {
            // The highest number names the version, wherever its row lies in the file.
            if (old)
                t.rows = {{2, QStringLiteral("2.8")}, {1, QStringLiteral("2.7")}};
            else
                t.rows = {{3, QStringLiteral("4.3")}, {1, QStringLiteral("4.1")}, {2, QStringLiteral("4.2")}};
        } else if (t.name == QLatin1String("Zusatztabelle")) {
            // Zusatztabelle gets a single row with key 1.
            fill(t, 1);
        } else {
            fill(t, 6);
        }
        // Extra bookings take keys from 10 upward, after fill's highest key of 9. Only every tenth
        // booking gets a memo, and the dates advance one day per row, wrapping after 4000 days.
        if (t.name == QLatin1String("Zahlungen_TB")) {
            for (int i = 0; i < extraBookings; ++i) {
                Jet4::Row row;
                for (int c = 0; c < t.columns.size(); ++c) {
                    const Column& col = t.columns.at(c);
                    if (col.counter)
                        row << 10 + i;
                    else if (col.type == Type::Memo)
                        row << (i % 10 == 0 ? QVariant(QStringLiteral("Einkauf Nr. %1 – Größe L").arg(i))
                                            : QVariant());
                    else if (col.type == Type::DateTime)
                        row << QDate(2015, 1, 1).addDays(i % 4000);
                    else
                        row << awkward(col, i + c);
                }
                t.rows << row;
            }
        }
        out << t;
    }
    return out;
}

// Tables are added to the writer in list order.
Jet4::Writer writer(const QList<Table>& tables) {
    Jet4::Writer w;
    for (const Table& t : tables)
        w.addTable(t);
    return w;
}

QString write(const QString& path, const QString& version, int extraBookings) {
    Jet4::Writer w = writer(tables(version, extraBookings));
    // Text compression is turned on for every version except 2.8.
    w.setCompressText(version != QLatin1String("2.8"));
    w.write(path);
    return path;
}

// Bool is handled before the null check, so a null Bool becomes 0 and true becomes -1. A Money
// string such as "-1234.5678" becomes the double -1234.5678. A QDate is widened to its start of
// day before storeDateTime, and Ole and Binary values become byte arrays.
QVariant storedValue(Type type, const QVariant& written) {
    if (type == Type::Bool)
        return qlonglong(written.toBool() ? -1 : 0);
    if (!written.isValid() || written.isNull())
        return QVariant();
    switch (type) {
    case Type::Byte:
    case Type::Int:
    case Type::Long:
        return qlonglong(written.toLongLong());
    case Type::Money:
        return written.toString().toDouble();
    case Type::Float:
    case Type::Double:
        return written.toDouble();
    case Type::DateTime:
        return SqlFunctions::storeDateTime(
            written.typeId() == QMetaType::QDate ? written.toDate().startOfDay() : written.toDateTime());
    case Type::Text:
    case Type::Memo:
        return written.toString();
    default:
        return written.toByteArray();
    }
}

} // namespace AccessBookFixture
