#include "testsupport.h"
#include "ui/app/singleinstance.h"
#include "ui/common/dialogmessages.h"
#include "ui/common/messages.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSysInfo>
#include <QThread>
#include <QtTest>

#include <atomic>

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

    // The second start goes on (to show its message) only once the running program has
    // come to the front, so the message is not covered by it afterwards.
    void secondStartWaitsUntilTheFirstIsInFront() {
        TestHome home;
        QThread running;
        running.start();
        auto* first = new SingleInstance(home.path());
        first->moveToThread(&running);
        const auto end = qScopeGuard([&] {
            QMetaObject::invokeMethod(
                first, [first] { delete first; }, Qt::BlockingQueuedConnection);
            running.quit();
            running.wait();
        });
        bool owns = false;
        QMetaObject::invokeMethod(
            first, [&] { owns = first->acquire(); }, Qt::BlockingQueuedConnection);
        QVERIFY(owns);
        std::atomic<bool> inFront = false;
        connect(
            first, &SingleInstance::activationRequested, first,
            [&] {
                QThread::msleep(300); // a slow window system
                inFront = true;
            },
            Qt::DirectConnection);

        SingleInstance second(home.path());
        QVERIFY(!second.acquire());
        QVERIFY(inFront);
    }

    // Coming to the front puts the dialog the user has open above the main window.
    void frontShowsTheOpenDialog() {
        TestHome home;
        QWidget main;
        main.show();
        QDialog dialog(&main);
        dialog.setModal(true);
        dialog.show();
        QTRY_COMPARE(QApplication::activeModalWidget(), &dialog);
        main.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &main);
        SingleInstance::bringToFront(&main);
        QTRY_COMPARE(QApplication::activeWindow(), &dialog);
    }

    // A message of the second start belongs to no window of the program: it stays on top.
    void messageWithoutWindowStaysOnTop() {
        TestHome home;
        Messages::install(std::make_shared<DialogMessages>());
        bool onTop = false;
        whenModal([&](QWidget* box) {
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            closeModal(box);
        });
        Messages::information("Talerwerk2 läuft bereits");
        QVERIFY(onTop);
        Messages::install(nullptr);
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
        lock.write(QByteArray::number(99999999) + "\nTalerwerk2\n" + QSysInfo::machineHostName().toUtf8() +
                   "\n");
        lock.close();
        SingleInstance start(home.path());
        QVERIFY(start.acquire());
    }
};

QTEST_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
