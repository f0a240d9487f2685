#pragma once

#include "notes/rtfgroupstate.h"
#include "notes/rtflists.h"

#include <QColor>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <array>
#include <map>
#include <utility>
#include <vector>

class QTextDocument;
class QTextList;

namespace Rtf {

// Builds a QTextDocument from what the reader finds in rich text: the tables the formats
// refer to (fonts, colours, hyperlink fields, list definitions), the page's text in its
// character formats, and the paragraphs with their formats and lists.
class DocumentBuilder {
public:
    explicit DocumentBuilder(QTextDocument* doc);

    // The font of text that names none (\deff).
    void setDefaultFont(int font) { m_defaultFont = font; }
    // The character set text in st is written in, -1 when no font gives one: inside the
    // font table the font being defined, else the group's font.
    int charsetOf(const GroupState& st) const;

    // A group became the destination dest: what that destination collects starts afresh.
    void enter(Dest dest);
    // The group st, a destination of its own, is closed.
    void leave(const GroupState& st);
    // A \field group starts; its number for GroupState::field.
    int addField();
    // The field's instruction is a hyperlink: its result is the link's text.
    bool isHyperlink(int field) const;

    // Entries of the tables.
    void beginFont(int number); // the font table's next font; the one before is complete
    void setFontCharset(int charset);
    void setColorComponent(int component, int value); // 0 red, 1 green, 2 blue
    void setListId(int id);                           // of the list being defined
    void setLevelNumberFormat(int nfc);               // of the list level being defined
    void setOverrideListId(int id);
    void setOverrideLs(int ls);

    // Text in the destination of st.
    void addText(const GroupState& st, const QString& s);
    // A paragraph mark; the mark that ends the text (last) does not start a new block.
    void endParagraph(const GroupState& st, bool last);

private:
    void emitText(const QString& s, const CharProps& p);
    void flushText();
    QTextCharFormat format(const CharProps& p) const;
    QColor color(int index) const;
    void commitFont();
    void commitColor();

    void applyParagraph(const GroupState& st);
    ListChoice chooseList(const ParaProps& p) const;
    // A paragraph of a list table (\ls): the list its level describes.
    ListChoice chooseFromListTable(const ParaProps& p) const;
    void addToList(const ListChoice& c, int ls);

    QTextCursor m_cur;

    QString m_text; // page text not yet inserted, in m_textProps
    CharProps m_textProps;
    bool m_blockPending = false; // the next text starts a new block
    QString m_marker;            // \pntext or \listtext of the current paragraph

    int m_defaultFont = 0;
    struct Font {
        QString name;
        int charset = -1;
    };
    std::map<int, Font> m_fonts;
    int m_fontNumber = -1;
    int m_fontCharset = -1;
    QString m_fontName;
    std::vector<QColor> m_colors;
    int m_rgb[3] = {0, 0, 0};
    bool m_rgbSeen = false;

    struct Field {
        QString instruction;
        QString href;
    };
    std::vector<Field> m_fields;

    struct Level {
        int nfc = 0;
        QString text;
    };
    struct ListDef {
        std::vector<Level> levels;
    };
    std::vector<ListDef> m_listDefs;
    std::map<int, size_t> m_listById;
    int m_overrideListId = 0, m_overrideLs = 0;
    std::map<int, int> m_listIdByLs;

    std::array<QTextList*, kMaxLevel + 1> m_legacyLists{};
    std::array<QTextList*, kMaxLevel + 1> m_lastLegacyLists{}; // kept across interruptions
    std::map<std::pair<int, int>, QTextList*> m_lsLists;
};

} // namespace Rtf
