#include "jetsql.h"

#include "sqltokens.h"

#include <QRegularExpression>

namespace {

// Splits at commas that are outside parentheses, quotes and brackets.
QStringList splitTopLevel(const QString& s) {
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    for (const SqlTokens::Token& t : SqlTokens::tokenize(s)) {
        if (t.isSymbol('('))
            ++depth;
        else if (t.isSymbol(')'))
            --depth;
        else if (t.isSymbol(',') && depth == 0) {
            parts << s.mid(start, t.start - start);
            start = t.end();
        }
    }
    parts << s.mid(start);
    return parts;
}

QString bareName(QString name) {
    name = name.trimmed();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// One column definition: "name type [PRIMARY KEY]".
QString columnDefinition(const QString& def) {
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\[[^\]]+\]|\S+)\s+(.*?)\s*$)"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(def);
    if (!m.hasMatch())
        return def.trimmed();
    const QString name = m.captured(1);
    const QString quoted = QLatin1Char('"') + bareName(name) + QLatin1Char('"');
    QString type = m.captured(2).simplified();
    const QString lower = type.toLower();

    static const QRegularExpression textWidth(
        QStringLiteral(R"(^(text|char|varchar)\s*\(\s*(\d+)\s*\)(.*)$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto tm = textWidth.match(type);
    if (tm.hasMatch()) {
        const QString n = tm.captured(2);
        return QStringLiteral("%1 TEXT(%2) CHECK (length(%1) <= %2)%3").arg(quoted, n, tm.captured(3));
    }
    if (lower.startsWith(QLatin1String("counter")) || lower.startsWith(QLatin1String("autoincrement")))
        return quoted + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    struct Map {
        const char* jet;
        const char* sqlite;
    };
    static const Map maps[] = {{"memo", "TEXT"},
                               {"longtext", "TEXT"},
                               {"text", "TEXT(255) CHECK (length(%1) <= 255)"},
                               {"yesno", "BOOLEAN DEFAULT 0"},
                               {"bit", "BOOLEAN DEFAULT 0"},
                               {"long", "INTEGER"},
                               {"integer", "INTEGER"},
                               {"short", "INTEGER"},
                               {"byte", "INTEGER"},
                               {"float", "REAL"},
                               {"double", "REAL"},
                               {"single", "REAL"},
                               {"currency", "REAL"},
                               {"datetime", "DATETIME"},
                               {"date", "DATETIME"},
                               {"oleobject", "BLOB"},
                               {"longbinary", "BLOB"}};
    const QString firstWord = lower.section(QLatin1Char(' '), 0, 0);
    const QString rest = type.section(QLatin1Char(' '), 1);
    for (const Map& map : maps) {
        if (firstWord == QLatin1String(map.jet)) {
            QString t = QString::fromLatin1(map.sqlite);
            if (t.contains(QLatin1String("%1")))
                t = t.arg(quoted);
            return quoted + QLatin1Char(' ') + t + (rest.isEmpty() ? QString() : QLatin1Char(' ') + rest);
        }
    }
    return quoted + QLatin1Char(' ') + type;
}

// Replaces the words True and False outside quotes and brackets by -1 and 0; a column
// or parameter of that name (".True", ":True", "@True") stays.
QString booleanLiterals(const QString& sql) {
    QString out;
    out.reserve(sql.size());
    const QList<SqlTokens::Token> tokens = SqlTokens::tokenize(sql);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlTokens::Token& t = tokens.at(i);
        const bool prefixed = i > 0 && (tokens.at(i - 1).isSymbol('.') || tokens.at(i - 1).isSymbol(':') ||
                                        tokens.at(i - 1).isSymbol('@'));
        if (!prefixed && t.isWord(QLatin1String("true")))
            out += QLatin1String("-1");
        else if (!prefixed && t.isWord(QLatin1String("false")))
            out += QLatin1Char('0');
        else
            out += t.text;
    }
    return out;
}

