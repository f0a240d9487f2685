#include "ui/common/choicedialog.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

class FreeButtonDialog : public QDialog {
public:
    using QDialog::QDialog;
    int escapeIndex = 0;
    QList<QPushButton*> buttons;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            // Escape presses the escape button, or the only one; otherwise it closes the
            // dialog as the window's close button does.
            if (escapeIndex >= 1 && escapeIndex <= buttons.size())
                buttons.at(escapeIndex - 1)->click();
            else if (buttons.size() == 1)
                buttons.first()->click();
            else
                reject();
            return;
        }
        // Enter presses the button the user moved to with Tab, not the default one.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (auto* focused = qobject_cast<QPushButton*>(focusWidget());
                focused && buttons.contains(focused)) {
                focused->click();
                return;
            }
        }
        QDialog::keyPressEvent(e);
    }
};

} // namespace

int ChoiceDialog::ask(int x, int y, bool beep, int escapeIndex, int defaultIndex, QStyle::StandardPixmap icon,
                      int lastIndex, const QStringList& captions, QFont::Weight weight,
                      const QColor& textColour, const QString& text, const QString& caption,
                      QWidget* parent) {
    FreeButtonDialog dlg(parent ? parent : QApplication::activeWindow());
    dlg.setWindowTitle(caption);
    dlg.escapeIndex = escapeIndex;

    QStringList shown = captions.mid(0, std::min<qsizetype>(9, lastIndex + 1));
    const bool plainOk = lastIndex < 0 || shown.isEmpty();
    if (plainOk)
        shown = QStringList{QStringLiteral("&OK")};

    const QFontMetrics fm(dlg.font());
    const int gap = 7;
    int left = gap;
    const int buttonHeight = fm.height() + 14;
    for (const QString& c : shown) {
        auto* b = new QPushButton(c, &dlg);
        QString plain = c;
        plain.remove(QLatin1Char('&'));
        const int w = fm.horizontalAdvance(plain) + 10 + 16; // caption + 10, plus the style's frame
        b->setGeometry(left, 0, w, buttonHeight);
        b->setAutoDefault(false);
        left += w + gap;
        dlg.buttons << b;
    }
    const int clientWidth = std::max(left, 360);

    const QIcon ic = dlg.style()->standardIcon(icon);
    auto* iconLabel = new QLabel(&dlg);
    iconLabel->setPixmap(ic.pixmap(32, 32));
    iconLabel->setGeometry(gap, 12, 32, 32);

    auto* label = new QLabel(&dlg);
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    label->setText(t);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setWeight(weight);
    label->setFont(f);
    // Without a colour of its own the text is the style's, readable on dark styles too.
    if (textColour.isValid()) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, textColour);
        label->setPalette(pal);
    }
    const int labelLeft = 32 + 14;
    const int labelWidth = clientWidth - 32 - 21;
    const int labelHeight = std::max(32, label->heightForWidth(labelWidth));
    label->setGeometry(labelLeft, 12, labelWidth, labelHeight);

    const int buttonsTop = 12 + labelHeight + 16;
    for (QPushButton* b : std::as_const(dlg.buttons))
        b->move(b->x(), buttonsTop);
    dlg.setFixedSize(clientWidth, buttonsTop + buttonHeight + 12);

    int def = defaultIndex;
    if (def < 1 || def > dlg.buttons.size())
        def = 1;
    // The tab order starts at the default button and wraps around.
    for (int i = 0; i + 1 < dlg.buttons.size(); ++i) {
        QWidget::setTabOrder(dlg.buttons.at((def - 1 + i) % dlg.buttons.size()),
                             dlg.buttons.at((def + i) % dlg.buttons.size()));
    }
    dlg.buttons.at(def - 1)->setDefault(true);
    dlg.buttons.at(def - 1)->setFocus();

    int result = 0;
    for (int i = 0; i < dlg.buttons.size(); ++i)
        QObject::connect(dlg.buttons.at(i), &QPushButton::clicked, &dlg, [&dlg, &result, i] {
            result = i + 1;
            dlg.accept();
        });

    if (x != INT_MAX && y != INT_MAX)
        dlg.move(x, y);
    if (beep)
        QApplication::beep();
    dlg.exec();
    return plainOk ? 0 : result;
}
