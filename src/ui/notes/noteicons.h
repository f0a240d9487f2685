#pragma once

#include <QColor>
#include <QIcon>

// The pictures of the note toolbar and the to-do buttons, drawn here so that they look the
// same on every desktop, with or without an icon theme.
namespace NoteIcons {

enum class Kind {
    Save,         // sheet saved
    SaveModified, // sheet holds changes
    Import,
    Export,
    Cut,
    Copy,
    Paste,
    Undo,
    TextColour,
    PageColour,
    Bold,
    Italic,
    Underline,
    AlignLeft,
    AlignCentre,
    AlignRight,
    Bullets,
    Post,
    Cancel,
};

QIcon icon(Kind kind);
// The text-colour and page-colour pictures show the colour they would apply.
QIcon colourIcon(Kind kind, const QColor& colour);

} // namespace NoteIcons
