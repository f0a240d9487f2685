#include "dialogmessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString defaultCaption(Messages::Kind kind) {
    switch (kind) {
    case Messages::Kind::Information:
        return QStringLiteral("Information");
    case Messages::Kind::Warning:
        return QStringLiteral("Warnung");
    case Messages::Kind::Error:
        return QStringLiteral("Fehler");
    case Messages::Kind::Confirmation:
        return QStringLiteral("Bestätigen");
    }
    return QString();
}

} // namespace

Messages::Answer DialogMessages::ask(Kind kind, Buttons buttons, const QString& text, const QString& caption) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption.isEmpty() ? defaultCaption(kind) : caption);
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box.setText(shown);
    switch (kind) {
    case Kind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Kind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Kind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Kind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

int DialogMessages::choose(const Choice& choice) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(choice.caption);
    box.setIcon(QMessageBox::Question);
    QString html = choice.text.toHtmlEscaped();
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    const unsigned c = choice.colour;
    const QString colour = QStringLiteral("#%1%2%3")
                               .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
                               .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                               .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
    box.setTextFormat(Qt::RichText);
    box.setText(QStringLiteral("<span style=\"color:%1;%2\">%3</span>")
                    .arg(colour, choice.bold ? QStringLiteral("font-weight:bold;") : QString(), html));
    QList<QPushButton*> buttons;
    const QStringList captions = choice.captions.isEmpty() ? QStringList{QStringLiteral("&OK")} : choice.captions;
    for (const QString& caption : captions)
        buttons << box.addButton(caption, QMessageBox::ActionRole);
    const int def = (choice.defaultButton >= 1 && choice.defaultButton <= buttons.size()) ? choice.defaultButton : 1;
    box.setDefaultButton(buttons.at(def - 1));
    if (choice.escapeButton >= 1 && choice.escapeButton <= buttons.size())
        box.setEscapeButton(buttons.at(choice.escapeButton - 1));
    if (choice.beep)
        QApplication::beep();
    box.exec();
    const int index = int(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    if (index < 0 || choice.captions.isEmpty())
        return 0;
    return index + 1;
}
