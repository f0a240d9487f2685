#include "schema.h"

#include "app/taskprogress.h"
#include "journalchain.h"
#include "operation.h"
#include "query.h"
#include "schemasteps.h"
#include "schematables.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// One step in a transaction of its own, ending with the version it reaches.
void runStep(Book& book, const SchemaSteps::Step& step, const PasswordSettings& passwords) {
    Transaction t(book);
    step.run(book, passwords);
    if (step.addsMainPassword)
        SchemaTables::setSettingsRow(book, QStringLiteral("adminpw"),
                                     SchemaTables::defaultAdminPassword(passwords));
    SchemaTables::insertRow(book, QStringLiteral("Versioninfo"),
                            {QStringLiteral("Version"), QLatin1String(step.to)});
    // What the step wrote outside the journal is recorded as the rows the journal knows.
    JournalChain::recordState(book,
                              QStringLiteral("Datenbankupdate auf Version %1").arg(QLatin1String(step.to)));
    t.commit();
}

QString freeBackupName(const QString& bookPath, const QString& version) {
    const QFileInfo fi(bookPath);
    const QString base = fi.completeBaseName() + QStringLiteral("_vor_Update_V") + version;
    QString candidate = fi.dir().filePath(base + QLatin1Char('.') + fi.suffix());
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = fi.dir().filePath(base + QStringLiteral("_%1.").arg(n) + fi.suffix());
    return candidate;
}

} // namespace

int BookSchema::versionNumber(const QString& v) {
    if (v.size() < 3 || !v.at(0).isDigit() || !v.at(2).isDigit())
        return 0;
    return (v.at(0).digitValue()) * 10 + v.at(2).digitValue();
}

QString BookSchema::readVersion(Book& book) {
    Query q(book, QStringLiteral("select * from Versioninfo order by ID "));
    q.open();
    if (q.isEmpty())
        return QString();
    q.last();
    return q.text(QStringLiteral("Version"));
}

bool BookSchema::knowsVersion(const QString& versionText) {
    const auto& steps = SchemaSteps::all();
    return versionText == currentVersion() ||
           std::any_of(steps.begin(), steps.end(),
                       [&](const SchemaSteps::Step& s) { return versionText == QLatin1String(s.from); });
}

QString BookSchema::upgradeQuietly(Book& book, const PasswordSettings& passwords) {
    UnjournalledWrites upgrading(book, UnjournalledWrites::Reason::SchemaUpgrade);
    QString version = readVersion(book);
    for (const SchemaSteps::Step& s : SchemaSteps::all()) {
        if (version != QLatin1String(s.from))
            continue;
        runStep(book, s, passwords);
        version = QLatin1String(s.to);
    }
    return version;
}

BookSchema::Result BookSchema::ensure(Book& book, bool standardCategories,
                                      const PasswordSettings& passwords) {
    Result r;
    const QStringList tables = book.tables(true);
    if (!tables.contains(QStringLiteral("Versioninfo"), Qt::CaseInsensitive)) {
        if (!tables.isEmpty()) {
            r.outcome = Outcome::NotABook;
            r.error = QStringLiteral(
                          "Die Datei \"%1\" ist keine Datenbank von Talerwerk2. Sie wird nicht verändert.")
                          .arg(book.path());
            r.notices << Notice::error(r.error);
            return r;
        }
        try {
            create(book, standardCategories, passwords);
        } catch (const DbError& e) {
            r.outcome = Outcome::CreateFailed;
            r.error = e.message();
            r.notices << Notice::warning(
                QStringLiteral("Fehler bei der Datenbank Erstellung, das Programm wird beendet!"));
            return r;
        }
        r.outcome = Outcome::Created;
        r.versionText = currentVersion();
        r.versionNumber = versionNumber(r.versionText);
        r.notices << Notice::information(
            QStringLiteral("Datenbank (Version %1), neu erstellt!").arg(currentVersion()));
        return r;
    }

    return upgrade(book, passwords, nullptr);
}

bool BookSchema::needsUpgrade(Book& book) {
    if (!book.tables(true).contains(QStringLiteral("Versioninfo"), Qt::CaseInsensitive))
        return false;
    const QString version = readVersion(book);
    const auto& steps = SchemaSteps::all();
    return std::any_of(steps.begin(), steps.end(),
                       [&](const SchemaSteps::Step& s) { return version == QLatin1String(s.from); });
}

BookSchema::Result BookSchema::upgrade(Book& book, const PasswordSettings& passwords,
                                       TaskProgress* progress) {
    Result r;
    r.versionText = readVersion(book);
    r.versionNumber = versionNumber(r.versionText);
    const auto& steps = SchemaSteps::all();
    auto applies = [&](const SchemaSteps::Step& s) { return r.versionText == QLatin1String(s.from); };
    if (std::none_of(steps.begin(), steps.end(), applies))
        return r;

    // Before the first step of this opening: a copy that carries the old version.
    if (progress) {
        progress->setText(QStringLiteral("Sicherungskopie vor dem Datenbankupdate …"));
        progress->set(0, 0);
    }
    r.backupPath = freeBackupName(book.path(), r.versionText);
    QString copyError;
    const auto copied = [progress](int done, int total) {
        if (progress)
            progress->set(done, total);
    };
    if (!book.backupTo(r.backupPath, &copyError, copied)) {
        r.outcome = Outcome::UpgradeFailed;
        r.error = copyError;
        r.backupPath.clear();
        r.notices << Notice::information(
            QStringLiteral("Fehler beim Datenbankupdate") + QStringLiteral("\r\n") +
            QStringLiteral("Vor dem Update konnte keine Sicherungskopie angelegt werden: ") + copyError);
        return r;
    }

    UnjournalledWrites upgrading(book, UnjournalledWrites::Reason::SchemaUpgrade);
    for (const SchemaSteps::Step& s : steps) {
        if (!applies(s))
            continue;
        if (progress) {
            progress->setText(QStringLiteral("Datenbankupdate auf Version %1 …").arg(QLatin1String(s.to)));
            progress->set(0, 0);
        }
        try {
            runStep(book, s, passwords);
        } catch (const DbError& e) {
            r.outcome = Outcome::UpgradeFailed;
            r.error = e.message();
            r.notices << Notice::information(QStringLiteral("Fehler beim Datenbankupdate"));
            return r;
        }
        r.versionText = QLatin1String(s.to);
        r.versionNumber = versionNumber(r.versionText);
        r.notices << Notice::information(QStringLiteral("Datenbankupdate ") + r.versionText +
                                         QStringLiteral(" erfolgreich"));
        if (r.versionText == currentVersion())
            r.outcome = Outcome::Upgraded;
    }
    return r;
}
