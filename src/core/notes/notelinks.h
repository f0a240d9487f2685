#pragma once

#include <QPair>
#include <QString>
#include <QVector>

// Addresses in the text of a note sheet: the editor shows them as links and opens them in
// the browser or the mail program. Only web and mail addresses are ever opened, so a sheet
// (or a file imported into one) cannot make the program start anything else.
namespace NoteLinks {

// The addresses in one line of text as (start, length): "http://", "https://" and
// "mailto:" addresses, names starting with "www." and plain e-mail addresses.
QVector<QPair<int, int>> find(const QString& text);

// The address found at character index pos of text; empty when there is none.
QString at(const QString& text, int pos);

// The address to open for a text the user chose or a link target: http, https and mailto
// addresses as they are, "www." names as http, plain e-mail addresses as mailto; empty for
// anything else (other schemes, text with blanks, no host).
QString openable(const QString& text);

} // namespace NoteLinks
