/*
 * Reads a CAMT.053 bank statement from XML bytes into a StatementResult: booked entries become
 * StatementLines, and entries with another status only add their source line to pendingLines.
 * CamtReader streams the document once and keeps the open elements as a slash-joined path with the
 * start offset of each name. start recognises where a statement, entry, transaction or balance
 * begins and resets that record. end routes each element's trimmed text by its path relative to
 * the innermost open record, then closes the record when its own element ends. The first failure
 * is stored in m_failure, which stops the loop and becomes the result.
 */
#include "camtstatement.h"

#include "statementtext.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace StatementImport {

namespace {

const StatementFormat kCamt = StatementFormat::Camt053;

// One side of a transaction as the XML gives it. name and ultimate, and likewise iban and account,
// stand in for each other when the first one is empty.
struct Party {
    QString name;
    QString ultimate;
    QString iban;
    QString account; // a non-IBAN account id
    QString bic;
};

// One TxDtls block. Amount and indicator are kept as text and only parsed when the enclosing entry
// closes.
struct Transaction {
    int line = 0;
    QString amount;
    QString currency;
    QString creditDebit;
    Party debtor;
    Party creditor;
    QStringList unstructured;
    QString structuredRef;
    QString endToEndId;
    QString bankReference;
    QString mandate;
    QString creditorId;
    QString additional;
};

// One Ntry as read. line is where it starts; it is used in failure messages and as the source line
// of lines that are not split.
struct Entry {
    int line = 0;
    QString amount;
    QString currency;
    QString creditDebit;
    QString status;
    QString bookingDate;
    QString valueDate;
    QString bankReference;
    QString additional;
    bool reversal = false; // RvslInd: the entry takes back one of the other direction
    QList<Transaction> transactions;
};

// code is the balance type (OPBD, PRCD, CLBD and others). amount and creditDebit are parsed only
// in finishBalance.
struct Balance {
    int line = 0;
    QString code;
    QString amount;
    QString creditDebit;
};

// opening and closing hold the parsed, signed balances of this one Stmt.
struct Statement {
    QString iban;
    QString otherAccount;
    QString currency;
    QString owner;
    QString from;
    QString to;
    std::optional<Money> opening;
    std::optional<Money> closing;
};

// Dt ("2024-01-31") or DtTm ("2024-01-31T10:15:00+01:00"): the calendar day.
QDate camtDay(const QString& text) {
    // Accepts exactly ten characters, or ten followed by T, a zone sign or Z.
    // "2024-01-31T10:15:00+01:00" passes because character 10 is 'T', while "2024-01-311" gives an
    // invalid date. Only the first ten characters reach parseDate, so time and zone are dropped.
    const QString t = text.trimmed();
    if (t.size() < 10 || (t.size() > 10 && t.at(10) != QLatin1Char('T') && t.at(10) != QLatin1Char('+') &&
                          t.at(10) != QLatin1Char('-') && t.at(10) != QLatin1Char('Z')))
        return {};
    return parseDate(QStringView(t).first(10));
}

class CamtReader {
public:
    explicit CamtReader(const QByteArray& bytes) : m_xml(bytes) {}

    StatementResult read() {
        while (!m_xml.atEnd() && !m_failure) {
            // A DTD or any entity reference ends the read as malformed. Text can arrive in several
            // pieces, so non-whitespace pieces are appended to m_text until the element ends.
            switch (m_xml.readNext()) {
            case QXmlStreamReader::DTD:
                return failure(kCamt, StatementProblem::Malformed, int(m_xml.lineNumber()),
                               QStringLiteral("Die XML-Datei enthält eine DTD und wird nicht gelesen."));
            case QXmlStreamReader::EntityReference:
                return broken();
            case QXmlStreamReader::StartElement:
                if (!start())
                    return *m_failure;
                break;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    m_text += m_xml.text();
                break;
            case QXmlStreamReader::EndElement:
                end();
                break;
            default:
                break;
            }
        }
        // After the loop an XML error is reported before a stored failure. A document without
        // BkToCstmrStmt directly under the root is not a statement, even if it is well-formed.
        if (m_xml.hasError())
            return broken();
        if (m_failure)
            return *m_failure;
        if (!m_sawStatementList)
            return failure(kCamt, StatementProblem::NotAStatement, 0, notAStatementText());
        finishResult(m_result);
        return m_result;
    }

private:
    StatementResult broken() {
        return failure(kCamt, StatementProblem::Malformed, 0,
                       QStringLiteral("Die XML-Datei ist unvollständig oder beschädigt (Zeile %1).")
                           .arg(m_xml.lineNumber()));
    }

