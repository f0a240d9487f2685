#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the core has to tell the user after an operation; the core reports it, the UI shows
// it (as information, warning or error box) in the order given.
struct Notice {
    enum class Kind { Information, Warning, Error };
    Kind kind = Kind::Information;
    QString text;
    QString caption;

    static Notice information(const QString& text) { return {Kind::Information, text, {}}; }
    static Notice warning(const QString& text) { return {Kind::Warning, text, {}}; }
    static Notice error(const QString& text) { return {Kind::Error, text, {}}; }
};

// A question with free button captions as the core words it; the UI shows it and answers
// with the 1-based index of the pressed button, 0 when the dialog was closed otherwise.
struct Question {
    QStringList captions;
    QString text;
    QString caption;
    int defaultButton = 1;
    int escapeButton = 0;
    bool beep = false;
    bool bold = false;
    unsigned colour = 0; // $00BBGGRR; 0 (black) is plain text in the style's text colour
};
