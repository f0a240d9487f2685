/*
 * Lays one label over a widget as a notice: show creates it on first use as a child of that widget
 * and later finds it again by its object name, changing only its text. hide leaves the label in
 * place, hidden, for the next show.
 */
#include "waitnotice.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace {

// coverOf searches only the direct children, so a label with this name deeper inside the widget is
// never taken for the notice.
const char* const kName = "HinweisLaden";

// Keeps the notice as large as the part it covers.
class Cover : public QLabel {
public:
    explicit Cover(QWidget* over) : QLabel(over) {
        setObjectName(QString::fromLatin1(kName));
        setAlignment(Qt::AlignCenter);
        setAutoFillBackground(true);
        setWordWrap(true);
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 1.2);
        setFont(f);
        over->installEventFilter(this);
        setGeometry(over->rect());
    }

protected:
    // The cover follows every resize of the widget it covers, even while hidden, so a later show
    // finds it the right size.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == parent() && e->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // Returning false lets the covered widget handle its own resize as well.
        return false;
    }
};

QLabel* coverOf(const QWidget* over) {
    return over ? over->findChild<QLabel*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

namespace WaitNotice {

QString loadingText() {
    return QStringLiteral("Die Buchungen werden geladen …");
}

void show(QWidget* over, const QString& text) {
    if (!over)
        return;
    QLabel* cover = coverOf(over);
    if (!cover)
        cover = new Cover(over);
    cover->setText(text);
    cover->setGeometry(over->rect());
    // The label is raised on each show, so widgets added to the covered part after it was made do
    // not lie on top of it.
    cover->raise();
    cover->show();
}

void hide(QWidget* over) {
    if (QLabel* cover = coverOf(over))
        cover->hide();
}

bool isShown(const QWidget* over) {
    const QLabel* cover = coverOf(over);
    return cover && cover->isVisible();
}

} // namespace WaitNotice
