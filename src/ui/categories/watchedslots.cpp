/*
 * Two clickable labels, E-1 and E-2, let the user pick a category for each watched slot. The event
 * filter catches a release on either label, highlights that slot and asks for confirmation. On a
 * yes it emits configureRequested with 1 or 2 and leaves the highlight on; on a no it removes the
 * highlight. extra_beschriften replaces both texts with the book's slot labels when a book is
 * open.
 */
#include "watchedslots.h"

#include "app/messages.h"
#include "categories/categories.h"
#include "ui/app/colors.h"

#include <QEvent>
#include <QGridLayout>

WatchedSlots::WatchedSlots(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WatchedSlots"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(6);
    m_e1 = new QLabel(QStringLiteral("Zuweisung - klick Mich"), this);
    m_e2 = new QLabel(QStringLiteral("Zuweisung - klick Mich"), this);
    int row = 0;
    for (QLabel* l : {m_e1, m_e2}) {
        l->setObjectName(row == 0 ? QStringLiteral("EditE1") : QStringLiteral("EditE2"));
        l->setFrameShape(QFrame::StyledPanel);
        l->setAutoFillBackground(true);
        l->setCursor(Qt::PointingHandCursor);
        l->setMinimumWidth(200);
        l->setToolTip(QStringLiteral("Kategorie für die Vorausschau festlegen"));
        // The labels send their events here, so a click reaches eventFilter.
        l->installEventFilter(this);
        layout->addWidget(new QLabel(row == 0 ? QStringLiteral("E-1:") : QStringLiteral("E-2:"), this), row, 0);
        layout->addWidget(l, row, 1);
        ++row;
    }
}

void WatchedSlots::extra_beschriften() {
    // Without an open book both texts stay as they are.
    if (!m_book || !m_book->isOpen())
        return;
    m_e1->setText(Categories::slotLabel(*m_book, 1));
    m_e2->setText(Categories::slotLabel(*m_book, 2));
}

void WatchedSlots::setHighlighted(int slot, bool on) {
    QLabel* l = label(slot);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, on ? fromColourNumber(11206570) : palette().color(QPalette::Base));
    l->setPalette(p);
    // The property records the state so isHighlighted can read it back without comparing colours.
    l->setProperty("highlighted", on);
}

bool WatchedSlots::isHighlighted(int slot) const { return label(slot)->property("highlighted").toBool(); }

bool WatchedSlots::askConfigure(int slot) {
    // The slot is highlighted before the question so the user sees which one is meant.
    setHighlighted(slot, true);
    if (Messages::confirm(QStringLiteral("Soll die Extra-Überwachung - %1 konfiguriert werden ?").arg(slot)))
        return true;
    setHighlighted(slot, false);
    return false;
}

bool WatchedSlots::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease && (watched == m_e1 || watched == m_e2)) {
        const int slot = watched == m_e1 ? 1 : 2;
        if (m_book && m_book->isOpen() && askConfigure(slot))
            Q_EMIT configureRequested(slot);
        // Every release on a label is consumed, even when no book is open and nothing is asked.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