    void fail(int line, const QString& text) {
        if (!m_failure)
            m_failure = failure(kCamt, StatementProblem::Malformed, line, text);
    }

    // The root element has depth 0; the value is -1 while nothing is open.
    int depth() const { return int(m_starts.size()) - 1; }

    // The path below the element at depth from, as "RltdPties/Dbtr/Nm"; a view into the
    // whole path, so the many elements of a large statement cost no copies.
    QStringView relativePath(int from) const {
        // Example: with the open path "Document/BkToCstmrStmt/Stmt/Ntry/Amt" and from being the
        // Ntry depth 3, m_starts[4] points at "Amt", so the result is "Amt". from at the innermost
        // depth gives an empty view.
        if (from + 1 >= m_starts.size())
            return {};
        return QStringView(m_pathText).sliced(m_starts.at(from + 1));
    }

    QStringView lastName() const {
        // Read in start before the new name is pushed, so there it is the parent's name.
        if (m_starts.isEmpty())
            return {};
        return QStringView(m_pathText).sliced(m_starts.last());
    }

    bool start() {
        const QStringView name = m_xml.name();
        // Only the root is checked. It must be Document, and a namespace containing "camt." must
        // continue with "camt.053.". A namespace without "camt." passes.
        if (m_starts.isEmpty()) {
            const QString ns = m_xml.namespaceUri().toString();
            if (name != QLatin1String("Document")) {
                m_failure = failure(kCamt, StatementProblem::NotAStatement, 0, notAStatementText());
                return false;
            }
            // Other camt messages (intraday reports, advices) are no statements.
            const qsizetype at = ns.indexOf(QLatin1String("camt."));
            if (at >= 0 && !QStringView(ns).sliced(at).startsWith(QLatin1String("camt.053."))) {
                m_failure =
                    failure(kCamt, StatementProblem::NotAStatement, 0,
                            QStringLiteral("Die XML-Datei ist kein Kontoauszug im Format CAMT.053 (%1).")
                                .arg(ns.mid(at)));
                return false;
            }
        }
        const bool parentIsList = lastName() == QLatin1String("BkToCstmrStmt");
        const bool parentIsDetails = lastName() == QLatin1String("NtryDtls");
        if (!m_starts.isEmpty())
            m_pathText += QLatin1Char('/');
        m_starts.append(m_pathText.size());
        m_pathText += name;
        m_text.clear();
        // The Ccy of each Amt start is remembered. Amt has no Amt child, so when a field is stored
        // at the Amt's end, m_currency still belongs to that Amt.
        if (name == QLatin1String("Amt"))
            m_currency = m_xml.attributes().value(QLatin1String("Ccy")).toString();
        // Each record is opened only in its expected place: BkToCstmrStmt directly under the root,
        // Stmt under BkToCstmrStmt, Ntry and Bal directly under the open Stmt, and TxDtls under
        // NtryDtls inside an open entry. Elsewhere these names count as plain fields.
        if (name == QLatin1String("BkToCstmrStmt") && depth() == 1) {
            m_sawStatementList = true;
        } else if (name == QLatin1String("Stmt") && parentIsList) {
            m_statementDepth = depth();
            m_statement = Statement();
        } else if (name == QLatin1String("Ntry") && m_statementDepth == depth() - 1) {
            m_entryDepth = depth();
            m_entry = Entry();
            m_entry.line = int(m_xml.lineNumber());
        } else if (name == QLatin1String("TxDtls") && m_entryDepth >= 0 && parentIsDetails) {
            m_txDepth = depth();
            m_tx = Transaction();
            m_tx.line = int(m_xml.lineNumber());
        } else if (name == QLatin1String("Bal") && m_statementDepth == depth() - 1) {
            m_balance = Balance();
            m_balance.line = int(m_xml.lineNumber());
        }
        return true;
    }

