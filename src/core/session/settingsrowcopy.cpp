/*
 * Keeps two copies of one settings row: m_row, which holds the edits made here, and m_rowBase,
 * which holds the values as last read. A field counts as changed here when the two copies differ
 * for it. The rowFields() table drives every per-field step: comparing, copying, writing and
 * naming a value in the question. reload() and write() merge per field: a field not changed here
 * takes the book's value, and a changed one stays. write() asks about fields changed on both
 * sides, then writes only the locally changed columns in one Operation. It retries when the row
 * moves underneath.
 */
#include "settingsrowcopy.h"

#include "store/book.h"
#include "store/operation.h"

#include <QVariant>
#include <algorithm>
#include <vector>

namespace {

using Values = SettingsRow::Values;

// A value of the settings row that the program keeps in memory, compared one by one with
// what the book holds when another program may have written it.
struct RowField {
    QString column;
    QString label; // as the question names it
    // same compares one member of two rows, and take copies that member from one row into another;
    // value is what gets written to the column, and text is how the question shows it.
    std::function<bool(const Values&, const Values&)> same;
    std::function<void(Values& to, const Values& from)> take;
    std::function<QVariant(const Values&)> value;
    std::function<QString(const Values&)> text;
};

// The overload is picked by the member's type; an empty string reads "(leer)" in the question.
QString shown(const QString& v) {
    return v.isEmpty() ? QStringLiteral("(leer)") : v;
}
QString shown(int v) {
    return QString::number(v);
}
QString shown(bool v) {
    return v ? QStringLiteral("an") : QStringLiteral("aus");
}

// Binds one pointer to member into all four lambdas, so each table entry works on exactly one
// member of Values; T needs ==, a shown() overload and QVariant support.
template <typename T> RowField rowField(T Values::*member, const char* column, const char* label) {
    return {QLatin1String(column),
            QString::fromUtf8(label),
            [member](const Values& a, const Values& b) { return a.*member == b.*member; },
            [member](Values& to, const Values& from) { to.*member = from.*member; },
            [member](const Values& v) { return QVariant::fromValue(v.*member); },
            [member](const Values& v) { return shown(v.*member); }};
}

// Built once on first use; the order here is the order in which conflicts are listed.
const std::vector<RowField>& rowFields() {
    static const std::vector<RowField> fields = {
        rowField(&Values::infoHeader, "infokopfzeile", "Zusatzinfo Kopfzeile"),
        rowField(&Values::lastAutoBooking, "letzter_autoeintrag", "letzte automatische Buchung"),
        rowField(&Values::firstSumsYear, "Auswertungsjahr", "kleinstes Jahr der Jahres-Summen"),
        rowField(&Values::cashSum, "Bargeldsumme", "Mein Bargeld"),
        rowField(&Values::furtherAmount, "nochhaben", "weiterer Betrag"),
        rowField(&Values::furtherName, "Nochhabenname", "Name des weiteren Betrags"),
        rowField(&Values::extra, "extra", "Vorschau"),
        rowField(&Values::savedPeriodKind, "letzteauswahl", "gespeicherter Zeitraum"),
        rowField(&Values::startYear, "startjahr", "Startjahr"),
    };
    return fields;
}

// Exact, case-sensitive column match; an unknown column gives nullptr, and write() then skips it.
const RowField* rowFieldOf(const QString& column) {
    for (const RowField& f : rowFields())
        if (f.column == column)
            return &f;
    return nullptr;
}

} // namespace

// Both copies are made equal, so nothing counts as changed here.
void SettingsRowCopy::read(Book& book) {
    m_row = m_rowBase = SettingsRow::read(book);
}

void SettingsRowCopy::clear() {
    m_row = m_rowBase = SettingsRow::Values();
}

void SettingsRowCopy::setCashFields(const QString& cashSum, const QString& furtherAmount,
                                    const QString& furtherName) {
    m_row.cashSum = cashSum;
    m_row.furtherAmount = furtherAmount;
    m_row.furtherName = furtherName;
}

// Example: base "10", here "12", book "15" leaves here "12" and base "10", so the field still
// counts as changed. If the book holds "12", base becomes "12" and the field no longer counts as
// changed.
void SettingsRowCopy::reload(Book& book) {
    const Values stored = SettingsRow::read(book);
    for (const RowField& f : rowFields()) {
        if (f.same(m_row, m_rowBase)) {
            f.take(m_row, stored);
            f.take(m_rowBase, stored);
        } else if (f.same(m_row, stored)) {
            f.take(m_rowBase, stored);
        }
    }
    m_row.found = m_rowBase.found = stored.found;
}

bool SettingsRowCopy::write(Book& book, const QStringList& columns) {
    QList<const RowField*> fields;
    for (const QString& c : columns)
        if (const RowField* f = rowFieldOf(c))
            fields << f;
    // A value that another program wrote since it was read here is asked about; when it
    // is written yet again while the question is open, the question comes again.
    for (int round = 0; round < 5; ++round) {
        const Values stored = SettingsRow::read(book);
        QList<const RowField*> conflicts;
        for (const RowField* f : std::as_const(fields)) {
            if (f->same(m_row, m_rowBase)) {
                f->take(m_row, stored); // not changed here: the book's value stays
                f->take(m_rowBase, stored);
            } else if (!f->same(stored, m_rowBase) && !f->same(stored, m_row)) {
                conflicts << f;
            }
        }
        if (!conflicts.isEmpty()) {
            Question c;
            c.caption = QStringLiteral("Einstellungen der Datenbank");
            c.text = QStringLiteral("Diese Werte wurden inzwischen in einem anderen Programmfenster geändert:"
                                    "\r\n\r\n");
            for (const RowField* f : std::as_const(conflicts))
                c.text += QStringLiteral("%1: hier \"%2\", dort \"%3\"\r\n")
                              .arg(f->label, f->text(m_row), f->text(stored));
            c.text += QStringLiteral("\r\nMeine behalten: die Werte von hier werden gespeichert.\r\n"
                                     "Andere übernehmen: die Werte von dort bleiben.");
            c.captions = {QStringLiteral("Meine behalten"), QStringLiteral("Andere übernehmen")};
            c.defaultButton = 1;
            c.escapeButton = 1;
            // Without a question callback, or with any answer other than 2, this window's values
            // are kept.
            const bool theirs = m_askConflict && m_askConflict(c) == 2;
            for (const RowField* f : std::as_const(conflicts)) {
                if (theirs)
                    f->take(m_row, stored);
                // Base takes the book's value in both cases, so this conflict is not asked again
                // unless the book changes once more; with "theirs", here equals base and nothing
                // is written for that field.
                f->take(m_rowBase, stored);
            }
        }
        QList<QPair<QString, QVariant>> values;
        for (const RowField* f : std::as_const(fields))
            if (!f->same(m_row, m_rowBase))
                values.append({f->column, f->value(m_row)});
        Operation op(book, QStringLiteral("Einstellungen der Datenbank geändert"), OperationKind::Settings);
        // Read again inside the operation; any field that differs from the row the question was
        // based on sends the loop to the next round without committing.
        const Values now = SettingsRow::read(book);
        if (std::any_of(fields.cbegin(), fields.cend(),
                        [&](const RowField* f) { return !f->same(now, stored); }))
            continue;
        // With nothing to write, the operation is still committed and true returned.
        if (!values.isEmpty() && !SettingsRow::write(book, values))
            return false;
        op.commit();
        // After the commit, base matches here for these fields, so they no longer count as
        // changed.
        for (const RowField* f : std::as_const(fields))
            f->take(m_rowBase, m_row);
        return true;
    }
    return false;
}
