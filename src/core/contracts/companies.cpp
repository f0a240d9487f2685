/*
 * Reads and writes the companies in Adressen_TB for the company views and dialog: the name lists
 * with letter filtering, lookups by name or number, creating, changing and deleting a company, a
 * company's contracts, and login data for the clipboard. fromRow turns a row into a Company, and
 * bindFields turns a Company back into statement parameters; both scramble or unscramble the
 * password with the caller's key. Every write runs inside an Operation that is committed only
 * after its statement has run, and create and update turn a DbError into kSaveError. The
 * kPlaceholder row is left out of the lists, the count and find, and updateRefusal and
 * deleteRefusal refuse it.
 */
#include "companies.h"

#include "app/crypt.h"
#include "store/jetsql.h"
#include "store/operation.h"
#include "store/query.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

namespace Companies {

namespace {

// Shown whenever create or update catches a DbError; the database's own error text is not passed
// on.
const QString kSaveError =
    QStringLiteral("Es ist ein Fehler beim Speichern aufgetreten, bitte Felder überprüfen!");
const QString kNoName = QStringLiteral("Es wurde noch kein Firmenname angegeben!");

// The old engine compared names without regard to case; two companies that differ only
// in case would be one for every lookup by name.
QString nameKey(const QString& name) {
    // Example: "Müller" and "MÜLLER" fold to the same key, so freeName and updateRefusal treat
    // them as one name.
    return name.toCaseFolded();
}

// Copies one row into a Company. An empty Pwort stays empty and is not unscrambled, so a company
// without a stored password shows none.
Company fromRow(const Query& q, const ScramblingKey& key) {
    Company c;
    c.nr = q.integer(QStringLiteral("AdressenNr"));
    c.companyName = q.text(QStringLiteral("Firma"));
    c.contactPerson = q.text(QStringLiteral("Ansprechpartner"));
    c.street = q.text(QStringLiteral("Strasse"));
    c.addressExtra = q.text(QStringLiteral("Adresszusatz"));
    c.postcode = q.text(QStringLiteral("Postleitzahl"));
    c.town = q.text(QStringLiteral("Ort"));
    c.phone = q.text(QStringLiteral("Telefon"));
    c.mobilePhone = q.text(QStringLiteral("MobilesTelefon"));
    c.fax = q.text(QStringLiteral("Faxnummer"));
    c.email = q.text(QStringLiteral("EmailAdresse"));
    c.website = q.text(QStringLiteral("Internet"));
    c.bank = q.text(QStringLiteral("Bank"));
    c.bankCode = q.text(QStringLiteral("Bankleitzahl"));
    c.accountNumber = q.text(QStringLiteral("Kontonummer"));
    c.openingHours = q.text(QStringLiteral("Oeffnungszeiten"));
    c.notes = q.text(QStringLiteral("Anmerkungen"));
    c.userName = q.text(QStringLiteral("Benutzername"));
    const QString scrambled = q.text(QStringLiteral("Pwort"));
    c.password = scrambled.isEmpty() ? QString() : decryptForDisplay(scrambled, key);
    return c;
}

// Binds every column of the insert and update statements except the number. The name is passed
// separately, so that callers store the trimmed or renamed name rather than c.companyName.
void bindFields(Query& q, const Company& c, const QString& companyName, const ScramblingKey& key) {
    q.bind(QStringLiteral("Firma"), companyName);
    q.bind(QStringLiteral("Ansprechpartner"), c.contactPerson);
    q.bind(QStringLiteral("Postleitzahl"), c.postcode);
    q.bind(QStringLiteral("Ort"), c.town);
    q.bind(QStringLiteral("Strasse"), c.street);
    q.bind(QStringLiteral("Adresszusatz"), c.addressExtra);
    q.bind(QStringLiteral("Telefon"), c.phone);
    q.bind(QStringLiteral("MobilesTelefon"), c.mobilePhone);
    q.bind(QStringLiteral("Faxnummer"), c.fax);
    q.bind(QStringLiteral("EmailAdresse"), c.email);
    q.bind(QStringLiteral("Internet"), c.website);
    q.bind(QStringLiteral("Bank"), c.bank);
    q.bind(QStringLiteral("Bankleitzahl"), c.bankCode);
    q.bind(QStringLiteral("Kontonummer"), c.accountNumber);
    q.bind(QStringLiteral("Oeffnungszeiten"), c.openingHours);
    q.bind(QStringLiteral("Anmerkungen"), c.notes);
    q.bind(QStringLiteral("Benutzername"), c.userName);
    // An empty password is scrambled too, as every stored password is.
    q.bind(QStringLiteral("Pwort"), encryptStored(c.password, key));
}

// Names of all companies (placeholder included) with their numbers, keyed without case.
QHash<QString, qint64> takenNames(Book& book) {
    // Reads every row, the placeholder included, so no new company can take the placeholder's
    // name. When two names share a key, the row read last keeps its number in the hash.
    Query q(book, QStringLiteral("select AdressenNr, Firma from Adressen_TB"));
    q.open();
    QHash<QString, qint64> out;
    for (q.first(); !q.eof(); q.next())
        out.insert(nameKey(q.text(QStringLiteral("Firma"))), q.integer(QStringLiteral("AdressenNr")));
    return out;
}

// Upper-cases the first character; an empty name gives a null QChar, which letterIndex skips.
QChar initial(const QString& name) {
    return name.isEmpty() ? QChar() : name.at(0).toUpper();
}

} // namespace

QString placeholderName() {
    return QStringLiteral("Keine Angabe");
}

QString allCompaniesNode() {
    return QStringLiteral("Alle Firmen anzeigen");
}

// Without a letter, lists every company except the placeholder in German order. With a letter,
// lists only the names that start with its first character.
QStringList names(Book& book, const QString& letter) {
    Query q(book);
    if (letter.isEmpty()) {
        q.setSql(QStringLiteral(
            "select Firma from Adressen_TB where AdressenNr <> :Platzhalter order by Firma collate GERMAN"));
    } else {
        // Both cases are asked for: the engine folds the case of plain letters only, not of
        // umlauts.
        q.setSql(QStringLiteral("select Firma from Adressen_TB where AdressenNr <> :Platzhalter and (Firma "
                                "like :Klein escape '!' or Firma like :Gross escape '!') order by Firma "
                                "collate GERMAN"));
        // Escapes the like wildcards and the escape sign itself with '!', then appends %. Example:
        // '_' becomes "!_%" and 'a' becomes "a%".
        auto pattern = [](QChar c) {
            QString p(c);
            if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
                p.prepend(QLatin1Char('!'));
            return p + QLatin1Char('%');
        };
        // Only the first character of letter is used; the rest of the string is ignored.
        q.bind(QStringLiteral("Klein"), pattern(letter.at(0).toLower()));
        q.bind(QStringLiteral("Gross"), pattern(letter.at(0).toUpper()));
    }
    q.bind(QStringLiteral("Platzhalter"), kPlaceholder);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("Firma"));
    return out;
}

