#include "testsupport.h"
#include "ui/app/singleinstance.h"

#include <QFile>
#include <QSignalSpy>
#include <QSysInfo>
#include <QtTest>

class TestSingleInstance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A second start on the same home is refused and brings the first one forward; a
    // start on another home is not affected.
    void secondStartIsRefusedAndRaisesTheFirst() {
        TestHome home;
        SingleInstance first(home.path());
        QVERIFY(first.acquire());
        QSignalSpy raised(&first, &SingleInstance::activationRequested);

        SingleInstance second(home.path());
        QVERIFY(!second.acquire());
        QTRY_COMPARE(raised.count(), 1);
        QVERIFY(second.alreadyRunningText().startsWith("Talerwerk2 läuft bereits mit dem Programmordner"));

        TestHome other;
        SingleInstance elsewhere(other.path());
        QVERIFY(elsewhere.acquire());
    }

    void homeIsFreeAgainAfterTheEnd() {
        TestHome home;
        {
            SingleInstance first(home.path());
            QVERIFY(first.acquire());
        }
        SingleInstance next(home.path());
        QVERIFY(next.acquire());
    }

    // The lock of a program that was killed does not keep the user out.
    void lockOfADeadProcessIsBroken() {
        TestHome home;
        QFile lock(home.file(".talerwerk2.lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // No process has a number this high on Linux (pid_max is at most 2^22).
        lock.write(QByteArray::number(99999999) + "\nTalerwerk2\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        SingleInstance start(home.path());
        QVERIFY(start.acquire());
    }
};

QTEST_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