    void end() {
        const int d = depth();
        // Only elements with text carry a field; of the others only the ends of the
        // statement, the entry, the transaction and a balance matter.
        const QString text = m_text.trimmed();
        // The branches are tried innermost first, so a field inside TxDtls never reaches
        // entryField or statementField. Closing a transaction appends it to m_entry before the
        // entry itself closes.
        if (m_txDepth >= 0 && d > m_txDepth) {
            if (!text.isEmpty())
                transactionField(relativePath(m_txDepth), text);
        } else if (m_txDepth >= 0 && d == m_txDepth) {
            m_entry.transactions.append(m_tx);
            m_txDepth = -1;
        } else if (m_entryDepth >= 0 && d > m_entryDepth) {
            if (!text.isEmpty())
                entryField(relativePath(m_entryDepth), text);
        } else if (m_entryDepth >= 0 && d == m_entryDepth) {
            finishEntry();
            m_entryDepth = -1;
        } else if (m_statementDepth >= 0 && d > m_statementDepth) {
            const QStringView rel = relativePath(m_statementDepth);
            // Children of Bal arrive here as "Bal/Amt" and similar and fill m_balance through
            // statementField. The end of Bal itself evaluates the collected balance.
            if (rel == QLatin1String("Bal"))
                finishBalance();
            else if (!text.isEmpty())
                statementField(rel, text);
        } else if (m_statementDepth >= 0 && d == m_statementDepth) {
            finishStatement();
            m_statementDepth = -1;
        }
        if (!m_starts.isEmpty()) {
            // Cuts off "/name" of the closing element; the slash sits just before its start, hence
            // the -1. The root is cut back to an empty path.
            m_pathText.truncate(m_starts.size() > 1 ? m_starts.last() - 1 : 0);
            m_starts.removeLast();
        }
        // Clearing on both start and end means a parent's m_text only holds text that follows its
        // last child.
        m_text.clear();
    }

    void transactionField(QStringView rel, const QString& text) {
        Transaction& t = m_tx;
        if (rel == QLatin1String("Amt") || rel == QLatin1String("AmtDtls/TxAmt/Amt")) {
            // A direct Amt always wins. AmtDtls/TxAmt/Amt is taken only while no amount is set, so
            // TxAmt 10.00 followed by Amt 12.00 gives 12.00.
            if (t.amount.isEmpty() || rel == QLatin1String("Amt")) {
                t.amount = text;
                t.currency = m_currency;
            }
        } else if (rel == QLatin1String("CdtDbtInd")) {
            t.creditDebit = text;
        } else if (rel == QLatin1String("RmtInf/Ustrd")) {
            // Several Ustrd lines are kept in order and later joined with spaces.
            t.unstructured.append(text);
        } else if (rel == QLatin1String("RmtInf/Strd/CdtrRefInf/Ref")) {
            t.structuredRef = text;
        } else if (rel == QLatin1String("Refs/EndToEndId")) {
            t.endToEndId = text;
        } else if (rel == QLatin1String("Refs/AcctSvcrRef")) {
            t.bankReference = text;
        } else if (rel == QLatin1String("Refs/MndtId")) {
            t.mandate = text;
        } else if (rel == QLatin1String("AddtlTxInf")) {
            t.additional = text;
        } else if (rel.startsWith(QLatin1String("RltdPties/")) ||
                   rel.startsWith(QLatin1String("RltdAgts/"))) {
            partyField(rel, text);
        }
    }

    enum class PartyField { Name, Ultimate, Iban, Account, Bic, CreditorId };