// Counts every company except the placeholder, matching the list that names gives without a
// letter.
int count(Book& book) {
    return Query::scalar(book, QStringLiteral("select count(*) from Adressen_TB where AdressenNr <> :Nr"),
                         {{QStringLiteral("Nr"), kPlaceholder}})
        .toInt();
}

// Collects each distinct initial of the listed names once, then orders the initials by the German
// sort key rather than by code point.
QStringList letterIndex(Book& book) {
    QStringList letters;
    for (const QString& name : names(book)) {
        const QChar c = initial(name);
        if (!c.isNull() && !letters.contains(QString(c)))
            letters << QString(c);
    }
    std::sort(letters.begin(), letters.end(), [](const QString& a, const QString& b) {
        return JetSql::germanSortKey(a) < JetSql::germanSortKey(b);
    });
    return letters;
}

// The current company stays selected only in a letter view, and only while it is still listed and
// starts with that letter. Otherwise the first listed name is chosen, or an empty string when the
// list is empty. Example: letter "b" with "Bäcker" current and listed keeps "Bäcker"; with showAll
// the first name wins.
QString currentAfterRefill(const QStringList& listed, const QString& current, const QString& letter,
                           bool showAll) {
    const bool keep = !showAll && !letter.isEmpty() && listed.contains(current) &&
                      initial(current) == letter.at(0).toUpper();
    if (keep)
        return current;
    return listed.isEmpty() ? QString() : listed.first();
}

QString overviewText(int shown, int total) {
    return QStringLiteral("Firmenübersicht  (%1 gezeigt, von %2 Firmen)").arg(shown).arg(total);
}

// Looks for an exact match on Firma and never returns the placeholder; even when several rows
// match, only one Company is returned.
std::optional<Company> find(Book& book, const QString& companyName, const ScramblingKey& key) {
    Query q(book, QStringLiteral("select * From Adressen_TB where Firma = :Firma and AdressenNr <> :Nr"));
    q.bind(QStringLiteral("Firma"), companyName);
    q.bind(QStringLiteral("Nr"), kPlaceholder);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return fromRow(q, key);
}

