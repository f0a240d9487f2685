/*
 * Tests the Messages facade with no implementation installed and with a test home's scripted one.
 * The default never answers with approval: each button set gets its refusing answer, and every
 * call is logged as a warning carrying caption and text. The shorthands confirm, question, error
 * and choose go through the same default. A test home installs scripted messages for its lifetime
 * and restores the default when it is destroyed.
 */
#include "testsupport.h"
#include "ui/common/messages.h"

#include <QRegularExpression>
#include <QtTest>

using Answer = Messages::Answer;
using Buttons = Messages::Buttons;
using Kind = Messages::Kind;

Q_DECLARE_METATYPE(Messages::Answer)
Q_DECLARE_METATYPE(Messages::Buttons)

class TestMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Resets to the default after each test so that no scripted implementation leaks into the
    // next.
    void cleanup() { Messages::install(nullptr); }

    // Without an installed implementation nothing is approved unseen, and every message
    // is in the log with its caption and text.
    void defaultRefusesAndLogs_data() {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<Answer>("answer");
        // Ok alone has no refusal to give, so the answer is Ok; OkCancel and YesNoCancel answer
        // Cancel, and YesNo answers No.
        QTest::newRow("OK") << Buttons::Ok << Answer::Ok;
        QTest::newRow("OK / Cancel") << Buttons::OkCancel << Answer::Cancel;
        QTest::newRow("Yes / No") << Buttons::YesNo << Answer::No;
        QTest::newRow("Yes / No / Cancel") << Buttons::YesNoCancel << Answer::Cancel;
    }
    void defaultRefusesAndLogs() {
        QFETCH(Buttons, buttons);
        QFETCH(Answer, answer);
        Messages::install(nullptr);
        // The warning must show the caption in quotes before the text, as the pattern requires.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\"Löschen\".*Wirklich löschen\\?"));
        QCOMPARE(Messages::current().ask(Kind::Confirmation, buttons, "Wirklich löschen?", "Löschen"),
                 answer);
    }

    void defaultShorthandsAndChoice() {
        Messages::install(nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Buchen\\?"));
        QVERIFY(!Messages::confirm("Buchen?"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Sichern\\?"));
        QVERIFY(!Messages::question("Sichern?"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\"Fehler\".*Datei fehlt"));
        Messages::error("Datei fehlt", "Fehler");
        Messages::Choice c;
        c.captions = QStringList{"Eins", "Zwei"};
        c.text = "Welche?";
        c.defaultButton = 2;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Welche\\?.*Eins\\|Zwei"));
        // choose answers 0 even though the choice names button 2 as its default, and its warning
        // lists the captions joined by "|".
        QCOMPARE(Messages::current().choose(c), 0);
    }

    // A test home installs scripted messages and puts the refusing default back when it ends.
    void testHomeInstallsAndRemovesItsMessages() {
        {
            TestHome home;
            // Scripted messages approve unless told otherwise; declineByDefault turns the default
            // to refusal, and a queued answer overrides the default for the next call only.
            QVERIFY(Messages::question("Ja?"));
            home.messages().declineByDefault = true;
            QVERIFY(!Messages::question("Nein?"));
            home.messages().queueAnswer(Answer::Yes);
            QVERIFY(Messages::question("Doch?"));
            QCOMPARE(home.messages().texts(), (QStringList{"Ja?", "Nein?", "Doch?"}));
        }
        // Once the test home is gone, the logging, refusing default is back, so the same question
        // now yields false with a warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Danach\\?"));
        QVERIFY(!Messages::question("Danach?"));
    }
};

QTEST_GUILESS_MAIN(TestMessages)
#include "test_messages.moc"
