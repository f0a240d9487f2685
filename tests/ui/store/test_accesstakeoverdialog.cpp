#include "app/home.h"
#include "accessbookfixture.h"
#include "app/clock.h"
#include "store/booklist.h"
#include "store/query.h"
#include "store/schema.h"
#include "testsupport.h"
#include "ui/app/booklistcontroller.h"
#include "ui/app/mainwindow.h"
#include "ui/common/messages.h"
#include "ui/store/accesstakeoverdialog.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

const QString kQuestion =
    QStringLiteral("Dieses Buch ist im Access-Format gespeichert. Soll es in ein Buch von "
                   "Talerwerk2 übernommen werden? Die Access-Datei bleibt unverändert.");

QByteArray fileHash(const QString& path) {
    return QCryptographicHash::hash(readBytes(path), QCryptographicHash::Sha256);
}

// An Access book of version 4.3 at path, listed in "DB.txt".
QString listedAccessBook(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    AccessBookFixture::write(path, QStringLiteral("4.3"));
    BookList list(Home::bookListFile());
    list.add(path);
    return path;
}

// Closes the take-over window once it shows its summary (while it shows the progress it is
// modal too, so whenModal would meet it too early); check sees the window first.
class SummaryCloser {
public:
    explicit SummaryCloser(std::function<void(AccessTakeOverDialog*)> check = {}) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, check] {
            auto* d = qobject_cast<AccessTakeOverDialog*>(QApplication::activeModalWidget());
            if (!d || !d->summaryTable()->isVisible())
                return;
            ++shown;
            if (check)
                check(d);
            d->closeButton()->click();
        });
        m_timer.start(10);
    }
    int shown = 0;

private:
    QTimer m_timer;
};

void openPlainBook(MainWindow& w, const QString& path) {
    Book b;
    openNewBook(b, path);
    b.close();
    QVERIFY(w.openBookFile(path));
}

} // namespace

class TestAccessTakeOverDialog : public QObject {
    Q_OBJECT
    std::unique_ptr<PasswordDialogCanceller> m_closer;

private Q_SLOTS:
    void init() {
        Clock::setFixed(QDateTime(QDate(2028, 3, 15), QTime(9, 0)));
        // The default-password warning of a freshly opened book opens the password
        // dialog; these tests leave it at once.
        m_closer = std::make_unique<PasswordDialogCanceller>();
    }
    void cleanup() {
        Clock::reset();
        m_closer.reset();
    }

    // Yes to both questions: the Access file becomes "Konto_Access.mdb" and the new book
    // takes its place and name; the summary lists every table with its rows.
    void newBookTakesThePlaceOfTheAccessFile() {
        TestHome home;
        const QString access = listedAccessBook(home.file(QStringLiteral("Datenbank/Konto.mdb")));
        const QByteArray original = fileHash(access);
        MainWindow w;
        QStringList tables;
        QList<QPair<QString, QString>> counts;
        QString result;
        SummaryCloser closer([&](AccessTakeOverDialog* d) {
            for (int r = 0; r < d->summaryTable()->rowCount(); ++r) {
                tables << d->summaryTable()->item(r, 0)->text();
                counts << qMakePair(d->summaryTable()->item(r, 1)->text(),
                                    d->summaryTable()->item(r, 2)->text());
            }
            result = d->findChild<QLabel*>(QStringLiteral("LabelErgebnis"))->text();
        });
        QVERIFY2(w.openBookFile(access), qPrintable(home.messages().texts().join(QLatin1Char('|'))));
        QCOMPARE(closer.shown, 1);
        QCOMPARE(home.messages().texts().first(), kQuestion);
        QCOMPARE(tables.size(), 18);
        QCOMPARE(tables.first(), QStringLiteral("Versioninfo"));
        QVERIFY(tables.contains(QStringLiteral("Zahlungen_TB")));
        for (const auto& c : counts)
            QCOMPARE(c.first, c.second);
        QVERIFY(result.contains(QStringLiteral("Konto_Access.mdb")));
        // The fixture's bookings name categories the book does not have.
        QVERIFY2(
            result.contains(QStringLiteral("4 Buchungen gehören zu einer Kategorie, die es im Buch nicht "
                                           "mehr gibt.")),
            qPrintable(result));

        QCOMPARE(w.book().path(), access);
        QCOMPARE(Book::fileKind(access), Book::FileKind::Sqlite);
        QCOMPARE(fileHash(home.file(QStringLiteral("Datenbank/Konto_Access.mdb"))), original);
        QCOMPARE(Query::scalar(w.book(), QStringLiteral("select count(*) from Zahlungen_TB")).toInt(), 4);
        QCOMPARE(BookSchema::readVersion(w.book()), BookSchema::currentVersion());
        BookList list(Home::bookListFile());
        list.load();
        QCOMPARE(list.lines(), (QStringList{QStringLiteral("Konto.mdb"), access}));
        QCOMPARE(w.bookList()->listWidget()->currentItem()->text(), QStringLiteral("  Konto"));
    }

