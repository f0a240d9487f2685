/*
 * Reads a savings list, a text of database paths each followed by an optional main and
 * sub-category, plus a cash line and a reconcile line. It sums the bookings of each listed
 * category up to a date, adds the cash and reports the result. parse classifies lines and keeps
 * their original line numbers, so faultLine can later point at the line behind a problem. compute
 * opens each distinct book once, read-only, and calls sumItem per item; Total then gives the field
 * text, the hint and whether everything was complete. save writes the list back with the cash and
 * reconcile lines appended, and editableLines strips them for editing.
 */
#include "savings.h"

#include "app/notavailable.h"
#include "app/textfile.h"
#include "bookings/countedbookings.h"
#include "store/book.h"
#include "store/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <memory>

namespace Savings {

namespace {

const QString kCash = QStringLiteral("Bargeld:");
const QString kReconcile = QStringLiteral("Nur Abgleich");

enum class LineKind { Path, Cash, Reconcile, Other };

// The order of tests matters: any line containing "mdb" counts as a path, even if it also contains
// "Bargeld:" or "Nur Abgleich".
LineKind kindOf(const QString& line) {
    if (line.contains(QLatin1String("mdb")))
        return LineKind::Path;
    if (line.contains(kCash))
        return LineKind::Cash;
    if (line.contains(kReconcile))
        return LineKind::Reconcile;
    return LineKind::Other;
}

QString quoted(const QString& text) {
    return QStringLiteral("„%1“").arg(text);
}

QString bookName(const QString& path) {
    return QFileInfo(path).fileName();
}

// The bookings of one item in a book that is open for reading.
ItemSum sumItem(Book& book, const Item& item, bool reconciledOnly, const QDate& upTo) {
    ItemSum out;
    out.item = item;
    try {
        qint64 main = 0;
        qint64 sub = 0;
        if (!item.main.isEmpty()) {
            Query q(book, QStringLiteral("select * from Hauptkat where Hauptkategorie = :Hauptkategorie"));
            q.bind(QStringLiteral("Hauptkategorie"), item.main);
            q.open();
            // A renamed or deleted category must not silently sum another one.
            if (q.isEmpty()) {
                out.status = Status::MainNotFound;
                out.problem = QStringLiteral("Hauptkategorie %1 in %2 nicht gefunden")
                                  .arg(quoted(item.main), bookName(item.path));
                return out;
            }
            main = q.integer(QStringLiteral("KategorieNr"));
        }
        if (!item.sub.isEmpty()) {
            Query q(book, QStringLiteral("select * from Unterkat where Unterkategorie = :Unterkategorie and "
                                         "Kategorienr = :Kategorienr"));
            q.bind(QStringLiteral("Unterkategorie"), item.sub);
            q.bind(QStringLiteral("Kategorienr"), main);
            q.open();
            if (q.isEmpty()) {
                out.status = Status::SubNotFound;
                out.problem = QStringLiteral("Unterkategorie %1 von %2 in %3 nicht gefunden")
                                  .arg(quoted(item.sub), quoted(item.main), bookName(item.path));
                return out;
            }
            sub = q.integer(QStringLiteral("Nr"));
        }
        // Bookings without a date count too; Bis is the day after upTo, so bookings on upTo itself
        // are included.
        QString sql = QStringLiteral("SELECT Zahlungsbetrag FROM ") + Bookings::countedBookings(book) +
                      QStringLiteral(" where (Zahlungsdatum < :Bis or Zahlungsdatum is null)");
        if (reconciledOnly)
            sql += QStringLiteral(" and abgleich");
        if (!item.main.isEmpty())
            sql += QStringLiteral(" and Kat_id = :Kat_id");
        if (!item.sub.isEmpty())
            sql += QStringLiteral(" and Unterkat_id = :Unterkat_id");
        Query q(book, sql);
        // For example, upTo March 31 binds April 1, and the condition < April 1 takes all of March
        // 31.
        q.bind(QStringLiteral("Bis"), upTo.addDays(1));
        if (!item.main.isEmpty())
            q.bind(QStringLiteral("Kat_id"), main);
        if (!item.sub.isEmpty())
            q.bind(QStringLiteral("Unterkat_id"), sub);
        q.open();
        for (q.first(); !q.eof(); q.next())
            out.sum += q.money(QStringLiteral("Zahlungsbetrag"));
    } catch (const DbError& e) {
        // The sum is reset so that a failure in the middle of reading adds nothing partial.
        out.sum = Money();
        out.status = Status::BookUnreadable;
        out.problem =
            QStringLiteral("%1 kann nicht gelesen werden: %2").arg(bookName(item.path), e.message());
    }
    return out;
}

} // namespace

// For example, "Haushalt.mdb" with configuration 2 gives "Sparliste_Haushalt_Nr2.txt" in the
// savings folder; names of four characters or fewer are kept whole.
QString listFile(const QString& savingsFolder, const QString& bookFileName, int configuration) {
    // The book's name without its last four characters (".mdb").
    const QString name = bookFileName.size() > 4 ? bookFileName.left(bookFileName.size() - 4) : bookFileName;
    return QDir(savingsFolder)
        .filePath(QStringLiteral("Sparliste_%1_Nr%2.txt").arg(name).arg(configuration));
}

List parse(const QStringList& lines) {
    List list;
    struct Line {
        int index;
        QString text;
        LineKind kind;
    };
    QList<Line> content;
    // Blank lines are dropped, but each kept line remembers its index in the input, so warnings
    // and fault lines refer to the file as written.
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines.at(i).trimmed();
        if (!t.isEmpty())
            content.append({i, t, kindOf(t)});
    }
    QList<bool> used(content.size(), false);
    for (qsizetype k = 0; k < content.size(); ++k) {
        const Line& l = content.at(k);
        switch (l.kind) {
        case LineKind::Reconcile:
            // The last such line decides.
            list.hasReconcileLine = true;
            // Only text containing "Nur Abgleich: wahr" turns it on; any other reconcile line
            // means all bookings.
            list.reconciledOnly = l.text.contains(QLatin1String("Nur Abgleich: wahr"));
            used[k] = true;
            break;
        case LineKind::Cash: {
            list.hasCashLine = true;
            // Takes at most 26 characters after "Bargeld:", trimmed; compute parses them as the
            // amount.
            const qsizetype at = l.text.indexOf(kCash) + kCash.size();
            list.cashText = l.text.mid(at, 26).trimmed();
            used[k] = true;
            break;
        }
        case LineKind::Path: {
            // A path takes up to two following lines as its categories; a list that ends
            // early is read as far as it goes.
            Item item;
            item.path = l.text;
            item.pathLine = l.index;
            used[k] = true;
            // Only the next non-blank lines count as categories, and only while they are of kind
            // Other; a following path, cash or reconcile line ends the item.
            if (k + 1 < content.size() && content.at(k + 1).kind == LineKind::Other) {
                item.main = content.at(k + 1).text;
                item.mainLine = content.at(k + 1).index;
                used[k + 1] = true;
                if (k + 2 < content.size() && content.at(k + 2).kind == LineKind::Other) {
                    item.sub = content.at(k + 2).text;
                    item.subLine = content.at(k + 2).index;
                    used[k + 2] = true;
                }
            }
            list.items.append(item);
            break;
        }
        // An Other line not taken by a path stays unused and is reported below.
        case LineKind::Other:
            break;
        }
    }
    for (qsizetype k = 0; k < content.size(); ++k)
        if (!used.at(k))
            list.unusedLines << content.at(k).index;
    // Warnings number lines from 1, while unusedLines keeps 0-based indexes.
    for (qsizetype k = 0; k < content.size(); ++k)
        if (!used.at(k))
            list.warnings << QStringLiteral("Zeile %1 gehört zu keiner Datenbank und wird übergangen: %2")
                                 .arg(content.at(k).index + 1)
                                 .arg(quoted(content.at(k).text));
    // The missing-line warnings appear only for a list with items, so an empty list gives none.
    if (!list.items.isEmpty() && !list.hasCashLine)
        list.warnings
            << QStringLiteral("Die Zeile %1 fehlt, es wird kein Bargeld addiert.").arg(quoted(kCash));
    if (!list.items.isEmpty() && !list.hasReconcileLine)
        list.warnings << QStringLiteral("Die Zeile %1 fehlt, es zählen alle Buchungen.")
                             .arg(quoted(QStringLiteral("Nur Abgleich: …")));
    return list;
}

