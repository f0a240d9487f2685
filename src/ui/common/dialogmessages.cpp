#include "ui/common/dialogmessages.h"

#include "ui/common/choicedialog.h"
#include "ui/common/colours.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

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

// The text as a box shows it: a "!" or "?" set apart by a blank ("... \" Beschreibung \" !")
// stays on the line of the word before it when the text wraps.
QString shownText(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    static const QRegularExpression apart(QStringLiteral(" ([!?])"));
    shown.replace(apart, QStringLiteral("\u00A0\\1"));
    return shown;
}

} // namespace

Messages::Answer DialogMessages::ask(Kind kind, Buttons buttons, const QString& text,
                                     const QString& caption) {
    QMessageBox box(QApplication::activeWindow());
    // A message that belongs to no window of the program (a second start's) would be left
    // to the desktop's stacking and could open behind another program's window.
    if (!box.parentWidget())
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowTitle(caption.isEmpty() ? defaultCaption(kind) : caption);
    box.setText(shownText(text));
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
    case Buttons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    }
    // A short text makes a narrow box whose title the desktop then cuts ("Wa…ng"): the
    // box is kept wide enough for its caption.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const int wanted = std::max(280, QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 160);
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                      0, 1, grid->columnCount());
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo ? Answer::No : Answer::Cancel;
    }
}

int DialogMessages::choose(const Choice& choice) {
    // Black is plain text: it takes the style's text colour, which dark styles make light.
    const QColor colour = choice.colour == 0 ? QColor() : fromColourNumber(int(choice.colour));
    return ChoiceDialog::ask(INT_MAX, INT_MAX, choice.beep, choice.escapeButton, choice.defaultButton,
                             QStyle::SP_MessageBoxQuestion, int(choice.captions.size()) - 1, choice.captions,
                             choice.bold ? QFont::Bold : QFont::Normal, colour,
                             shownText(choice.text), choice.caption);
}