    void partyField(QStringView rel, const QString& text) {
        struct Path {
            QLatin1String path;
            bool debtor;
            PartyField field;
        };
        // Newer versions wrap the party in <Pty>.
        static const Path paths[] = {
            {QLatin1String("RltdPties/Dbtr/Nm"), true, PartyField::Name},
            {QLatin1String("RltdPties/Dbtr/Pty/Nm"), true, PartyField::Name},
            {QLatin1String("RltdPties/Cdtr/Nm"), false, PartyField::Name},
            {QLatin1String("RltdPties/Cdtr/Pty/Nm"), false, PartyField::Name},
            {QLatin1String("RltdPties/UltmtDbtr/Nm"), true, PartyField::Ultimate},
            {QLatin1String("RltdPties/UltmtDbtr/Pty/Nm"), true, PartyField::Ultimate},
            {QLatin1String("RltdPties/UltmtCdtr/Nm"), false, PartyField::Ultimate},
            {QLatin1String("RltdPties/UltmtCdtr/Pty/Nm"), false, PartyField::Ultimate},
            {QLatin1String("RltdPties/DbtrAcct/Id/IBAN"), true, PartyField::Iban},
            {QLatin1String("RltdPties/CdtrAcct/Id/IBAN"), false, PartyField::Iban},
            {QLatin1String("RltdPties/DbtrAcct/Id/Othr/Id"), true, PartyField::Account},
            {QLatin1String("RltdPties/CdtrAcct/Id/Othr/Id"), false, PartyField::Account},
            {QLatin1String("RltdAgts/DbtrAgt/FinInstnId/BIC"), true, PartyField::Bic},
            {QLatin1String("RltdAgts/DbtrAgt/FinInstnId/BICFI"), true, PartyField::Bic},
            {QLatin1String("RltdAgts/CdtrAgt/FinInstnId/BIC"), false, PartyField::Bic},
            {QLatin1String("RltdAgts/CdtrAgt/FinInstnId/BICFI"), false, PartyField::Bic},
            {QLatin1String("RltdPties/Cdtr/Id/PrvtId/Othr/Id"), false, PartyField::CreditorId},
            {QLatin1String("RltdPties/Cdtr/Pty/Id/PrvtId/Othr/Id"), false, PartyField::CreditorId},
        };
        // Exact path lookup: the first matching row sets its field and returns, and unknown paths
        // are ignored. The creditor id goes to the transaction, not to a party.
        for (const Path& p : paths) {
            if (rel != p.path)
                continue;
            Party& party = p.debtor ? m_tx.debtor : m_tx.creditor;
            switch (p.field) {
            case PartyField::Name:
                party.name = text;
                break;
            case PartyField::Ultimate:
                party.ultimate = text;
                break;
            case PartyField::Iban:
                party.iban = compactIban(text);
                break;
            case PartyField::Account:
                party.account = text;
                break;
            case PartyField::Bic:
                party.bic = text;
                break;
            case PartyField::CreditorId:
                m_tx.creditorId = text;
                break;
            }
            return;
        }
    }

    void entryField(QStringView rel, const QString& text) {
        Entry& e = m_entry;
        if (rel == QLatin1String("Amt")) {
            e.amount = text;
            e.currency = m_currency;
        } else if (rel == QLatin1String("CdtDbtInd")) {
            e.creditDebit = text;
        } else if (rel == QLatin1String("Sts") || rel == QLatin1String("Sts/Cd")) {
            e.status = text;
        } else if (rel == QLatin1String("BookgDt/Dt") || rel == QLatin1String("BookgDt/DtTm")) {
            e.bookingDate = text;
        } else if (rel == QLatin1String("ValDt/Dt") || rel == QLatin1String("ValDt/DtTm")) {
            e.valueDate = text;
        } else if (rel == QLatin1String("AcctSvcrRef")) {
            e.bankReference = text;
        } else if (rel == QLatin1String("AddtlNtryInf")) {
            e.additional = text;
        } else if (rel == QLatin1String("RvslInd")) {
            // Only "true" in any case or "1" marks a reversal; any other text counts as none.
            e.reversal =
                text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
        }
    }

