#pragma once

#include "notes/rtfdocumentbuilder.h"
#include "notes/rtfgroupstate.h"
#include "notes/rtfkeywords.h"

#include <QByteArray>
#include <QString>
#include <string_view>
#include <vector>

class QTextDocument;

namespace Rtf {

// Reads rich text: groups, control words, escaped and raw bytes in their code page. Each
// group's formats live on the group stack; what the text says for the page and its tables
// goes to the DocumentBuilder.
class Parser {
public:
    Parser(const QByteArray& in, QTextDocument* doc) : m_in(in), m_doc(doc) {}
    // Reads the whole input; false with a German warning when it was damaged.
    bool run(QString* warning);

private:
    // The end of the input: the last paragraph; then whether the input was damaged, with
    // the German warning.
    void finishPage();
    bool damaged(QString* warning) const;

    // tokens; controlWord() and hexByte() read from the byte after the backslash (after
    // "\\'") and return where reading goes on
    qsizetype controlWord(qsizetype i);
    qsizetype hexByte(qsizetype i);
    void openGroup();
    void closeGroup();
    void popGroup();
    void skipGroup();
    void word(std::string_view name, bool hasParam, int param);
    void destination(Kw kw, GroupState& st);
    // A group's first word that makes it a destination; false for one the page does not
    // use, which is then skipped.
    bool textDestination(Kw kw, GroupState& st);
    bool listDestination(Kw kw, GroupState& st);
    void documentWord(Kw kw, int param, GroupState& st);
    void tableWord(Kw kw, int param, GroupState& st);
    void characterWord(const KwEntry& e, bool on, int param, CharProps& chr);
    void paragraphWord(Kw kw, int param, GroupState& st);
    void numberingWord(Kw kw, int param, Dest dest);
    void symbol(char c);
    void byte(unsigned char b);

    // text
    void flushBytes();
    void addText(const QString& s);
    int codePage(const GroupState& st) const;

    const QByteArray& m_in;
    DocumentBuilder m_doc;

    std::vector<GroupState> m_stack;
    int m_skip = 0;   // depth inside a skipped group
    int m_ucSkip = 0; // fallback characters of \u still to pass over
    bool m_mainClosed = false;
    bool m_cutOff = false, m_stray = false, m_tooDeep = false;

    QByteArray m_bytes; // \'xx and raw bytes not yet decoded
    int m_codePage = 1252;
    PnProps m_pn; // the numbering a {\*\pn} group describes, for its paragraph
};

} // namespace Rtf