// Unlike find, this lookup by number also reads the placeholder row.
std::optional<Company> read(Book& book, qint64 nr, const ScramblingKey& key) {
    Query q(book, QStringLiteral("select * From Adressen_TB where AdressenNr = :AdressenNr"));
    q.bind(QStringLiteral("AdressenNr"), nr);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return fromRow(q, key);
}

// Includes the placeholder; when a name occurs more than once, the order by AdressenNr makes the
// lowest number the one returned.
std::optional<qint64> numberOf(Book& book, const QString& companyName) {
    Query q(book,
            QStringLiteral("select AdressenNr from Adressen_TB where Firma = :Firma order by AdressenNr"));
    q.bind(QStringLiteral("Firma"), companyName);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.integer(QStringLiteral("AdressenNr"));
}

std::optional<QString> nameOf(Book& book, qint64 nr) {
    Query q(book, QStringLiteral("select Firma from Adressen_TB where AdressenNr = :AdressenNr"));
    q.bind(QStringLiteral("AdressenNr"), nr);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.text(QStringLiteral("Firma"));
}

QString dialogCaption(bool editMode) {
    return editMode ? QStringLiteral("Firma - Daten Ändern") : QStringLiteral("Neu Firma erstellen");
}

// Tries the name itself, then name_2, name_3 and so on, until the case-folded key is free.
// Example: with "Abc" and "abc_2" taken, "ABC" becomes "ABC_3".
QString freeName(Book& book, const QString& companyName) {
    const auto taken = takenNames(book);
    QString candidate = companyName;
    for (int n = 2; taken.contains(nameKey(candidate)); ++n)
        candidate = companyName + QLatin1Char('_') + QString::number(n);
    return candidate;
}

// Refuses a password longer than kMaxPassword characters. Then it scrambles and unscrambles the
// password, and refuses it when the result is empty or differs from the input.
QString passwordProblem(const QString& password, const ScramblingKey& key) {
    if (password.size() > kMaxPassword)
        return QStringLiteral("Das Passwort darf höchstens %1 Zeichen lang sein!").arg(kMaxPassword);
    // Only what comes back unchanged is stored: a damaged password would lock the user out.
    const QString scrambled = encryptStored(password, key);
    if (scrambled.isEmpty() || decryptForDisplay(scrambled, key) != password)
        return QStringLiteral("Das Passwort enthält Zeichen, die nicht gespeichert werden können! Bitte nur "
                              "Buchstaben, Ziffern und übliche Sonderzeichen verwenden.");
    return QString();
}

// Checks the name and the password before anything is written. The stored name is the trimmed name
// made free by freeName, and notice is set when that step changed it. After a DbError, nr is reset
// to 0 and ok stays false.
SaveResult create(Book& book, const Company& company, const ScramblingKey& key) {
    SaveResult r;
    const QString typed = company.companyName.trimmed();
    if (typed.isEmpty()) {
        r.message = kNoName;
        return r;
    }
    if (const QString p = passwordProblem(company.password, key); !p.isEmpty()) {
        r.message = p;
        return r;
    }
    try {
        // The Operation is committed only after the insert has run; when the insert throws,
        // control leaves the try block before commit.
        Operation op(book, QStringLiteral("Firma %1 angelegt").arg(company.companyName.trimmed()),
                     OperationKind::Company);
        r.name = freeName(book, typed);
        if (r.name != typed)
            r.notice = QStringLiteral("Der Name der Firma wird automatisch umbenannt!");
        Query q(book);
        q.add(QStringLiteral("insert into Adressen_TB (Firma, Ansprechpartner, Postleitzahl, Ort, Strasse, "
                             "Adresszusatz,Telefon, MobilesTelefon, Faxnummer, EmailAdresse,Internet, Bank, "
                             "Bankleitzahl, Kontonummer, Oeffnungszeiten, Anmerkungen,Pwort,Benutzername)"));
        q.add(
            QStringLiteral("Values (:Firma, :Ansprechpartner, :Postleitzahl, :Ort, :Strasse, :Adresszusatz, "
                           ":Telefon, :MobilesTelefon, :Faxnummer, :EmailAdresse, :Internet, :Bank, "
                           ":Bankleitzahl, :Kontonummer, :Oeffnungszeiten, :Anmerkungen, :Pwort, "
                           ":Benutzername)"));
        bindFields(q, company, r.name, key);
        q.exec();
        // lastInsertId gives the new row's AdressenNr, which is returned to the caller in nr.
        r.nr = q.lastInsertId();
        op.commit();
    } catch (const DbError&) {
        r.message = kSaveError;
        r.nr = 0;
        return r;
    }
    r.ok = true;
    return r;
}