    void statementField(QStringView rel, const QString& text) {
        Statement& s = m_statement;
        if (rel == QLatin1String("Acct/Id/IBAN")) {
            s.iban = compactIban(text);
        } else if (rel == QLatin1String("Acct/Id/Othr/Id")) {
            s.otherAccount = text;
        } else if (rel == QLatin1String("Acct/Ccy")) {
            s.currency = text;
        } else if (rel == QLatin1String("Acct/Ownr/Nm") || rel == QLatin1String("Acct/Ownr/Pty/Nm")) {
            s.owner = text;
        } else if (rel == QLatin1String("FrToDt/FrDtTm")) {
            s.from = text;
        } else if (rel == QLatin1String("FrToDt/ToDtTm")) {
            s.to = text;
        } else if (rel == QLatin1String("Bal/Tp/CdOrPrtry/Cd")) {
            m_balance.code = text;
        } else if (rel == QLatin1String("Bal/Amt")) {
            m_balance.amount = text;
        } else if (rel == QLatin1String("Bal/CdtDbtInd")) {
            m_balance.creditDebit = text;
        }
    }

    void finishBalance() {
        const Balance& b = m_balance;
        // PRCD fills the opening only while none is set, and OPBD always overwrites it, so OPBD
        // wins in either order. Other codes return before parsing, so their unreadable amounts
        // never fail the read.
        const bool opening = b.code == QLatin1String("OPBD") || b.code == QLatin1String("PRCD");
        const bool closing = b.code == QLatin1String("CLBD");
        if (!opening && !closing)
            return;
        int sign = 0;
        auto amount = signedAmount(b.amount, b.creditDebit, b.line, &sign);
        // An unreadable opening or closing balance has already set m_failure here, which ends the
        // read.
        if (!amount)
            return;
        if (opening && (!m_statement.opening || b.code == QLatin1String("OPBD")))
            m_statement.opening = amount;
        if (closing)
            m_statement.closing = amount;
    }

    // The amount with its sign from CRDT/DBIT; nothing (and the failure set) when either
    // cannot be read.
    std::optional<Money> signedAmount(const QString& amount, const QString& creditDebit, int line,
                                      int* sign) {
        if (amount.isEmpty()) {
            fail(line, QStringLiteral("Der Betrag fehlt."));
            return std::nullopt;
        }
        // The decimal separator is '.'. Example: "12.50" with DBIT gives -12.50 and sign -1.
        const auto value = parsePlainAmount(amount, QLatin1Char('.'));
        if (!value) {
            fail(line, QStringLiteral("Der Betrag \"%1\" ist keine Zahl.").arg(amount));
            return std::nullopt;
        }
        if (creditDebit == QLatin1String("CRDT")) {
            *sign = 1;
        } else if (creditDebit == QLatin1String("DBIT")) {
            *sign = -1;
        } else {
            fail(line, QStringLiteral("Das Soll/Haben-Kennzeichen \"%1\" ist weder CRDT noch DBIT.")
                           .arg(creditDebit));
            return std::nullopt;
        }
        return *sign < 0 ? -*value : *value;
    }

    QString ownAccount() const {
        // The IBAN is preferred; without one the other account id stands for the own account.
        return m_statement.iban.isEmpty() ? m_statement.otherAccount : m_statement.iban;
    }

    // A party given with the own account is the own side; one without an account is when it
    // bears the owner's name.
    bool isOwn(const Party& p) const {
        // With neither an account nor a name on both sides, a party is never the own one.
        const QString account = p.iban.isEmpty() ? p.account : p.iban;
        if (!account.isEmpty())
            return sameAccount(ownAccount(), account);
        const QString name = p.name.isEmpty() ? p.ultimate : p.name;
        return !name.isEmpty() && !m_statement.owner.isEmpty() && sameName(name, m_statement.owner);
    }

    // The other side: the debtor of money coming in, the creditor of money going out; a
    // reversal takes back an entry of the other direction and names its parties as they
    // were. Where that points at the own side (a bank may leave out the reversal mark), the
    // party that is not the own account is taken. Own names seen on the way are kept.
    const Party& otherParty(const Transaction& t, bool negative, bool reversal) {
        // Outgoing money names the creditor and incoming money the debtor. A reversal flips that:
        // negative != reversal is true for a plain debit and for a reversed credit.
        const bool creditorIsOther = negative != reversal;
        const Party* other = creditorIsOther ? &t.creditor : &t.debtor;
        const Party* own = creditorIsOther ? &t.debtor : &t.creditor;
        // Swapped only when the chosen side is the own account and the other is not.
        if (isOwn(*other) && !isOwn(*own))
            std::swap(other, own);
        if (isOwn(*own) && !own->name.isEmpty())
            m_result.ownerNames.append(own->name);
        // When both sides look like the own account, an empty static Party is returned, so the
        // line gets no counterparty. Being static, it outlives the call.
        static const Party none;
        return isOwn(*other) ? none : *other;
    }

