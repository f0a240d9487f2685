#pragma once

#include "app/crypt.h"

#include <QString>
#include <optional>

class Book;

// The bank access kept in the book's settings row. The PIN is held here in clear; in
// the book it is scrambled.
struct BankData {
    QString bankzugang; // the bank's web address
    QString bankuser;   // access number or user name
    QString pin;
    QString bankhilfe; // a piece of the title of the bank's browser window
    QString iban;
    QString bic;

    // Longest texts the fields take.
    static constexpr int maxBankzugang = 250;
    static constexpr int maxBankuser = 50;
    static constexpr int maxPin = 24;
    static constexpr int maxBankhilfe = 20;
    static constexpr int maxIban = 30;
    static constexpr int maxBic = 30;

    // Reads the first settings row, the PIN unscrambled with key (the settings' key set);
    // nothing when the book has none.
    static std::optional<BankData> read(Book& book, const ScramblingKey& key);

    // A German message when a field cannot be stored as it is, else an empty text.
    QString problem(const ScramblingKey& key) const;

    // Writes all fields (the PIN scrambled) into the first settings row and marks the
    // bank data as saved. False when the book has no settings row or a field cannot be
    // stored (error then holds the message); DbError on a failure of the book.
    bool write(Book& book, const ScramblingKey& key, QString* error = nullptr) const;
};
