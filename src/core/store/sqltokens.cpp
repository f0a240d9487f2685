#include "sqltokens.h"

namespace SqlTokens {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The end of a quoted part that starts at from; a doubled closing quote stands for itself.
qsizetype quotedEnd(QStringView sql, qsizetype from, QChar close, bool doubling, bool* closed) {
    for (qsizetype i = from + 1; i < sql.size(); ++i) {
        if (sql.at(i) != close)
            continue;
        if (doubling && i + 1 < sql.size() && sql.at(i + 1) == close) {
            ++i;
            continue;
        }
        *closed = true;
        return i + 1;
    }
    *closed = false;
    return sql.size();
}

} // namespace

QList<Token> tokenize(QStringView sql) {
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        Token t;
        t.start = i;
        qsizetype end = i + 1;
        if (c == QLatin1Char('\'')) {
            t.kind = Kind::String;
            end = quotedEnd(sql, i, c, true, &t.closed);
        } else if (c == QLatin1Char('"')) {
            t.kind = Kind::QuotedName;
            end = quotedEnd(sql, i, c, true, &t.closed);
        } else if (c == QLatin1Char('[')) {
            t.kind = Kind::Bracketed;
            end = quotedEnd(sql, i, QLatin1Char(']'), false, &t.closed);
        } else if (c.isSpace()) {
            t.kind = Kind::Space;
            while (end < sql.size() && sql.at(end).isSpace())
                ++end;
        } else if (isNameChar(c)) {
            t.kind = c.isDigit() ? Kind::Number : Kind::Word;
            while (end < sql.size() && isNameChar(sql.at(end)))
                ++end;
        } else if (c == QLatin1Char(':') && end < sql.size() &&
                   (sql.at(end).isLetter() || sql.at(end) == QLatin1Char('_')) &&
                   (i == 0 || !sql.at(i - 1).isLetterOrNumber())) {
            t.kind = Kind::Parameter;
            while (end < sql.size() && isNameChar(sql.at(end)))
                ++end;
        } else {
            t.kind = Kind::Symbol;
        }
        t.text = sql.sliced(i, end - i);
        tokens.append(t);
        i = end;
    }
    return tokens;
}

} // namespace SqlTokens
