#include "sharing/changefile.h"
#include "sharing/sharefolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace test_sharefolder {

using namespace Sharing;

const QString kBook = QStringLiteral("5f0c1e2d3a4b5c6d");
const QString kLaptop = QStringLiteral("aaaaaaaa11111111");
const QString kDesktop = QStringLiteral("bbbbbbbb22222222");

Change changeOf(const QString& copy, qint64 number, Progress follows = {}) {
    Change c;
    c.book = kBook;
    c.copy = copy;
    c.number = number;
    c.follows = std::move(follows);
    c.time = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0, 125), Qt::UTC);
    c.name = QStringLiteral("Buchung gelöscht");
    c.kind = QStringLiteral("buchung");
    c.user = QStringLiteral("anna@laptop");
    c.changes = QByteArray("changeset-") + QByteArray::number(number);
    return c;
}

// The role of the sync service: puts a copy's file into the other computer's folder, whole,
// in part, twice or under a conflict copy's name.
void deliver(const ShareFolder& from, const ShareFolder& to, const QString& copy, qint64 number,
             const QString& asName = QString(), int bytes = -1) {
    QFile in(QDir(from.changesFolder()).filePath(fileName(copy, number)));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray content = in.readAll();
    if (bytes >= 0)
        content.truncate(bytes);
    QDir().mkpath(to.changesFolder());
    QFile out(QDir(to.changesFolder()).filePath(asName.isEmpty() ? fileName(copy, number) : asName));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
}

QStringList keys(const std::vector<Change>& changes) {
    QStringList out;
    for (const Change& c : changes)
        out << QStringLiteral("%1/%2").arg(c.copy.left(1)).arg(c.number);
    return out;
}

} // namespace test_sharefolder

using namespace test_sharefolder;

class TestShareFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aChangeFileReadsBackAsWritten() {
        const Change c = changeOf(kLaptop, 42, {{kDesktop, 7}, {kLaptop, 41}});
        const QByteArray bytes = encode(c);
        const std::optional<Change> back = decode(bytes);
        QVERIFY(back);
        QCOMPARE(*back, c);
        // One booking's change stays well under a kilobyte.
        QVERIFY2(bytes.size() < 1024, qPrintable(QString::number(bytes.size())));

