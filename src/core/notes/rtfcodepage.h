#pragma once

#include <QByteArray>
#include <QString>

// Byte code pages of rich text: Windows-1252 is built in, so the common case never depends on
// the converters the system offers; other pages go through them and fall back to 1252.
namespace RtfCodePage {

// Text of bytes in the given Windows code page (1252 for 0 or an unknown page).
QString decode(const QByteArray& bytes, int codePage);

// The code page a font's \fcharset stands for; 0 when the charset says nothing about it.
int forCharset(int charset);

// The Windows-1252 byte of c, or 0 when c has none (or is below 0x80).
unsigned char to1252(QChar c);

} // namespace RtfCodePage
