#include "uitestsupport.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QtTest>

namespace {

// Closes only through its own cancel slot, as dialogs with a closing rule do.
class DialogWithCancel : public QDialog {
    Q_OBJECT
public:
    bool cancelled = false;
public Q_SLOTS:
    void cancel() {
        cancelled = true;
        m_mayClose = true;
        reject();
    }

public:
    void done(int result) override {
        if (m_mayClose)
            QDialog::done(result);
    }

private:
    bool m_mayClose = false;
};

// Refuses reject(), done() and close() alike.
class StubbornDialog : public QDialog {
    Q_OBJECT
public:
    void done(int) override {}

protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

constexpr const char* lateCheckSequenceVariable = "TW_WHENMODAL_LATE_CHECK_SEQUENCE";

} // namespace

class TestWhenModal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checkRunsOnTheDialog() {
        QDialog dialog;
        QWidget* seen = nullptr;
        whenModal([&](QWidget* w) {
            seen = w;
            qobject_cast<QDialog*>(w)->accept();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(seen, &dialog);
    }

    // A failed check leaves the dialog open; it is closed so that exec() returns.
    void failedCheckDoesNotHang_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("plain dialog") << 0;
        QTest::newRow("own cancel slot") << 1;
        QTest::newRow("refuses every close") << 2;
    }
    void failedCheckDoesNotHang() {
        QFETCH(int, kind);
        std::unique_ptr<QDialog> dialog;
        if (kind == 0)
            dialog = std::make_unique<QDialog>();
        else if (kind == 1)
            dialog = std::make_unique<DialogWithCancel>();
        else
            dialog = std::make_unique<StubbornDialog>();
        whenModal([](QWidget*) {
            QEXPECT_FAIL("", "a check that fails inside the dialog", Abort);
            QVERIFY(false);
        });
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        QVERIFY(!dialog->isVisible());
        if (kind == 1)
            QVERIFY(static_cast<DialogWithCancel*>(dialog.get())->cancelled);
    }

    // A check whose dialog never came ends with the test function that asked: run as a
    // sequence of two test functions in a child of this program, so that this one test
    // prepares its case itself.
    void checkWithoutDialogEndsWithItsTest() {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(lateCheckSequenceVariable, "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList{});
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : LateCheckSequence::dialogInALaterTest()"), output.constData());
    }
};

// The two steps of checkWithoutDialogEndsWithItsTest, in this order, in one run.
class LateCheckSequence : public QObject {
    Q_OBJECT

    bool m_lateCheckRan = false;

private Q_SLOTS:
    void askWithoutDialog() {
        whenModal([this](QWidget*) { m_lateCheckRan = true; });
        QCoreApplication::processEvents();
        QVERIFY(!m_lateCheckRan);
    }
    void dialogInALaterTest() {
        QDialog dialog;
        whenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(!m_lateCheckRan);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH
    if (qEnvironmentVariableIsSet(lateCheckSequenceVariable)) {
        LateCheckSequence sequence;
        return QTest::qExec(&sequence, argc, argv);
    }
    TestWhenModal test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_whenmodal.moc"
