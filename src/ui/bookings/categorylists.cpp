/*
 * Builds the two category lists of the booking window and the read-only line that shows the
 * choice; the window owns the controls and places the line itself. Clicks and list keys go through
 * selectMain and selectSub, which refill the sub list, write the line and emit chosen. choose does
 * the same from names. preset and showStored set the lists and the line without any signal. Every
 * method that looks up category numbers reads the book given by setBook, so it must be set before
 * these are called. A sub list whose first line is empty holds the placeholder lines, not
 * sub-categories.
 */
#include "categorylists.h"

#include "bookings/bookingentry.h"
#include "bookings/bookingform.h"
#include "categories/categories.h"
#include "store/book.h"
#include "ui/common/appearance.h"
#include "ui/common/keyboard.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

// Every control is parented to window, and this object is too, so all of them live as long as the
// window.
CategoryLists::CategoryLists(QWidget* window) : QObject(window) {
    m_layout = new QGridLayout;
    auto* mainHead = new QLabel(QStringLiteral("&Hauptkategorie"), window);
    m_layout->addWidget(mainHead, 0, 0);
    auto* subHead = new QHBoxLayout;
    auto* subTitle = new QLabel(QStringLiteral("&Unterkategorie"), window);
    subHead->addWidget(subTitle);
    subHead->addStretch();
    m_numbers = new QLabel(window);
    Appearance::instance().addHint(m_numbers);
    subHead->addWidget(m_numbers);
    m_layout->addLayout(subHead, 0, 1);
    m_main = new QListWidget(window);
    m_main->setObjectName(QStringLiteral("ListHauptkategorien"));
    m_sub = new QListWidget(window);
    m_sub->setObjectName(QStringLiteral("ListUnterkategorien"));
    mainHead->setBuddy(m_main);
    subTitle->setBuddy(m_sub);
    // "Kategorien Verwalten" (Ctrl+K) in the lists' popup and from anywhere in the window.
    auto* manage = new QAction(QStringLiteral("Kategorien Verwalten"), window);
    manage->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    manage->setShortcutContext(Qt::WindowShortcut);
    window->addAction(manage);
    connect(manage, &QAction::triggered, this, &CategoryLists::manageRequested);
    for (QListWidget* l : {m_main, m_sub}) {
        l->setMinimumHeight(190);
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        // A right click only opens the popup; it must not move the chosen category.
        l->viewport()->installEventFilter(this);
        // For a list the point arrives in viewport coordinates, so it is mapped from the viewport
        // to place the popup under the mouse; manage is the same action the window shortcut uses.
        connect(l, &QWidget::customContextMenuRequested, this, [window, l, manage](const QPoint& p) {
            QMenu menu(window);
            menu.addAction(manage);
            menu.exec(l->viewport()->mapToGlobal(p));
        });
    }
    // A click reports byUser only when the list already had the focus, and focusAmount keeps its
    // default of true.
    connect(m_main, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { selectMain(m_main->row(i), m_main->hasFocus()); });
    connect(m_sub, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { selectSub(m_sub->row(i), m_sub->hasFocus()); });
    // A key that moves through a list chooses as a click does, but the focus stays in the
    // list for the next key; Return goes on to the amount.
    Keyboard::chooseOnKeys(
        m_main, [this](int row) { selectMain(row, true, false); },
        [this] { leaveForAmount(m_main); });
    Keyboard::chooseOnKeys(
        m_sub, [this](int row) { selectSub(row, true, false); },
        [this] { leaveForAmount(m_sub); });
    m_layout->addWidget(m_main, 1, 0);
    m_layout->addWidget(m_sub, 1, 1);
    // NoFocus keeps the shown line out of the Tab chain, and read-only keeps it from being typed
    // into; only the code writes it.
    m_shown = new QLineEdit(window);
    m_shown->setObjectName(QStringLiteral("EditKategorie"));
    m_shown->setReadOnly(true);
    m_shown->setAlignment(Qt::AlignCenter);
    m_shown->setFocusPolicy(Qt::NoFocus);
}

// The list is cleared before the check, so a closed or missing book leaves it empty.
void CategoryLists::fillMain(Book* book) {
    m_main->clear();
    if (!book || !book->isOpen())
        return;
    m_main->addItems(Categories::mainNames(*book, true));
}

// Without a book the subcategory list is empty, so the placeholder lines are shown and false is
// returned.
bool CategoryLists::fillSubs(Book* book, qint64 mainNumber) {
    m_sub->clear();
    const QStringList subs = book ? BookingEntry::subcategories(*book, mainNumber) : QStringList();
    if (subs.isEmpty()) {
        m_sub->addItems(BookingEntry::placeholderLines());
        return false;
    }
    m_sub->addItems(subs);
    return true;
}

// A row out of range, or no book, changes nothing and emits nothing. Example: main "Auto" with
// subs "Tanken" and "Wartung" refills the sub list, selects "Tanken", shows "Auto / Tanken" and
// emits chosen("Auto", "Tanken", true, …). A main with only placeholders shows "Auto" and emits an
// empty sub.
void CategoryLists::selectMain(int row, bool byUser, bool focusAmount) {
    if (!m_book || row < 0 || row >= m_main->count())
        return;
    m_main->setCurrentRow(row);
    const QString main = m_main->item(row)->text();
    QString sub;
    if (fillSubs(m_book, BookingEntry::mainNumber(*m_book, main))) {
        m_sub->setCurrentRow(0);
        sub = m_sub->item(0)->text();
    }
    m_shown->setText(sub.isEmpty() ? main : main + QStringLiteral(" / ") + sub);
    Q_EMIT chosen(main, sub, true, byUser, focusAmount);
}