// Removes the cash and reconcile lines, which save appends again, then drops trailing blank lines.
QStringList editableLines(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines)
        if (!l.contains(kCash) && !l.contains(kReconcile))
            out << l;
    while (!out.isEmpty() && out.last().trimmed().isEmpty())
        out.removeLast();
    return out;
}

bool save(const QString& file, const QString& text, const QString& cashText, bool reconciledOnly,
          QString* error) {
    QStringList lines;
    // Lines are trimmed and blank ones dropped before saving, so the file holds no empty lines.
    for (const QString& l : text.split(QLatin1Char('\n'))) {
        const QString t = l.trimmed();
        if (!t.isEmpty())
            lines << t;
    }
    // A file that does not exist counts as removed; only a failed delete is an error.
    if (lines.isEmpty()) {
        // An empty configuration is no configuration: the display shows "n.v.".
        if (QFile::exists(file) && !QFile::remove(file)) {
            if (error)
                *error = QStringLiteral("Die Sparliste \"%1\" kann nicht gelöscht werden.").arg(file);
            return false;
        }
        return true;
    }
    // The cash and reconcile lines go last; parse finds them by their text, not by position.
    lines << kCash + cashText.trimmed();
    lines << (reconciledOnly ? QStringLiteral("Nur Abgleich: wahr") : QStringLiteral("Nur Abgleich: falsch"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    QString reason;
    // Written with CRLF line endings, after the folder has been created.
    if (!TextFile::write(file, lines, QStringLiteral("\r\n"), &reason)) {
        if (error)
            *error =
                QStringLiteral("Die Sparliste \"%1\" kann nicht gespeichert werden: %2").arg(file, reason);
        return false;
    }
    return true;
}

// Returns the 0-based input line behind the status, or -1 for Ok.
int ItemSum::faultLine() const {
    switch (status) {
    case Status::Ok:
        return -1;
    case Status::MainNotFound:
        return item.mainLine;
    case Status::SubNotFound:
        return item.subLine;
    case Status::BookMissing:
    case Status::BookUnreadable:
        return item.pathLine;
    }
    return -1;
}

// An empty cash text leaves cash at zero; cash text that is not a number returns at once with ok
// false and no items.
Total compute(const List& list, const QDate& upTo) {
    Total t;
    t.exists = true;
    t.upTo = upTo;
    t.reconciledOnly = list.reconciledOnly;
    t.warnings = list.warnings;
    if (!list.cashText.isEmpty()) {
        const auto cash = Money::parse(list.cashText);
        if (!cash) {
            t.error = QStringLiteral("Der Bargeldbetrag %1 in der Sparliste ist keine Zahl.")
                          .arg(quoted(list.cashText));
            return t;
        }
        t.cash = *cash;
    }
    // One read-only connection per book, however many of its categories are listed.
    QMap<QString, std::shared_ptr<Book>> books;
    QMap<QString, QString> failures;
    for (const Item& item : list.items) {
        const QString key = QFileInfo(item.path).absoluteFilePath();
        if (!books.contains(key) && !failures.contains(key)) {
            if (!QFileInfo(item.path).isFile()) {
                failures.insert(key, QString());
            } else {
                auto book = std::make_shared<Book>();
                QString why;
                if (book->openReadOnly(item.path, &why))
                    books.insert(key, book);
                else
                    failures.insert(key, why);
            }
        }
        if (failures.contains(key)) {
            ItemSum s;
            s.item = item;
            const QString why = failures.value(key);
            // The empty reason tells a missing book from one that could not be opened.
            s.status = why.isEmpty() ? Status::BookMissing : Status::BookUnreadable;
            s.problem =
                why.isEmpty() ? QStringLiteral("Datenbank %1 nicht gefunden").arg(quoted(item.path)) : why;
            t.items << s;
            continue;
        }
        t.items << sumItem(*books.value(key), item, list.reconciledOnly, upTo);
    }
    // Items with a problem carry a zero sum, so the total is the cash plus every readable sum.
    t.total = t.cash;
    for (const ItemSum& s : std::as_const(t.items))
        t.total += s.sum;
    // ok is true even when items failed; complete tells whether every item counted.
    t.ok = true;
    return t;
}

// A missing file yields exists false, which fieldText and hint show as not available; an
// unreadable file yields exists true with an error.
Total computeFile(const QString& file, const QDate& upTo) {
    const TextFile::Lines read = TextFile::read(file);
    if (!read.exists) {
        Total t;
        t.upTo = upTo;
        return t;
    }
    if (!read.ok) {
        Total t;
        t.exists = true;
        t.upTo = upTo;
        t.error = QStringLiteral("Die Sparliste \"%1\" kann nicht gelesen werden: %2").arg(file, read.reason);
        return t;
    }
    return compute(parse(read.lines), upTo);
}

// Complete only when reading succeeded, parse gave no warnings and every item has status Ok.
bool Total::complete() const {
    if (!ok || !warnings.isEmpty())
        return false;
    for (const ItemSum& s : items)
        if (s.status != Status::Ok)
            return false;
    return true;
}

QString Total::fieldText() const {
    return exists && ok ? total.toCurrency() : notAvailable();
}

// One line per item: its sum, or its problem followed by "(zählt 0)"; cash is listed only when it
// is not zero, followed by the date and any error and warnings.
QString Total::hint() const {
    if (!exists)
        return notAvailable();
    QString h = QStringLiteral("  Summe aus Datenbanken:  \n\n");
    for (const ItemSum& s : items) {
        QString line = QLatin1Char(' ') + bookName(s.item.path);
        if (!s.item.main.isEmpty())
            line += QStringLiteral(" / ") + s.item.main;
        if (!s.item.sub.isEmpty())
            line += QLatin1Char(' ') + s.item.sub;
        line += s.status == Status::Ok ? QStringLiteral(":  ") + s.sum.toCurrency()
                                       : QStringLiteral(":  ") + s.problem + QStringLiteral(" (zählt 0)");
        h += line + QLatin1Char('\n');
    }
    if (!cash.isZero())
        h += QStringLiteral("+ Bargeld:  ") + cash.toCurrency() + QLatin1Char('\n');
    if (reconciledOnly)
        h += QStringLiteral("\n  (nur abgegl.Summen)\n");
    h += QStringLiteral("\n  Buchungen bis einschließlich ") + upTo.toString(QStringLiteral("dd.MM.yyyy"));
    if (!error.isEmpty())
        h += QStringLiteral("\n\n") + error;
    if (!warnings.isEmpty())
        h += QStringLiteral("\n\n") + warnings.join(QLatin1Char('\n'));
    return h;
}

} // namespace Savings
