/*
 * Describes the company fields in one table that drives both layout and data transfer. Each entry
 * pairs a label and a column name with a pointer to the Company member holding its text, so code
 * loops over the table instead of naming each field.
 */
#pragma once

#include "contracts/companies.h"

#include <QString>
#include <vector>

// The fields of a company as the dialog and the tab show them: label, column and the
// member that holds the value. The login fields are placed apart.
struct CompanyField {
    QString label;
    QString column;
    // A pointer to member: c.*member reads or writes this field of any Company c.
    QString Companies::Company::*member;
    // True only for the opening hours and the notes, which get a multi-line editor.
    bool multiLine = false;

    // The bank fields and the notes stand in the right-hand column.
    bool onRight() const {
        // Example: "Bank" is not multi-line, but it still returns true by its column name.
        return multiLine || column == QLatin1String("Bank") || column == QLatin1String("Bankleitzahl") ||
               column == QLatin1String("Kontonummer");
    }
};

// Built once on the first call. Because the function is inline, every includer shares the same
// table. Entry order is row order within each column.
inline const std::vector<CompanyField>& companyFields() {
    using C = Companies::Company;
    static const std::vector<CompanyField> fields = {
        {QStringLiteral("Firma:   "), QStringLiteral("Firma"), &C::firma},
        {QStringLiteral("Ansprechpartner:"), QStringLiteral("Ansprechpartner"), &C::ansprechpartner},
        {QStringLiteral("Strasse / Haus-Nr.:"), QStringLiteral("Strasse"), &C::strasse},
        {QStringLiteral("Adresszusatz:"), QStringLiteral("Adresszusatz"), &C::adresszusatz},
        {QStringLiteral("Postleitzahl:"), QStringLiteral("Postleitzahl"), &C::postleitzahl},
        {QStringLiteral("Firmensitz / Ort:"), QStringLiteral("Ort"), &C::ort},
        {QStringLiteral("Telefonnummer:"), QStringLiteral("Telefon"), &C::telefon},
        {QStringLiteral("Handynummer:"), QStringLiteral("MobilesTelefon"), &C::mobilesTelefon},
        {QStringLiteral("Faxnummer:"), QStringLiteral("Faxnummer"), &C::faxnummer},
        {QStringLiteral("e-mail:"), QStringLiteral("EmailAdresse"), &C::emailAdresse},
        {QStringLiteral("Hompage:"), QStringLiteral("Internet"), &C::internet},
        {QStringLiteral("Bank:"), QStringLiteral("Bank"), &C::bank},
        {QStringLiteral("Bankleitzahl:"), QStringLiteral("Bankleitzahl"), &C::bankleitzahl},
        {QStringLiteral("Kontonummer:"), QStringLiteral("Kontonummer"), &C::kontonummer},
        {QStringLiteral("Öffnungszeiten:"), QStringLiteral("Oeffnungszeiten"), &C::oeffnungszeiten, true},
        {QStringLiteral("Infos / Bemerkungen:"), QStringLiteral("Anmerkungen"), &C::anmerkungen, true},
    };
    return fields;
}