        QCOMPARE(fileName(kLaptop, 42), kLaptop + "-000000042.twc");
        QCOMPARE(parseFileName(fileName(kLaptop, 42)), std::optional(std::pair{kLaptop, qint64(42)}));
        QVERIFY(!parseFileName(kLaptop + "-000000042.sync-conflict-20261214-093000-ABCDEF.twc"));
    }

    // Every byte counts: a file cut anywhere, or with any byte changed, is not a change.
    void partsAndDamageAreRefused() {
        const QByteArray bytes = encode(changeOf(kLaptop, 3));
        QString why;
        for (int cut = 0; cut < bytes.size(); ++cut)
            QVERIFY2(!decode(bytes.left(cut), &why), qPrintable(QString::number(cut)));
        for (int at = 0; at < bytes.size(); ++at) {
            QByteArray damaged = bytes;
            damaged[at] = char(damaged[at] ^ 0x20);
            QVERIFY2(!decode(damaged, &why), qPrintable(QString::number(at)));
        }
        QCOMPARE(why, QStringLiteral("Die Änderungsdatei ist unvollständig oder beschädigt."));
        QVERIFY(!decode("PK\x03\x04 something else entirely, long enough for the hash at its end", &why));
        QCOMPARE(why, QStringLiteral("Keine Änderungsdatei eines geteilten Buchs."));
    }

    // The folder as a sync service leaves it: late, out of order, twice, in part, renamed.
    void changesAreHandedOutOnceInTheirOrder() {
        QTemporaryDir laptopDir, desktopDir;
        const ShareFolder laptop(laptopDir.path()), desktop(desktopDir.path());
        // The laptop makes three changes; its third builds on the desktop's first.
        QVERIFY(desktop.write(changeOf(kDesktop, 1)));
        QVERIFY(laptop.write(changeOf(kLaptop, 1)));
        QVERIFY(laptop.write(changeOf(kLaptop, 2, {{kDesktop, 0}})));
        QVERIFY(laptop.write(changeOf(kLaptop, 3, {{kDesktop, 1}})));
        // A temporary file of the writer is never read.
        QVERIFY(QDir(laptop.changesFolder()).entryList(QDir::Files).size() == 3);

        // On the desktop: the third arrives first, then the first in part.
        deliver(laptop, desktop, kLaptop, 3);
        deliver(laptop, desktop, kLaptop, 1, QString(), 30);
        Progress done{{kDesktop, 1}};
        ShareFolder::Scan scan = desktop.pending(kBook, kDesktop, done);
        QVERIFY(scan.ready.empty());
        QCOMPARE(scan.waiting, 1);
        QCOMPARE(scan.incomplete, QStringList{fileName(kLaptop, 1)});

        // The rest arrives; the second only as a conflict copy, and the third once more.
        deliver(laptop, desktop, kLaptop, 1);
        const QString conflict = kLaptop + "-000000002.sync-conflict-20261214-093000-ABCDEF.twc";
        deliver(laptop, desktop, kLaptop, 2, conflict);
        deliver(laptop, desktop, kLaptop, 3, kLaptop + "-000000003 (conflicted copy 2026-12-14).twc");
        scan = desktop.pending(kBook, kDesktop, done);
        QCOMPARE(keys(scan.ready), (QStringList{"a/1", "a/2", "a/3"}));
        QCOMPARE(scan.duplicates, 1);
        QCOMPARE(scan.waiting, 0);
        QVERIFY(scan.incomplete.isEmpty());

        // Taken over: nothing is handed out again, whatever name it lies under.
        done[kLaptop] = 3;
        scan = desktop.pending(kBook, kDesktop, done);
        QVERIFY(scan.ready.empty());
        QCOMPARE(scan.duplicates, 4);
    }

    // A change waits for what its copy had taken over from a third copy.
    void aChangeWaitsForWhatItBuiltOnInAThirdCopy() {
        QTemporaryDir dir;
        const ShareFolder folder(dir.path());
        const QString third = QStringLiteral("cccccccc33333333");
        QVERIFY(folder.write(changeOf(kLaptop, 1, {{third, 2}})));
        QVERIFY(folder.write(changeOf(third, 1)));
        ShareFolder::Scan scan = folder.pending(kBook, kDesktop, {});
        QCOMPARE(keys(scan.ready), QStringList{"c/1"});
        QCOMPARE(scan.waiting, 1);
        QVERIFY(folder.write(changeOf(third, 2)));
        scan = folder.pending(kBook, kDesktop, {});
        QCOMPARE(keys(scan.ready), (QStringList{"c/1", "c/2", "a/1"}));
    }

    // Files of another book, and a second change under a number already taken (a copy of the
    // book duplicated outside the program), are named and never taken over.
    void foreignFilesAreNamed() {
        QTemporaryDir dir;
        const ShareFolder folder(dir.path());
        Change other = changeOf(kLaptop, 1);
        other.book = QStringLiteral("0123456789abcdef");
        QVERIFY(folder.write(other));
        QFile::rename(QDir(folder.changesFolder()).filePath(fileName(kLaptop, 1)),
                      QDir(folder.changesFolder()).filePath("fremd.twc"));
        QVERIFY(folder.write(changeOf(kLaptop, 1)));
        Change twin = changeOf(kLaptop, 1);
        twin.name = QStringLiteral("Buchung geändert");
        QFile twinFile(QDir(folder.changesFolder()).filePath("zwilling.twc"));
        QVERIFY(twinFile.open(QIODevice::WriteOnly));
        twinFile.write(encode(twin));
        twinFile.close();

        const ShareFolder::Scan scan = folder.pending(kBook, kDesktop, {});
        QCOMPARE(keys(scan.ready), QStringList{"a/1"});
        QCOMPARE(scan.ready.front().name, QStringLiteral("Buchung gelöscht"));
        QCOMPARE(scan.foreign, (QStringList{"fremd.twc", "zwilling.twc"}));
    }

    void anUnwritableFolderSaysSo() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("Aenderungen"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        const ShareFolder folder(dir.path());
        QString error;
        QVERIFY(!folder.write(changeOf(kLaptop, 1), &error));
        QVERIFY2(error.startsWith("Der Ordner"), qPrintable(error));
        QVERIFY(!ShareFolder(dir.filePath("fehlt")).reachable());
        QVERIFY(folder.reachable());
    }
};

QTEST_GUILESS_MAIN(TestShareFolder)
#include "test_sharefolder.moc"
