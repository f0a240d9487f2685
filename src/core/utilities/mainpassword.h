#pragma once

#include "app/crypt.h"

#include <QString>

class Book;

// The main password of a book (each book session has its own). It guards the display and copying of stored
// credentials; it does not lock the book. The book's settings row keeps it hashed
// (see PasswordHash); in memory only that stored value is held.
class MainPassword {
public:
    // Loads the stored password of the book's settings row; nullptr (no open book)
    // forgets it, and then no text passes the check. A password still stored in the old
    // scrambled form is read with oldFormKey (the settings' key set).
    void setBook(Book* book, const ScramblingKey& oldFormKey);
    Book* book() const { return m_book; }
    bool isLoaded() const { return m_book != nullptr && !m_stored.isEmpty(); }

    // True when text is not empty and is the main password. A password still stored in
    // the old scrambled form is stored hashed after its first successful check.
    bool check(const QString& text);
    // True when the book still has the default password ("Standard-Adminpasswort" of the
    // settings; like check, it replaces an old scrambled value by its hash).
    // The answer is remembered for the stored value, until the password changes.
    bool isDefault(const QString& defaultPassword);
    // True when isDefault(defaultPassword) answers from memory, without the slow check.
    bool knowsDefault(const QString& defaultPassword) const;
    // Takes the answer of a check made elsewhere (beside the window) for the value stored
    // then; an answer for a value no longer stored is dropped.
    void rememberDefault(const QString& defaultPassword, const QString& stored, bool isDefault);

    // Stores newPassword hashed in the settings row and makes it the main password.
    // False (nothing changed) when the book has no settings row; DbError on a failure.
    bool change(const QString& newPassword);
    // Stores the default password again, the same way.
    bool reset(const QString& defaultPassword);
    // True when text is the reset code ("Reset-Code" of the settings); an empty code
    // never matches.
    static bool isResetCode(const QString& text, const QString& resetCode);

    // The value as stored (for tests and the upgrade); never shown or logged.
    QString stored() const { return m_stored; }

private:
    // The check itself; a match against the old scrambled form stores the hash instead.
    bool matches(const QString& text);
    bool store(const QString& value);
    // Replaces a value still in the old scrambled form by its hash. That is no change by
    // the user: it is not journalled, so it is never offered for undo and the journal never
    // holds the old form. Failing, the old value stays and the next check tries again.
    void replaceOldForm(const QString& hashed);

    Book* m_book = nullptr;
    ScramblingKey m_oldFormKey;
    QString m_stored;
    // The last answer of isDefault and what it was given for.
    QString m_defaultStored;
    QString m_defaultText;
    bool m_defaultAnswer = false;
};
