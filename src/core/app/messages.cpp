#include "messages.h"

namespace {
std::shared_ptr<Messages>& installed() {
    static std::shared_ptr<Messages> messages = std::make_shared<ScriptedMessages>();
    return messages;
}
} // namespace

Messages& Messages::current() {
    return *installed();
}

void Messages::install(std::shared_ptr<Messages> messages) {
    installed() = std::move(messages);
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
    return current().ask(Kind::Confirmation, Buttons::OkCancel, text, caption) == Answer::Ok;
}

bool Messages::question(const QString& text, const QString& caption) {
    return current().ask(Kind::Confirmation, Buttons::YesNo, text, caption) == Answer::Yes;
}

Messages::Answer ScriptedMessages::ask(Kind kind, Buttons buttons, const QString& text,
                                       const QString& caption) {
    shown.append({kind, buttons, text, caption, {}});
    if (!answers.isEmpty())
        return answers.takeFirst();
    switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return declineByDefault ? Answer::No : Answer::Yes;
    case Buttons::OkCancel:
        return declineByDefault ? Answer::Cancel : Answer::Ok;
    default:
        return Answer::Ok;
    }
}

int ScriptedMessages::choose(const Choice& choice) {
    shown.append({Kind::Confirmation, Buttons::Ok, choice.text, choice.caption, choice.captions});
    if (!choices.isEmpty())
        return choices.takeFirst();
    return choice.captions.isEmpty() ? 0 : 1;
}

QStringList ScriptedMessages::texts() const {
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}