// The first word at top level (outside quotes, brackets and parentheses) from token from
// on, or -1.
qsizetype findTopLevelWord(const QList<SqlTokens::Token>& tokens, QLatin1String word, qsizetype from = 0) {
    int depth = 0;
    for (qsizetype i = from; i < tokens.size(); ++i) {
        const SqlTokens::Token& t = tokens.at(i);
        if (t.isSymbol('('))
            ++depth;
        else if (t.isSymbol(')'))
            --depth;
        else if (depth == 0 && t.isWord(word))
            return i;
    }
    return -1;
}

QString createView(const QString& sql) {
    const QList<SqlTokens::Token> tokens = SqlTokens::tokenize(sql);
    const qsizetype selectAt = findTopLevelWord(tokens, QLatin1String("select"));
    const qsizetype fromAt =
        selectAt < 0 ? -1 : findTopLevelWord(tokens, QLatin1String("from"), selectAt + 1);
    if (fromAt < 0)
        return sql;
    const qsizetype listStart = tokens.at(selectAt).end();
    const qsizetype from = tokens.at(fromAt).start;
    const QStringList items = splitTopLevel(sql.mid(listStart, from - listStart));
    static const QRegularExpression qualified(QStringLiteral(R"(^\s*\[?(\w+)\]?\s*\.\s*\[?(\w+)\]?\s*$)"));
    QStringList names;
    for (const QString& item : items) {
        const QString t = item.trimmed();
        const auto m = qualified.match(t);
        names << (m.hasMatch() ? m.captured(2) : bareName(t)).toLower();
    }
    QStringList out;
    for (const QString& item : items) {
        const auto m = qualified.match(item);
        // Columns of joined tables are always named explicitly: SQLite would otherwise
        // name those from parenthesised joins after their position ("Nr:1").
        if (m.hasMatch() && names.count(m.captured(2).toLower()) > 1)
            out << QStringLiteral(" [%1].%2 AS \"%1.%2\"").arg(m.captured(1), m.captured(2));
        else if (m.hasMatch())
            out << QStringLiteral(" [%1].%2 AS \"%2\"").arg(m.captured(1), m.captured(2));
        else
            out << item;
    }
    return sql.left(listStart) + out.join(QLatin1Char(',')) + QLatin1Char(' ') + sql.mid(from);
}

} // namespace

namespace JetSql {

QStringList translate(const QString& input) {
    QString sql = input.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);

    static const QRegularExpression createTable(
        QStringLiteral(R"(^create\s+table\s+(\[[^\]]+\]|\S+?)\s*\((.*)\)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = createTable.match(sql); m.hasMatch()) {
        QStringList defs;
        for (const QString& d : splitTopLevel(m.captured(2)))
            if (!d.trimmed().isEmpty())
                defs << columnDefinition(d);
        return {QStringLiteral("CREATE TABLE %1 (%2)").arg(m.captured(1), defs.join(QStringLiteral(", ")))};
    }

    static const QRegularExpression alterAdd(
        QStringLiteral(R"(^alter\s+table\s+(\[[^\]]+\]|\S+)\s+add\s+(?:column\s+)?(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = alterAdd.match(sql); m.hasMatch()) {
        QStringList out;
        for (const QString& d : splitTopLevel(m.captured(2)))
            if (!d.trimmed().isEmpty())
                out << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(m.captured(1), columnDefinition(d));
        return out;
    }

    static const QRegularExpression view(QStringLiteral(R"(^create\s+view\s)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (view.match(sql).hasMatch())
        return {booleanLiterals(createView(sql))};

    return {booleanLiterals(sql)};
}

QString germanSortKey(const QString& text) {
    // Primary order ignores case and umlauts; ties are broken by the lower-case text
    // and then by the text itself, so the order is total and stable.
    QString primary;
    primary.reserve(text.size() + 4);
    for (QChar c : text.toLower()) {
        switch (c.unicode()) {
        case 0x00E4:
            primary += QLatin1Char('a');
            break;
        case 0x00F6:
            primary += QLatin1Char('o');
            break;
        case 0x00FC:
            primary += QLatin1Char('u');
            break;
        case 0x00DF:
            primary += QLatin1String("ss");
            break;
        default:
            primary += c;
        }
    }
    return primary + QChar(1) + text.toLower() + QChar(1) + text;
}

} // namespace JetSql
