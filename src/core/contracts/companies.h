#pragma once

#include "app/crypt.h"
#include "store/book.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Companies (Adressen_TB): the counterparties of bookings and cost centres, with their
// address, bank and one online login. Row 1 "Keine Angabe" stands for "no company"; it is
// never listed, counted, changed or deleted here.
//
// Reads throw DbError when the book cannot be read. Writes run their checks first and
// return the German text the window shows; they change nothing when refused.
namespace Companies {

constexpr qint64 kPlaceholder = 1;
QString placeholderName(); // "Keine Angabe"

// One company as the dialog and the tab show it; the password in clear text.
struct Company {
    qint64 nr = 0; // AdressenNr; 0 for a company not yet stored
    QString companyName;
    QString contactPerson;
    QString street;
    QString addressExtra;
    QString postcode;
    QString town;
    QString phone;
    QString mobilePhone;
    QString fax;
    QString email;
    QString website;
    QString bank;
    QString bankCode;
    QString accountNumber;
    QString openingHours;
    QString notes;
    QString userName;
    QString password;
};

// --- the list and the letter index --------------------------------------------------

// Names in German order. With a letter only those whose name begins with it, in either
// case ("a" and "A"); the letter is bound, never put into the statement.
QStringList names(Book& book, const QString& letter = QString());
// Companies but the placeholder.
int count(Book& book);
// Upper-case first characters of the names, each once, in German order.
QStringList letterIndex(Book& book);
// Root node of the letter index.
QString allCompaniesNode(); // "Alle Firmen anzeigen"

// The company to show after the list was refilled: the current one while it is listed
// and the list is filtered by its initial; else the first entry (empty for an empty list).
QString currentAfterRefill(const QStringList& listed, const QString& current, const QString& letter,
                           bool showAll);
// "Firmenübersicht  (3 gezeigt, von 7 Firmen)"
QString overviewText(int shown, int total);

// --- one company -----------------------------------------------------------------------

// The login password comes unscrambled with key (the settings' key set), as every function
// here that reads or writes it takes it.
std::optional<Company> find(Book& book, const QString& companyName, const ScramblingKey& key);
std::optional<Company> read(Book& book, qint64 nr, const ScramblingKey& key);

// Name → number and back. Nothing when there is no such company; DbError when the book
// cannot be read, never the placeholder in its place.
std::optional<qint64> numberOf(Book& book, const QString& companyName);
std::optional<QString> nameOf(Book& book, qint64 nr);

// --- the dialog --------------------------------------------------------------------------

QString dialogCaption(bool editMode); // "Neu Firma erstellen" / "Firma - Daten Ändern"

struct SaveResult {
    bool ok = false;
    QString message; // a refusal or the save error; the dialog stays open
    QString notice;  // "Der Name der Firma wird automatisch umbenannt!" when a suffix was added
    QString name;    // the name stored (with its suffix); the new current company
    qint64 nr = 0;
};

// A free name for a new company: the name itself, else name_2, name_3, …
QString freeName(Book& book, const QString& companyName);
// New mode: an empty name or a password that cannot be stored is refused; a taken name
// gets the next free suffix (one notice); a failing insert gives the save error.
SaveResult create(Book& book, const Company& company, const ScramblingKey& key);

// Edit mode. The refusal to show before the question, or an empty text.
QString updateRefusal(Book& book, qint64 nr, const Company& company, const ScramblingKey& key);
// "Sollen die gemachten Änderungen zur Firma :  \"  Alt  \" übernehmen werden ?"
QString updateQuestion(const QString& oldName);
// Checks again and writes all fields of row nr.
SaveResult update(Book& book, qint64 nr, const Company& company, const ScramblingKey& key);

// --- deleting --------------------------------------------------------------------------

// Why the company cannot be deleted (a booking or a cost centre points to it), or empty.
QString deleteRefusal(Book& book, qint64 nr);
// "Soll die Firma \" Name \" wirklich gelöscht werden ?"
QString deleteQuestion(const QString& name);
// Deletes when nothing points to the company; returns the refusal otherwise.
QString remove(Book& book, qint64 nr);

// --- contracts of a company ------------------------------------------------------------

struct Contract {
    qint64 costCentreNr = 0;
    bool income = false;
    QString name;
    QString customerNumber;
    QDate contractStart;
    QDate contractEnd;
    QDate firstPaymentDay;
    bool inactive = false;
};
struct ContractList {
    QVector<Contract> rows; // by contract start
    QString title;          // "Laufende Verträge: " + name
    QString countHeader;    // "Anzahl"
    QString footer;         // "2 aktive Verträge" / "3 aktive + inaktive Verträge"
};
// The contracts grid of the tab: active ones only, or all.
ContractList contracts(Book& book, qint64 nr, const QString& name, bool activeOnly);
QString noCompanySelected(); // "Es wurde noch keine Firma ausgewählt!"

// --- the login ---------------------------------------------------------------------------

// Longest password the book can hold once scrambled.
constexpr int kMaxPassword = 48;
// Why the password cannot be stored, or empty.
QString passwordProblem(const QString& password, const ScramblingKey& key);

enum class LoginPart { User, Password };
struct ClipboardText {
    bool ok = false;
    QString text;    // what goes to the clipboard
    QString message; // else the refusal
    bool focusMainPassword = false;
};
// What the buttons "Benutzer" and "PW" copy: only while the main password is given; the
// password unscrambled and trimmed.
ClipboardText loginForClipboard(Book& book, qint64 nr, LoginPart part, bool unlocked,
                                const ScramblingKey& key);

// --- the address fields ------------------------------------------------------------------

// What a click in the e-mail field opens: "mailto:" + the address. Empty for an empty field
// and for text that is no plain address (a query part could make the mail program attach
// files).
QString mailtoAddress(const QString& email);
// What a click in the homepage field opens: a web address only ("www.x.de" becomes
// "http://www.x.de"); empty for an empty field and for files or other kinds of address.
QString homepageAddress(const QString& website);
// Shown when the field holds something that is not opened.
QString badMailAddress();
QString badHomepageAddress();

} // namespace Companies
