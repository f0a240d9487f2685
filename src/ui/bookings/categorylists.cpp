#include "categorylists.h"

#include "bookings/bookingentry.h"
#include "categories/categories.h"
#include "store/book.h"
#include "ui/common/appearance.h"
#include "ui/common/keyboard.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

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
        connect(l, &QWidget::customContextMenuRequested, this, [window, l, manage](const QPoint& p) {
            QMenu menu(window);
            menu.addAction(manage);
            menu.exec(l->viewport()->mapToGlobal(p));
        });
    }
    connect(m_main, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { Q_EMIT mainChosen(m_main->row(i), m_main->hasFocus(), true); });
    connect(m_sub, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { Q_EMIT subChosen(m_sub->row(i), m_sub->hasFocus(), true); });
    // A key that moves through a list chooses as a click does, but the focus stays in the
    // list for the next key; Return goes on to the amount.
    Keyboard::chooseOnKeys(
        m_main, [this](int row) { Q_EMIT mainChosen(row, true, false); },
        [this] { Q_EMIT returnPressed(m_main); });
    Keyboard::chooseOnKeys(
        m_sub, [this](int row) { Q_EMIT subChosen(row, true, false); },
        [this] { Q_EMIT returnPressed(m_sub); });
    m_layout->addWidget(m_main, 1, 0);
    m_layout->addWidget(m_sub, 1, 1);
}

void CategoryLists::fillMain(Book* book) {
    m_main->clear();
    if (!book || !book->isOpen())
        return;
    m_main->addItems(Categories::mainNames(*book, true));
}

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

QString CategoryLists::chosenSubName() const {
    if (m_sub->count() == 0 || m_sub->item(0)->text().isEmpty())
        return QString();
    const QListWidgetItem* item = m_sub->currentItem();
    if (!item || !item->isSelected() || BookingEntry::isPlaceholder(item->text()))
        return QString();
    return item->text();
}

bool CategoryLists::hasRealSubs() const {
    return m_sub->count() > 0 && !m_sub->item(0)->text().isEmpty();
}

bool CategoryLists::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_main->viewport() || watched == m_sub->viewport()) {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
            e->type() == QEvent::MouseButtonDblClick)
            return static_cast<QMouseEvent*>(e)->button() == Qt::RightButton;
    }
    return false;
}
