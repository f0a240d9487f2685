/*
 * Tests the SQL tokenizer and the Jet SQL translation built on it, and checks on a real book that
 * quoted text and bracketed names reach the database unchanged while parameters outside quotes are
 * bound. The table-driven tokens test renders each token list in a compact form through describe.
 * It also rebuilds the statement from the tokens' start offsets and texts. The translation tests
 * compare JetSql::translate output with expected strings. The last test creates an empty book and
 * a table, then runs an insert and selects with bound values.
 */
#include "store/book.h"
#include "store/jetsql.h"
#include "store/query.h"
#include "store/sqltokens.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// The tokens without the white space, each as a kind letter and its text; an open quote
// or bracket is marked with "!".
QString describe(const QList<SqlTokens::Token>& tokens) {
    QStringList out;
    for (const SqlTokens::Token& t : tokens) {
        QString kind;
        // Space tokens leave the loop through continue, so white space never shows up in the
        // description; every other kind maps to a single letter.
        switch (t.kind) {
        case SqlTokens::Kind::Space:
            continue;
        case SqlTokens::Kind::Word:
            kind = "W";
            break;
        case SqlTokens::Kind::Number:
            kind = "N";
            break;
        case SqlTokens::Kind::Parameter:
            kind = "P";
            break;
        case SqlTokens::Kind::String:
            kind = "S";
            break;
        case SqlTokens::Kind::QuotedName:
            kind = "Q";
            break;
        case SqlTokens::Kind::Bracketed:
            kind = "B";
            break;
        case SqlTokens::Kind::Symbol:
            kind = "Y";
            break;
        }
        // An unclosed token gets "!" between its letter and its text: the unterminated string
        // 'ab'' becomes S!'ab''.
        out << kind + (t.closed ? "" : "!") + t.text.toString();
    }
    // Tokens are joined by single blanks, so an empty token list gives the empty string that the
    // "empty" row expects.
    return out.join(' ');
}

} // namespace