// Checks in this order: an empty name, then an unknown number or the placeholder, then a name
// whose folded key belongs to another company, then the password. Because a key that maps to this
// company's own number passes, a rename that only changes case is accepted.
QString updateRefusal(Book& book, qint64 nr, const Company& company, const ScramblingKey& key) {
    const QString typed = company.companyName.trimmed();
    if (typed.isEmpty())
        return kNoName;
    if (nr == kPlaceholder || !read(book, nr, key))
        return QStringLiteral("Die Firma wurde nicht gefunden!");
    const auto taken = takenNames(book);
    const auto it = taken.constFind(nameKey(typed));
    if (it != taken.constEnd() && *it != nr)
        return QStringLiteral("Es gibt schon eine Firma, mit dem gleichen \" Name \" !");
    return passwordProblem(company.password, key);
}

QString updateQuestion(const QString& oldName) {
    return QStringLiteral("Sollen die gemachten Änderungen zur Firma :  \"  ") + oldName +
           QStringLiteral("  \" übernehmen werden ?");
}

// The refusal is worked out after the Operation is opened. On a refusal the method returns before
// commit, with ok false and the refusal as the message.
SaveResult update(Book& book, qint64 nr, const Company& company, const ScramblingKey& key) {
    SaveResult r;
    try {
        Operation op(book, QStringLiteral("Firma %1 geändert").arg(company.companyName.trimmed()),
                     OperationKind::Company);
        r.message = updateRefusal(book, nr, company, key);
        if (!r.message.isEmpty())
            return r;
        r.name = company.companyName.trimmed();
        Query q(book);
        q.add(QStringLiteral("update Adressen_TB set Firma = :Firma, Ansprechpartner= :Ansprechpartner "
                             ",Postleitzahl = :Postleitzahl, "));
        q.add(QStringLiteral("Ort = :Ort, Strasse = :Strasse, Adresszusatz = :Adresszusatz, Telefon = "
                             ":Telefon, MobilesTelefon = :MobilesTelefon, "));
        q.add(QStringLiteral("Faxnummer = :Faxnummer, EmailAdresse = :EmailAdresse, Internet = :Internet, "
                             "Bank = :Bank, Pwort = :Pwort, Benutzername = :Benutzername,"));
        q.add(QStringLiteral("Bankleitzahl =:Bankleitzahl, Kontonummer =:Kontonummer, Oeffnungszeiten = "
                             ":Oeffnungszeiten, Anmerkungen = :Anmerkungen where (AdressenNr = :Num )"));
        // bindFields binds the trimmed name, and Num selects the row to change; on success nr is
        // returned unchanged.
        bindFields(q, company, r.name, key);
        q.bind(QStringLiteral("Num"), nr);
        q.exec();
        op.commit();
    } catch (const DbError&) {
        r.message = kSaveError;
        return r;
    }
    r.nr = nr;
    r.ok = true;
    return r;
}

// Refuses the placeholder first, then a company that still has any booking, then one that still
// has any cost centre. An empty result means the company may be deleted.
QString deleteRefusal(Book& book, qint64 nr) {
    if (nr == kPlaceholder)
        return QStringLiteral("Die Firma \"Keine Angabe\" kann nicht gelöscht werden!");
    auto exists = [&](const QString& sql) {
        Query q(book, sql);
        q.bind(QStringLiteral("Adressen_id"), nr);
        q.open();
        return !q.isEmpty();
    };
    if (exists(QStringLiteral("select Nr from Zahlungen_TB where Adressen_id = :Adressen_id limit 1")))
        return QStringLiteral("Diese Firma kann nicht gelöscht werden, da noch Buchungen vorhanden sind!");
    if (exists(
            QStringLiteral("select KundenNr from Kundennummer_TB where Adressen_id = :Adressen_id limit 1")))
        return QStringLiteral(
            "Diese Firma kann nicht gelöscht werden, da noch zugehörige Kostenstellen vorhanden sind!");
    return QString();
}

QString deleteQuestion(const QString& name) {
    return QStringLiteral("Soll die Firma \" ") + name + QStringLiteral(" \" wirklich gelöscht werden ?");
}

// Checks deleteRefusal inside the Operation and, on a refusal, returns its text without
// committing. An empty return means the delete statement has run and the Operation was committed.
QString remove(Book& book, qint64 nr) {
    Operation op(book, QStringLiteral("Firma gelöscht"), OperationKind::Company);
    const QString refusal = deleteRefusal(book, nr);
    if (!refusal.isEmpty())
        return refusal;
    Query q(book, QStringLiteral("delete From Adressen_TB where AdressenNr = :AdressenNr"));
    q.bind(QStringLiteral("AdressenNr"), nr);
    q.exec();
    op.commit();
    return QString();
}

