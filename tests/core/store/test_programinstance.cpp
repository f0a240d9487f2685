#include "store/programinstance.h"

#include <QtTest>

// The journal names who changed what: without USER and LOGNAME (a program started by a
// service or from a bare shell) the account's own name stands before the host.
class TestProgramInstance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesTheAccountWithoutUserVariables() {
        qunsetenv("USER");
        qunsetenv("LOGNAME");
        const ProgramInstance p = ProgramInstance::current();
        QVERIFY(p.isValid());
        const QStringList parts = p.user.split('@');
        QCOMPARE(parts.size(), 2);
        QVERIFY2(!parts.at(0).isEmpty(), qPrintable(p.user));
        QVERIFY2(!parts.at(1).isEmpty(), qPrintable(p.user));
    }
};

QTEST_GUILESS_MAIN(TestProgramInstance)
#include "test_programinstance.moc"