class TestSqlTokens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tokens_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("tokens");
        // 12ab is one Number token because digits followed by letters stay together, while >=
        // comes out as two Symbol tokens.
        QTest::newRow("words, numbers, symbols") << "select a_1, 12ab from T where x>=2"
                                                 << "Wselect Wa_1 Y, N12ab Wfrom WT Wwhere Wx Y> Y= N2";
        // A doubled quote inside a string or a quoted name belongs to the token; the last row
        // shows that '' is an empty but closed string.
        QTest::newRow("doubled quotes stay inside") << "'it''s' \"Na\"\"me\" ''"
                                                    << "S'it''s' Q\"Na\"\"me\" S''";
        QTest::newRow("colon and brackets inside a string") << "':Nr [x' = :Nr"
                                                            << "S':Nr [x' Y= P:Nr";
        QTest::newRow("quotes and colon inside brackets") << "[Zahl'ung:en \"x].[Nr]"
                                                          << "B[Zahl'ung:en \"x] Y. B[Nr]";
        // Unlike quotes, brackets have no doubling rule: the first ] ends the name and the second
        // ] is a symbol of its own.
        QTest::newRow("a bracket ends at the first ]") << "[a]]"
                                                       << "B[a] Y]";
        QTest::newRow("parameters") << "(:von,:_b2)"
                                    << "Y( P:von Y, P:_b2 Y)";
        // A colon right after a word or before a digit is a symbol, and of two colons only the
        // second starts a parameter: a:b gives Wa Y: Wb, and ::x gives Y: P:x.
        QTest::newRow("no parameter right after a name or before a digit") << "a:b :1 ::x"
                                                                           << "Wa Y: Wb Y: N1 Y: P:x";
        QTest::newRow("umlauts are letters") << ":Größe=Äpfel"
                                             << "P:Größe Y= WÄpfel";
        // The string stays open because the final '' is read as a doubled quote inside it.
        QTest::newRow("unterminated string") << "x = 'ab''"
                                             << "Wx Y= S!'ab''";
        QTest::newRow("unterminated name") << "\"ab"
                                           << "Q!\"ab";
        QTest::newRow("unterminated bracket") << "[ab 'c"
                                              << "B![ab 'c";
        QTest::newRow("empty") << ""
                               << "";
    }
    void tokens() {
        QFETCH(QString, sql);
        QFETCH(QString, tokens);
        const QList<SqlTokens::Token> got = SqlTokens::tokenize(sql);
        QCOMPARE(describe(got), tokens);
        // Without gaps or overlaps: the tokens give the statement back.
        QString joined;
        for (const SqlTokens::Token& t : got) {
            // Every token must start where the rebuilt text so far ends, which rules out gaps and
            // overlaps; white space counts here because it comes as tokens of its own.
            QCOMPARE(t.start, joined.size());
            joined += t.text;
        }
        QCOMPARE(joined, sql);
    }

    // True and False become -1 and 0 only as words of their own.
    void booleanWords_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("translated");
        // Matching ignores case: lower-case false is replaced as well as True.
        QTest::newRow("words") << "select * from T where a = True or b = false"
                               << "select * from T where a = -1 or b = 0";
        QTest::newRow("quoted and bracketed") << "select 'True', \"False\", [True] from T"
                                              << "select 'True', \"False\", [True] from T";
        // A name after a dot, after : or @, or a longer word that begins with True stays as it is.
        QTest::newRow("column and parameter names") << "select T.True, :True, @False, Trueness from T"
                                                    << "select T.True, :True, @False, Trueness from T";
        // The doubled quote must not end the string early: the True inside 'a''True' stays, and
        // only the True after = becomes -1.
        QTest::newRow("after a doubled quote") << "select 'a''True' = True"
                                               << "select 'a''True' = -1";
    }
    void booleanWords() {
        QFETCH(QString, sql);
        QFETCH(QString, translated);
        // translate returns a list of statements, and each input here must give exactly one.
        QCOMPARE(JetSql::translate(sql), QStringList{translated});
    }

    // Column lists are split at top-level commas only.
    void createTableSplitsAtTopLevelCommas() {
        const QStringList out =
            JetSql::translate("create table [T,1] ([a,b] long, Name text(5), Wahl yesno)");
        QCOMPARE(out.size(), 1);
        // The commas inside [T,1] and [a,b] must not split the list. Bracketed column names become
        // double-quoted while the table name keeps its brackets. long becomes INTEGER, text(5)
        // gets a length CHECK, and yesno becomes BOOLEAN DEFAULT 0.
        QCOMPARE(out.first(), QString("CREATE TABLE [T,1] (\"a,b\" INTEGER, \"Name\" TEXT(5) CHECK "
                                      "(length(\"Name\") <= 5), \"Wahl\" BOOLEAN DEFAULT 0)"));
    }

    // What is quoted reaches the engine unchanged; parameters outside quotes are bound.
    void quotedTextReachesTheEngine() {
        TestHome home;
        Book b;
        QVERIFY(Book::createEmpty(home.file("t.mdb")));
        QVERIFY(b.open(home.file("t.mdb")));
        // The column names hold a colon and a quote inside brackets, which must count as neither a
        // parameter nor the start of a string.
        fixtureExec(b, "create table T ([a:b] long, [it's] text(20))");
        FixtureWrites fixture(b);
        // :a is the only parameter; the :y and [z] inside the string literal are plain text.
        Query ins(b, "insert into T ([a:b], [it's]) values (:a, 'x'':y [z]')");
        ins.bind("a", 7);
        QCOMPARE(ins.exec(), 1);
        Query q(b, "select [a:b] + :a as n, [it's] as s, ':a' as c from T");
        q.bind("a", 1);
        q.open();
        // The stored 7 plus the bound 1 gives 8.
        QCOMPARE(q.integer("n"), 8);
        QCOMPARE(q.text("s"), QString("x':y [z]"));
        QCOMPARE(q.text("c"), QString(":a"));
        // An unterminated string is the engine's error, not a missing parameter.
        Query open(b, "select 'abc :nichtda");
        try {
            open.open();
            QFAIL("no error");
        } catch (const DbError& e) {
            // Only the message text is checked: it must not mention a parameter, whatever else the
            // engine reports.
            QVERIFY2(!e.message().contains("Parameter"), qPrintable(e.message()));
        }
        Query missing(b, "select :nichtda");
        // By contrast, a parameter outside quotes that has no bound value makes open throw
        // DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, missing.open());
    }
};

// Runs the test class with a non-GUI application object.
QTEST_GUILESS_MAIN(TestSqlTokens)
#include "test_sqltokens.moc"