// Lists the company's cost centres ordered by contract start, leaving out KundenNr 1; activeOnly
// drops the inactive ones. The footer counts the rows: three active contracts give "3 aktive
// Verträge".
ContractList contracts(Book& book, qint64 nr, const QString& name, bool activeOnly) {
    ContractList list;
    list.title = QStringLiteral("Laufende Verträge: ") + name;
    list.countHeader = QStringLiteral("Anzahl");
    Query q(book, activeOnly
                      ? QStringLiteral("select * From Kundennummer_TB where not inaktiv and Adressen_id "
                                       "= :Adressen_id and KundenNr <> :Platzhalter order by "
                                       "Vertragsbeginn")
                      : QStringLiteral("select * From Kundennummer_TB where Adressen_id = :Adressen_id "
                                       "and KundenNr <> :Platzhalter order by Vertragsbeginn"));
    q.bind(QStringLiteral("Adressen_id"), nr);
    q.bind(QStringLiteral("Platzhalter"), 1);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        Contract c;
        c.costCentreNr = q.integer(QStringLiteral("KundenNr"));
        c.income = q.boolean(QStringLiteral("Einnahmen"));
        c.name = q.text(QStringLiteral("Beschreibung"));
        c.customerNumber = q.text(QStringLiteral("Kundennummer"));
        c.contractStart = q.date(QStringLiteral("Vertragsbeginn"));
        c.contractEnd = q.date(QStringLiteral("Vertragsende"));
        c.firstPaymentDay = q.date(QStringLiteral("Ersterzahltag"));
        c.inactive = q.boolean(QStringLiteral("inaktiv"));
        list.rows.append(c);
    }
    list.footer =
        QString::number(list.rows.size()) +
        (activeOnly ? QStringLiteral(" aktive Verträge") : QStringLiteral(" aktive + inaktive Verträge"));
    return list;
}

QString noCompanySelected() {
    return QStringLiteral("Es wurde noch keine Firma ausgewählt!");
}

// Without the main password nothing is read, and focusMainPassword asks the caller to move the
// focus there. A missing row and an empty value give the same message. The password is unscrambled
// with decryptTrimmed, not with decryptForDisplay as in fromRow.
ClipboardText loginForClipboard(Book& book, qint64 nr, LoginPart part, bool unlocked,
                                const ScramblingKey& key) {
    ClipboardText r;
    if (!unlocked) {
        r.message = QStringLiteral("Nicht möglich, das Main-Passwort fehlt, bitte eintragen!");
        r.focusMainPassword = true;
        return r;
    }
    Query q(book,
            QStringLiteral("select Pwort, Benutzername from Adressen_TB where AdressenNr = :AdressenNr"));
    q.bind(QStringLiteral("AdressenNr"), nr);
    q.open();
    if (part == LoginPart::User) {
        r.text = q.isEmpty() ? QString() : q.text(QStringLiteral("Benutzername"));
        if (r.text.isEmpty()) {
            r.message = QStringLiteral("Es wurde noch kein Benutzer eingetragen!");
            return r;
        }
    } else {
        const QString scrambled = q.isEmpty() ? QString() : q.text(QStringLiteral("Pwort"));
        r.text = scrambled.isEmpty() ? QString() : decryptTrimmed(scrambled, key);
        if (r.text.isEmpty()) {
            r.message = QStringLiteral("Es wurde noch kein PW eingetragen!");
            return r;
        }
    }
    r.ok = true;
    return r;
}

QString mailtoAddress(const QString& email) {
    QString t = email.trimmed();
    // Removes a leading "mailto:" in any case, so the prefix is not doubled below.
    if (t.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        t = t.mid(7);
    static const QRegularExpression plain(QStringLiteral("^[^\\s@?&#/]+@[^\\s@?&#/]+$"));
    if (!plain.match(t).hasMatch())
        return QString();
    return QStringLiteral("mailto:") + t;
}

QString homepageAddress(const QString& website) {
    const QString t = website.trimmed();
    if (t.isEmpty())
        return QString();
    // Only what names a web host: no paths on this computer, no other schemes, and no user
    // part that hides the real host ("bank.de@elsewhere").
    const QUrl url = QUrl::fromUserInput(t);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || !url.userInfo().isEmpty())
        return QString();
    return url.toString();
}

QString badMailAddress() {
    return QStringLiteral("Die e-mail Adresse kann nicht geöffnet werden, bitte prüfen!");
}

QString badHomepageAddress() {
    return QStringLiteral("Die Hompage kann nicht geöffnet werden, bitte die Adresse prüfen!");
}

} // namespace Companies