    StatementLine lineFrom(const Transaction* t, const Entry& e, Money amount) {
        StatementLine l;
        l.amount = amount;
        // Currency falls back from transaction to entry to the statement's account currency.
        l.currency = t && !t->currency.isEmpty()
                         ? t->currency
                         : (!e.currency.isEmpty() ? e.currency : m_statement.currency);
        l.account = ownAccount();
        l.bookingText = e.additional;
        l.bankReference = e.bankReference;
        // Without a transaction, the entry's additional text is the purpose and no counterparty is
        // set here.
        if (!t) {
            l.purpose = e.additional;
            return l;
        }
        const Party& other = otherParty(*t, amount.isNegative(), e.reversal);
        l.counterparty = other.name.isEmpty() ? other.ultimate : other.name;
        l.counterpartyIban = other.iban.isEmpty() ? other.account : other.iban;
        l.counterpartyBic = other.bic;
        l.purpose = t->unstructured.join(QLatin1Char(' '));
        // Purpose fallback order: joined Ustrd, then the structured reference, then the
        // transaction's additional text, then the entry's.
        if (l.purpose.isEmpty())
            l.purpose = t->structuredRef;
        if (l.purpose.isEmpty())
            l.purpose = !t->additional.isEmpty() ? t->additional : e.additional;
        if (!t->bankReference.isEmpty())
            l.bankReference = t->bankReference;
        // "NOTPROVIDED" in any case leaves the end-to-end id empty.
        if (t->endToEndId.compare(QLatin1String("NOTPROVIDED"), Qt::CaseInsensitive) != 0)
            l.endToEndId = t->endToEndId;
        l.mandateReference = t->mandate;
        l.creditorId = t->creditorId;
        // Called last, so it sees every field of the finished line.
        applySepaPurpose(l);
        return l;
    }

