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

// The key set of the scrambling as the setting "Schluesselsatz" writes it: four numbers
// separated by commas ("17,23,41,59"). A missing or unreadable number counts as 0, which
// makes the key set unusable: nothing is scrambled with it.
struct ScramblingKey {
    int k1 = 0, k2 = 0, k3 = 0, k4 = 0;
    static ScramblingKey fromText(const QString& keySet);
};

// What a book's stored passwords need of the settings: the key set and the main password
// a new book starts with ("Standard-Adminpasswort").
struct PasswordSettings {
    ScramblingKey key;
    QString defaultMainPassword;
};

bool canEncrypt(const QString& text, const ScramblingKey& key);
QString encryptStored(const QString& text, const ScramblingKey& key);
QString decryptStored(const QString& text, const ScramblingKey& key);

// Clear text of a stored value for a comparison: trimmed of codes <= 32 at both ends.
QString decryptTrimmed(const QString& text, const ScramblingKey& key);
// Clear text for an edit field or the clipboard: cut at the first code-0 character.
QString decryptForDisplay(const QString& text, const ScramblingKey& key);