    // No to the renaming: the Access file stays where it is, the new book goes into the
    // book folder under the same name, and the list points there.
    void keptAccessFileLeavesTheNewBookInTheBookFolder() {
        TestHome home;
        const QString access = listedAccessBook(home.file(QStringLiteral("Windows/Konto.mdb")));
        const QByteArray original = fileHash(access);
        MainWindow w;
        home.messages().queueAnswer(Messages::Answer::Yes);
        home.messages().queueAnswer(Messages::Answer::No);
        SummaryCloser closer;
        QVERIFY2(w.openBookFile(access), qPrintable(home.messages().texts().join(QLatin1Char('|'))));
        QCOMPARE(closer.shown, 1);
        const QString book = home.file(QStringLiteral("Datenbank/Konto.mdb"));
        QCOMPARE(w.book().path(), book);
        QCOMPARE(fileHash(access), original);
        BookList list(Home::bookListFile());
        list.load();
        QCOMPARE(list.lines(), (QStringList{QStringLiteral("Konto.mdb"), book}));
    }

    // Declined, or a file that cannot be taken over: the open book stays open, nothing
    // new is written and the list is as it was. A file its header shows damaged is not
    // offered at all; one that makes the Access reader crash ends only the reading process.
    void declinedOrBadFileChangesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("message");
        QTest::newRow("declined") << "declined" << true << QString();
        QTest::newRow("cut off") << "cut" << false << QStringLiteral("beschädigt oder unvollständig");
        QTest::newRow("100 bytes") << "short" << false << QStringLiteral("beschädigt oder unvollständig");
        QTest::newRow("usage maps lost") << "maps" << true << QStringLiteral("beschädigt oder unvollständig");
    }
    void declinedOrBadFileChangesNothing() {
        QFETCH(QString, kind);
        QFETCH(bool, asked);
        QFETCH(QString, message);
        TestHome home;
        MainWindow w;
        openPlainBook(w, home.file(QStringLiteral("Datenbank/A.mdb")));
        const QString access = listedAccessBook(home.file(QStringLiteral("Windows/Konto.mdb")));
        QByteArray bytes = readBytes(access);
        if (kind == QLatin1String("cut"))
            bytes.chop(100);
        if (kind == QLatin1String("short"))
            bytes.truncate(100);
        if (kind == QLatin1String("maps")) // page 1 holds the tables' usage maps
            std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\0');
        writeBytes(access, bytes);
        const QByteArray before = fileHash(access);
        BookList list(Home::bookListFile());
        list.load();
        const QStringList lines = list.lines();
        home.messages().clear();
        home.messages().queueAnswer(kind == QLatin1String("declined") ? Messages::Answer::No
                                                                      : Messages::Answer::Yes);
        QVERIFY(!w.openBookFile(access));
        QCOMPARE(home.messages().texts().first() == kQuestion, asked);
        if (!asked)
            QCOMPARE(home.messages().texts().size(), 1);
        if (!message.isEmpty())
            QVERIFY2(home.messages().texts().last().contains(message),
                     qPrintable(home.messages().texts().last()));
        QCOMPARE(w.book().path(), home.file(QStringLiteral("Datenbank/A.mdb")));
        QCOMPARE(w.bookList()->currentName(), QStringLiteral("A.mdb"));
        QCOMPARE(fileHash(access), before);
        QCOMPARE(QDir(home.file(QStringLiteral("Windows"))).entryList(QDir::Files), QStringList{"Konto.mdb"});
        QCOMPARE(QDir(home.file(QStringLiteral("Datenbank"))).entryList(QDir::Files), QStringList{"A.mdb"});
        list.load();
        QCOMPARE(list.lines(), lines);
    }

    // Escape while the book is read and written cancels, like "Abbrechen".
    void escapeCancels() {
        TestHome home;
        const QString access = home.file(QStringLiteral("Datenbank/Konto.mdb"));
        QDir().mkpath(QFileInfo(access).absolutePath());
        AccessBookFixture::write(access, QStringLiteral("4.3"), 40000);
        const QByteArray original = fileHash(access);
        MainWindow w;
        int escapes = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* d = qobject_cast<AccessTakeOverDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            if (d->summaryTable()->isVisible()) { // not cancelled after all
                d->closeButton()->click();
            } else if (escapes == 0 && d->progressBar()->maximum() > 0) {
                ++escapes;
                QTest::keyClick(d, Qt::Key_Escape);
            }
        });
        timer.start(10);
        QVERIFY(!w.openBookFile(access));
        QCOMPARE(escapes, 1);
        QCOMPARE(home.messages().texts().last(),
                 QStringLiteral("Die Übernahme wurde abgebrochen. Es wurde nichts übernommen."));
        QCOMPARE(fileHash(access), original);
        QCOMPARE(QDir(home.file(QStringLiteral("Datenbank"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("Konto.mdb")});
    }
};

QTEST_MAIN(TestAccessTakeOverDialog)
#include "test_accesstakeoverdialog.moc"
