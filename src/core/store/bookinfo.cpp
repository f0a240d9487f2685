#include "bookinfo.h"

#include "jetsql.h"
#include "query.h"
#include "schema.h"

#include <algorithm>

namespace BookInfo {

QString oneOffLabel(Book& book) {
    Query q(book, QStringLiteral("select * from Fristen_TB where FristenNr = 1"));
    q.open();
    return q.isEmpty() ? QStringLiteral("einmalig") : q.text(QStringLiteral("Zahlungsweise"));
}

void setOneOffLabel(Book& book, const QString& label) {
    Query q(book, QStringLiteral(
                      "update Fristen_TB set Zahlungsweise = :Zahlungsweise where FristenNr = :FristenNr"));
    q.bind(QStringLiteral("Zahlungsweise"), label);
    q.bind(QStringLiteral("FristenNr"), 1);
    q.exec();
}

bool hasCompanies(Book& book) {
    Query q(book, QStringLiteral("select * from Adressen_TB"));
    q.open();
    return q.recordCount() > 1;
}

int mainCategoryCount(Book& book) {
    return Query::scalar(book, QStringLiteral("select count(*) from Hauptkat")).toInt();
}

QStringList companyLetters(Book& book) {
    Query q(book, QStringLiteral("select Firma from Adressen_TB"));
    q.open();
    QStringList letters;
    for (q.first(); !q.eof(); q.next()) {
        const QString firm = q.text(QStringLiteral("Firma")).trimmed();
        if (firm.isEmpty() || firm == QLatin1String("Keine Angabe"))
            continue;
        const QString letter = firm.left(1).toUpper();
        if (!letters.contains(letter))
            letters << letter;
    }
    std::sort(letters.begin(), letters.end(), [](const QString& a, const QString& b) {
        return JetSql::germanSortKey(a) < JetSql::germanSortKey(b);
    });
    return letters;
}

SettingsRow readSettingsRow(Book& book) {
    SettingsRow r;
    Query z(book, QStringLiteral("select * from Zusatztabelle"));
    z.open();
    if (z.isEmpty())
        return r;
    r.found = true;
    r.letzterAutoeintrag = z.text(QStringLiteral("letzter_autoeintrag"));
    r.infokopfzeile = z.text(QStringLiteral("infokopfzeile"));
    r.auswertungsjahr = int(z.integer(QStringLiteral("Auswertungsjahr")));
    return r;
}

bool setInfoHeader(Book& book, const QString& text) {
    const qint64 nr = BookSchema::settingsRowNr(book);
    if (nr <= 0)
        return false;
    Query q(book, QStringLiteral("update Zusatztabelle set infokopfzeile = :infokopfzeile where Nr = :Nr"));
    q.bind(QStringLiteral("infokopfzeile"), text);
    q.bind(QStringLiteral("Nr"), nr);
    q.exec();
    return true;
}

bool writeCashFields(Book& book, const QString& bargeldsumme, const QString& nochhaben,
                     const QString& nochhabenname, bool extra, int auswertungsjahr) {
    if (!book.hasTable(QStringLiteral("Zusatztabelle")))
        return false;
    const qint64 nr = BookSchema::settingsRowNr(book);
    if (nr <= 0)
        return false;
    Query q(book, QStringLiteral(
                      "update Zusatztabelle set Bargeldsumme = :Bargeldsumme, nochhaben = :nochhaben, "
                      "Nochhabenname = :Nochhabenname, extra = :extra, Auswertungsjahr = :Auswertungsjahr "
                      "where Nr = :Nr"));
    q.bind(QStringLiteral("Bargeldsumme"), bargeldsumme);
    q.bind(QStringLiteral("nochhaben"), nochhaben);
    q.bind(QStringLiteral("Nochhabenname"), nochhabenname);
    q.bind(QStringLiteral("extra"), extra);
    q.bind(QStringLiteral("Auswertungsjahr"), auswertungsjahr);
    q.bind(QStringLiteral("Nr"), nr);
    q.exec();
    return true;
}

} // namespace BookInfo