    void finishEntry() {
        const Entry& e = m_entry;
        const QString status = e.status.trimmed().toUpper();
        // An entry without a status is treated as booked. Any other status, such as PDNG, only
        // records the entry's line.
        if (!status.isEmpty() && status != QLatin1String("BOOK")) {
            m_result.pendingLines.append(e.line);
            return;
        }
        int sign = 0;
        const auto amount = signedAmount(e.amount, e.creditDebit, e.line, &sign);
        if (!amount)
            return;
        // The booking date falls back to the value date. A value date that is present but invalid
        // fails the read even when a booking date exists.
        const QString dateText = e.bookingDate.isEmpty() ? e.valueDate : e.bookingDate;
        if (dateText.isEmpty())
            return fail(e.line, QStringLiteral("Das Buchungsdatum fehlt."));
        const QDate bookingDate = camtDay(dateText);
        if (!bookingDate.isValid())
            return fail(e.line, QStringLiteral("Das Datum \"%1\" ist ungültig.").arg(dateText));
        QDate valueDate;
        if (!e.valueDate.isEmpty()) {
            valueDate = camtDay(e.valueDate);
            if (!valueDate.isValid())
                return fail(e.line, QStringLiteral("Das Datum \"%1\" ist ungültig.").arg(e.valueDate));
        }

        QList<StatementLine> lines;
        const auto& txs = e.transactions;
        // A batch splits into its transactions when each has an amount and together they
        // make the entry's; otherwise it stays one line as the bank booked it.
        bool split = txs.size() > 1;
        QList<Money> amounts;
        Money sum;
        for (const Transaction& t : txs) {
            if (!split || t.amount.isEmpty()) {
                split = false;
                break;
            }
            int txSign = 0;
            const auto a = signedAmount(t.amount, t.creditDebit.isEmpty() ? e.creditDebit : t.creditDebit,
                                        t.line, &txSign);
            if (!a)
                return;
            amounts.append(*a);
            sum += *a;
        }
        if (split && sum == *amount) {
            for (qsizetype i = 0; i < txs.size(); ++i) {
                StatementLine l = lineFrom(&txs.at(i), e, amounts.at(i));
                l.sourceLine = txs.at(i).line;
                lines.append(l);
            }
        } else if (txs.size() == 1) {
            lines.append(lineFrom(&txs.first(), e, *amount));
            lines.last().sourceLine = e.line;
        } else {
            StatementLine l = lineFrom(nullptr, e, *amount);
            // A batch kept whole keeps the other side only when all its parts share it.
            QString party;
            // Without transactions, same stays false and no counterparty is set. otherParty may
            // still add owner names along the way.
            bool same = !txs.isEmpty();
            for (const Transaction& t : txs) {
                const Party& other = otherParty(t, amount->isNegative(), e.reversal);
                const QString name = other.name.isEmpty() ? other.ultimate : other.name;
                if (&t != &txs.first() && name != party)
                    same = false;
                party = name;
            }
            if (same)
                l.counterparty = party;
            // Only when the entry has no additional text are the Ustrd texts of all transactions
            // joined with "; ".
            if (l.purpose.isEmpty()) {
                QStringList parts;
                for (const Transaction& t : txs)
                    if (!t.unstructured.isEmpty())
                        parts.append(t.unstructured.join(QLatin1Char(' ')));
                l.purpose = parts.join(QStringLiteral("; "));
            }
            l.sourceLine = e.line;
            lines.append(l);
        }
        // The cap is checked before any line of this entry is added, so the result never holds
        // more than kMaxEntries lines. Exceeding it stores the failure, which ends the read.
        if (m_result.lines.size() + lines.size() > kMaxEntries) {
            if (!m_failure)
                m_failure = tooManyEntries(kCamt);
            return;
        }
        for (StatementLine& l : lines) {
            // All lines of one entry share its dates; valueDate stays invalid when the entry has
            // none.
            l.bookingDate = bookingDate;
            l.valueDate = valueDate;
            m_result.lines.append(l);
        }
    }

    void finishStatement() {
        Statement& s = m_statement;
        // With several statements in one file, the IBAN comes from the first that has one and the
        // opening balance from the first statement, even if it has none. The closing balance comes
        // from the last statement that has one. The period widens to the earliest from and the
        // latest to.
        if (!s.owner.isEmpty())
            m_result.ownerNames.append(s.owner);
        if (m_result.accountIban.isEmpty())
            m_result.accountIban = s.iban;
        if (!m_firstStatementDone)
            m_result.openingBalance = s.opening;
        m_firstStatementDone = true;
        if (s.closing)
            m_result.closingBalance = s.closing;
        const QDate from = camtDay(s.from);
        const QDate to = camtDay(s.to);
        if (from.isValid() && (!m_result.periodFrom.isValid() || from < m_result.periodFrom))
            m_result.periodFrom = from;
        if (to.isValid() && (!m_result.periodTo.isValid() || to > m_result.periodTo))
            m_result.periodTo = to;
    }

    QXmlStreamReader m_xml;
    QString m_pathText;        // the open elements' local names joined by '/'
    QList<qsizetype> m_starts; // where each of them begins in m_pathText
    QString m_text;
    QString m_currency; // of the last <Amt>
    bool m_sawStatementList = false;
    bool m_firstStatementDone = false;
    // Depth of the open statement, entry or transaction, or -1 outside one. end tests these to
    // route each field.
    int m_statementDepth = -1;
    int m_entryDepth = -1;
    int m_txDepth = -1;
    Statement m_statement;
    Entry m_entry;
    Transaction m_tx;
    Balance m_balance;
    StatementResult m_result;
    // Holds the first failure only; fail never replaces it.
    std::optional<StatementResult> m_failure;
};

} // namespace

StatementResult readCamt053(const QByteArray& bytes) {
    // The size cap is checked before any parsing. The format is stamped on every result, including
    // failures from the reader.
    if (bytes.size() > kMaxFileBytes)
        return fileTooLarge(kCamt);
    StatementResult r = CamtReader(bytes).read();
    r.format = kCamt;
    return r;
}

} // namespace StatementImport
