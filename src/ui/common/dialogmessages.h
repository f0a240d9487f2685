#pragma once

#include "ui/common/messages.h"

class QWidget;

// Shows the program's messages as dialogs: the standard message boxes and the dialog
// with free button captions.
class DialogMessages : public Messages {
public:
    Answer ask(Kind kind, Buttons buttons, const QString& text, const QString& caption) override;
    int choose(const Choice& choice) override;
};
