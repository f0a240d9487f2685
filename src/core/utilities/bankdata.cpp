#include "bankdata.h"

#include "app/crypt.h"
#include "store/book.h"
#include "store/operation.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/settingsrow.h"

std::optional<BankData> BankData::read(Book& book, const ScramblingKey& key) {
    const std::optional<SettingsRow::Row> row = SettingsRow::readRow(book);
    if (!row)
        return std::nullopt;
    const SettingsRow::Row& q = *row;
    BankData d;
    d.bankzugang = q.text(QStringLiteral("bankzugang"));
    d.bankuser = q.text(QStringLiteral("bankuser"));
    const QString scrambled = q.text(QStringLiteral("passwort"));
    d.pin = scrambled.isEmpty() ? QString() : decryptForDisplay(scrambled, key);
    d.bankhilfe = q.text(QStringLiteral("bankhilfe"));
    d.iban = q.text(QStringLiteral("iban"));
    d.bic = q.text(QStringLiteral("bic"));
    return d;
}

QString BankData::problem(const ScramblingKey& key) const {
    struct Field {
        const QString& value;
        int max;
        const char* name;
    };
    const Field fields[] = {{bankzugang, maxBankzugang, "Die Internetadresse der Bank"},
                            {bankuser, maxBankuser, "Die Zugangsnummer"},
                            {pin, maxPin, "Die Pin"},
                            {bankhilfe, maxBankhilfe, "Der Teil des Fenstertitels"},
                            {iban, maxIban, "Die IBAN"},
                            {bic, maxBic, "Die BIC"}};
    for (const Field& f : fields)
        if (f.value.size() > f.max)
            return QStringLiteral("%1 darf höchstens %2 Zeichen lang sein!")
                .arg(QString::fromUtf8(f.name))
                .arg(f.max);
    if (!canEncrypt(pin, key))
        return QStringLiteral(
            "Die Pin enthält Zeichen, die nicht gespeichert werden können! Bitte nur Buchstaben, "
            "Ziffern und übliche Sonderzeichen verwenden.");
    return QString();
}

bool BankData::write(Book& book, const ScramblingKey& key, QString* error) const {
    const QString message = problem(key);
    if (!message.isEmpty()) {
        if (error)
            *error = message;
        return false;
    }
    Operation op(book, QStringLiteral("Bankdaten geändert"), OperationKind::Settings);
    const bool written = SettingsRow::write(
        book, {{QStringLiteral("simpel"), true},
               {QStringLiteral("bankzugang"), bankzugang},
               {QStringLiteral("bankuser"), bankuser},
               {QStringLiteral("bankhilfe"), bankhilfe},
               {QStringLiteral("passwort"), pin.isEmpty() ? QString() : encryptStored(pin, key)},
               {QStringLiteral("iban"), iban},
               {QStringLiteral("bic"), bic}});
    op.commit();
    return written;
}
