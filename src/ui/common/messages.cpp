/*
 * Holds one replaceable Messages object that the whole program asks. installed() creates it on
 * first use as a RefusingMessages, which logs and declines. install() swaps it, and the static
 * helpers all call current().ask() on it. ScriptedMessages records every message it is given and
 * answers from queued answers and choices.
 */
#include "messages.h"

#include <QtGlobal>

namespace {

// Stands in while no implementation is installed: a question nobody saw must not count
// as approved, and a message nobody saw is at least in the log.
class RefusingMessages : public Messages {
public:
    Answer ask(Kind kind, Buttons buttons, const QString& text, const QString& caption) override {
        static const char* const kinds[] = {"information", "warning", "error", "question"};
        qWarning("Message not shown, no message window installed (%s) \"%s\": %s", kinds[int(kind)],
                 qUtf8Printable(caption), qUtf8Printable(text));
        // Each button set gets its declining answer: Ok when Ok is the only button, No for yes/no
        // sets, and Cancel for the rest.
        switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
        case Buttons::YesNoDefaultNo:
            return Answer::No;
        case Buttons::OkCancel:
        case Buttons::YesNoCancel:
            break;
        }
        return Answer::Cancel;
    }
    int choose(const Choice& choice) override {
        qWarning("Choice not shown, no message window installed \"%s\": %s [%s]",
                 qUtf8Printable(choice.caption), qUtf8Printable(choice.text),
                 qUtf8Printable(choice.captions.join(QLatin1Char('|'))));
        // Returns 0, the same value ScriptedMessages gives when there are no captions.
        return 0;
    }
};

std::shared_ptr<Messages>& installed() {
    // A function-local static is created on the first call.
    static std::shared_ptr<Messages> messages = std::make_shared<RefusingMessages>();
    return messages;
}

} // namespace

Messages& Messages::current() {
    // The reference stays valid only while the installed object lives; a later install() drops
    // this holder's share in it.
    return *installed();
}

void Messages::install(std::shared_ptr<Messages> messages) {
    // A null pointer puts a RefusingMessages back, so current() always has an object to return.
    installed() = messages ? std::move(messages) : std::make_shared<RefusingMessages>();
}

void Messages::information(const QString& text, const QString& caption) {
    current().ask(Kind::Information, Buttons::Ok, text, caption);
}

void Messages::warning(const QString& text, const QString& caption) {
    current().ask(Kind::Warning, Buttons::Ok, text, caption);
}

void Messages::error(const QString& text, const QString& caption) {
    current().ask(Kind::Error, Buttons::Ok, text, caption);
}

bool Messages::confirm(const QString& text, const QString& caption) {
    // Cancel, and any answer other than Ok, count as false.
    return current().ask(Kind::Confirmation, Buttons::OkCancel, text, caption) == Answer::Ok;
}

bool Messages::question(const QString& text, const QString& caption) {
    // Only Yes counts as true; No and Cancel give false.
    return current().ask(Kind::Confirmation, Buttons::YesNo, text, caption) == Answer::Yes;
}

Messages::Answer ScriptedMessages::ask(Kind kind, Buttons buttons, const QString& text,
                                       const QString& caption) {
    // Every message is recorded before it is answered. Queued answers are used first, in order,
    // and after them the default set by declineByDefault.
    shown.append({kind, buttons, text, caption, {}});
    if (!answers.isEmpty())
        return answers.takeFirst();
    switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
    case Buttons::YesNoDefaultNo:
        return declineByDefault ? Answer::No : Answer::Yes;
    case Buttons::OkCancel:
        return declineByDefault ? Answer::Cancel : Answer::Ok;
    default:
        // Ok-only messages always get Ok.
        return Answer::Ok;
    }
}

int ScriptedMessages::choose(const Choice& choice) {
    // A choice is recorded as a Confirmation with its captions.
    shown.append({Kind::Confirmation, Buttons::Ok, choice.text, choice.caption, choice.captions});
    if (!choices.isEmpty())
        return choices.takeFirst();
    // The default is 1 when there are captions, 0 when there are none.
    return choice.captions.isEmpty() ? 0 : 1;
}

QStringList ScriptedMessages::texts() const {
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

void Messages::tell(const Notice& notice) {
    // Each notice goes through the static helpers, so it reaches whatever current() returns at
    // that moment.
    switch (notice.kind) {
    case Notice::Kind::Information:
        information(notice.text, notice.caption);
        break;
    case Notice::Kind::Warning:
        warning(notice.text, notice.caption);
        break;
    case Notice::Kind::Error:
        error(notice.text, notice.caption);
        break;
    }
}

void Messages::tell(const QList<Notice>& notices) {
    for (const Notice& n : notices)
        tell(n);
}
