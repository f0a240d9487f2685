#pragma once

#include "app/notice.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// Every information, warning, error and question of the program goes through this seam.
// The windows install a dialog-based implementation; tests install ScriptedMessages.
// Until one is installed, nothing is approved unseen: every message is logged with
// qWarning and every question refused (Cancel / No, choose() gives 0).
class Messages {
public:
    enum class Kind { Information, Warning, Error, Confirmation };
    // YesNoDefaultNo: a question that comes after the user cancelled; Return must not
    // start what was just turned down.
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Messages() = default;

    // Shows one message; the answer is Ok for a plain message.
    virtual Answer ask(Kind kind, Buttons buttons, const QString& text, const QString& caption) = 0;

    // The dialog with free button captions: returns the 1-based index of the pressed
    // button, 0 when the dialog was closed otherwise.
    using Choice = Question;
    virtual int choose(const Choice& choice) = 0;

    static Messages& current();
    // nullptr puts the refusing default back.
    static void install(std::shared_ptr<Messages> messages);

    // Shorthands used all over the program.
    static void information(const QString& text, const QString& caption = QString());
    static void warning(const QString& text, const QString& caption = QString());
    static void error(const QString& text, const QString& caption = QString());
    static bool confirm(const QString& text, const QString& caption = QString());  // OK / Cancel
    static bool question(const QString& text, const QString& caption = QString()); // Yes / No
    // What an operation reported, each as its information, warning or error box.
    static void tell(const Notice& notice);
    static void tell(const QList<Notice>& notices);
};

// Records every message verbatim and answers from a script (default: Ok / Yes / first button).
class ScriptedMessages : public Messages {
public:
    struct Shown {
        Kind kind;
        Buttons buttons;
        QString text;
        QString caption;
        QStringList choices;
    };

    Answer ask(Kind kind, Buttons buttons, const QString& text, const QString& caption) override;
    int choose(const Choice& choice) override;

    void queueAnswer(Answer a) { answers.append(a); }
    void queueChoice(int index) { choices.append(index); }

    QStringList texts() const;
    void clear() { shown.clear(); }

    QList<Shown> shown;
    QList<Answer> answers;
    QList<int> choices;
    // Without a queued answer: Cancel / No instead of OK / Yes.
    bool declineByDefault = false;
};