// Without a current main the clicked sub row is dropped and the first main is chosen instead. That
// refills the sub list and selects its first row.
void CategoryLists::selectSub(int row, bool byUser, bool focusAmount) {
    if (!m_book || row < 0 || row >= m_sub->count())
        return;
    m_sub->setCurrentRow(row);
    const QListWidgetItem* mainItem = m_main->currentItem();
    if (!mainItem) {
        if (m_main->count() > 0)
            selectMain(0, false, focusAmount);
        return;
    }
    const QString main = mainItem->text();
    // With only placeholders in the sub list, confirming there chooses the main alone and emits
    // learn as false.
    if (hasRealSubs()) {
        const QString sub = m_sub->item(row)->text();
        m_shown->setText(main + QStringLiteral(" / ") + sub);
        Q_EMIT chosen(main, sub, true, byUser, focusAmount);
    } else {
        m_shown->setText(main);
        Q_EMIT chosen(main, QString(), false, byUser, focusAmount);
    }
}

// Both steps emit chosen with byUser false, so a found sub produces two signals. selectMain has
// already selected the first real sub, so an empty or unknown sub keeps that one.
void CategoryLists::choose(const QString& main, const QString& sub) {
    const auto mains = m_main->findItems(main, Qt::MatchExactly);
    if (mains.isEmpty())
        return;
    selectMain(m_main->row(mains.first()), false);
    const auto subs = sub.isEmpty() ? QList<QListWidgetItem*>() : m_sub->findItems(sub, Qt::MatchExactly);
    if (!subs.isEmpty())
        selectSub(m_sub->row(subs.first()), false);
}

// The line is cleared first, so an empty or unknown tree main leaves it empty, and chosenCategory
// then reports nothing. An empty or unknown treeSub falls back to the first sub-category.
void CategoryLists::preset(const QString& treeMain, const QString& treeSub) {
    m_shown->clear();
    if (treeMain.isEmpty()) {
        if (m_main->count() > 0)
            fillSubs(m_book, BookingEntry::mainNumber(*m_book, m_main->item(0)->text()));
        return;
    }
    const auto found = m_main->findItems(treeMain, Qt::MatchExactly);
    if (found.isEmpty())
        return;
    m_main->setCurrentItem(found.first());
    const bool hasSubs = fillSubs(m_book, BookingEntry::mainNumber(*m_book, treeMain));
    QString sub;
    if (hasSubs) {
        const auto subs = m_sub->findItems(treeSub, Qt::MatchExactly);
        QListWidgetItem* pick = !treeSub.isEmpty() && !subs.isEmpty() ? subs.first() : m_sub->item(0);
        m_sub->setCurrentItem(pick);
        sub = pick->text();
    }
    m_shown->setText(hasSubs ? treeMain + QStringLiteral(" / ") + sub : treeMain);
}

// If main is not in the list, the current main row stays as it is, but the sub list is still
// refilled for that name.
void CategoryLists::showStored(const QString& main, const QString& sub) {
    m_shown->setText(BookingForm::categoryText(main, sub));
    const auto found = m_main->findItems(main, Qt::MatchExactly);
    if (!found.isEmpty())
        m_main->setCurrentItem(found.first());
    if (fillSubs(m_book, BookingEntry::mainNumber(*m_book, main))) {
        const auto subs = m_sub->findItems(sub, Qt::MatchExactly);
        if (!subs.isEmpty())
            m_sub->setCurrentItem(subs.first());
    }
}

// A sub counts only when it is selected, not merely current. Placeholder lines always yield an
// empty sub.
std::optional<std::pair<QString, QString>> CategoryLists::chosenCategory() const {
    const QListWidgetItem* mainItem = m_main->currentItem();
    if (!mainItem || m_shown->text().isEmpty())
        return std::nullopt;
    QString sub;
    const QListWidgetItem* subItem = m_sub->currentItem();
    if (hasRealSubs() && subItem && subItem->isSelected())
        sub = subItem->text();
    return std::pair{mainItem->text(), sub};
}

void CategoryLists::leaveForAmount(QListWidget* list) {
    // A row the cursor stands on without being chosen yet (the list just got the focus)
    // is chosen now.
    if (QListWidgetItem* item = list->currentItem(); item && !item->isSelected()) {
        if (list == m_main)
            selectMain(list->row(item), true, false);
        else
            selectSub(list->row(item), true, false);
    }
    // The signal is emitted even when the list had no current row to choose.
    Q_EMIT leftForAmount();
}

// The placeholder lines start with an empty line, and real sub-categories are never empty text.
bool CategoryLists::hasRealSubs() const {
    return m_sub->count() > 0 && !m_sub->item(0)->text().isEmpty();
}

// Right-button press, release and double click on either viewport are swallowed, so the list never
// moves its current row on them. The popup still opens, because it comes from the separate
// context-menu event.
bool CategoryLists::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_main->viewport() || watched == m_sub->viewport()) {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
            e->type() == QEvent::MouseButtonDblClick)
            return static_cast<QMouseEvent*>(e)->button() == Qt::RightButton;
    }
    return false;
}
