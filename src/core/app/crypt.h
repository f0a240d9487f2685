#pragma once

#include <QString>

// Reversible scrambling of stored passwords: a 2x2 integer matrix applied to pairs of
// character codes, each 16-bit result written as two bytes with the zero bytes replaced.
// It keeps a password out of sight in the book file; it is no cipher.
QString Encrypt(const QString& text, int Key1, int Key2, int Key3, int Key4);
QString Decrypt(const QString& text, int Key1, int Key2, int Key3, int Key4);

// True when every character of text can be scrambled with the key set without a value
// leaving 16 bits; Encrypt gives an empty result otherwise.
bool canEncrypt(const QString& text, int Key1, int Key2, int Key3, int Key4);

// The scrambling with the key set of the settings ("Schluesselsatz").
QString encryptStored(const QString& text);
QString decryptStored(const QString& text);

// Clear text of a stored value for a comparison: trimmed of codes <= 32 at both ends.
QString decryptTrimmed(const QString& text);
// Clear text for an edit field or the clipboard: cut at the first code-0 character.
QString decryptForDisplay(const QString& text);
