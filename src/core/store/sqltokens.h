#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Cuts a statement of the program's dialect into tokens, so that everything that rewrites
// statements agrees on what is quoted: 'text' and "names" with doubled quotes inside,
// [names] up to the first ']', and ':name' parameters. The tokens cover the whole text
// without gaps, so joining them gives the statement back.
namespace SqlTokens {

enum class Kind {
    Word,       // letters, digits and '_', not starting with a digit
    Number,     // starts with a digit; letters directly after it belong to it
    Parameter,  // ':' and a name, not right after a letter or digit
    String,     // '...'
    QuotedName, // "..."
    Bracketed,  // [...]
    Space,      // a run of white space
    Symbol,     // any other single character
};

struct Token {
    Kind kind = Kind::Symbol;
    qsizetype start = 0;
    QStringView text;
    // A quote or bracket that runs to the end of the statement is open.
    bool closed = true;

    qsizetype end() const { return start + text.size(); }
    bool isSymbol(char c) const { return kind == Kind::Symbol && text.front() == QLatin1Char(c); }
    bool isWord(QLatin1String word) const {
        return kind == Kind::Word && text.compare(word, Qt::CaseInsensitive) == 0;
    }
};

// The tokens view sql, which must outlive them.
QList<Token> tokenize(QStringView sql);

} // namespace SqlTokens
