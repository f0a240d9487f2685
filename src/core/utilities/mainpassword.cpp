#include "mainpassword.h"

#include "passwordhash.h"
#include "store/book.h"
#include "store/operation.h"
#include "store/query.h"
#include "store/settingsrow.h"

void MainPassword::setBook(Book* book, const ScramblingKey& oldFormKey) {
    m_book = book;
    m_oldFormKey = oldFormKey;
    m_stored.clear();
    if (!m_book || !m_book->isOpen())
        return;
    if (const std::optional<SettingsRow::Row> row = SettingsRow::readRow(*m_book))
        m_stored = row->text(QStringLiteral("adminpw"));
}

bool MainPassword::check(const QString& text) {
    return matches(text);
}

bool MainPassword::matches(const QString& text) {
    if (!isLoaded() || !PasswordHash::verify(text, m_stored, m_oldFormKey))
        return false;
    if (!PasswordHash::isHash(m_stored))
        replaceOldForm(PasswordHash::hash(text));
    return true;
}

void MainPassword::replaceOldForm(const QString& hashed) {
    // Inside an open operation the write would become part of that operation's entry.
    if (hashed.isEmpty() || !m_book || !m_book->isOpen() || m_book->operation())
        return;
    try {
        UnjournalledWrites silent(*m_book, UnjournalledWrites::Reason::PasswordForm);
        Transaction t(*m_book);
        if (!SettingsRow::write(*m_book, {{QStringLiteral("adminpw"), hashed}}))
            return;
        t.commit();
        m_stored = hashed;
        // Not an operation: the write tells the views itself.
        m_book->noteChanged(BookChange::SettingsRow);
    } catch (const DbError&) {
        // The old value stays; the next check tries again.
    }
}

bool MainPassword::isDefault(const QString& defaultPassword) {
    if (knowsDefault(defaultPassword))
        return m_defaultAnswer;
    const bool answer = matches(defaultPassword);
    rememberDefault(defaultPassword, m_stored, answer);
    return answer;
}

bool MainPassword::knowsDefault(const QString& defaultPassword) const {
    return isLoaded() && m_defaultStored == m_stored && m_defaultText == defaultPassword;
}

void MainPassword::rememberDefault(const QString& defaultPassword, const QString& stored, bool isDefault) {
    // Only a hash is worth remembering: an old scrambled value is checked at once and
    // replaced by its hash.
    if (!isLoaded() || stored != m_stored || !PasswordHash::isHash(stored))
        return;
    m_defaultStored = stored;
    m_defaultText = defaultPassword;
    m_defaultAnswer = isDefault;
}

bool MainPassword::change(const QString& newPassword) {
    if (newPassword.isEmpty())
        return false;
    // The journal keeps the value before the change: the hash, never the scrambled form.
    if (isLoaded() && !PasswordHash::isHash(m_stored))
        replaceOldForm(PasswordHash::hashOldForm(m_stored, m_oldFormKey));
    return store(PasswordHash::hash(newPassword));
}

bool MainPassword::reset(const QString& defaultPassword) {
    return change(defaultPassword);
}

bool MainPassword::isResetCode(const QString& text, const QString& resetCode) {
    return !resetCode.isEmpty() && text == resetCode;
}

bool MainPassword::store(const QString& value) {
    if (!m_book || !m_book->isOpen())
        return false;
    Operation op(*m_book, QStringLiteral("Hauptpasswort geändert"), OperationKind::Settings);
    if (!SettingsRow::write(*m_book, {{QStringLiteral("adminpw"), value}}))
        return false;
    op.commit();
    m_stored = value;
    return true;
}
