#include "shopfavourites.h"
#include "bookingdialog.h"
#include "shoppanel.h"
#include "shopsdialog.h"

#include "bookings/shops.h"
#include "ui/common/messages.h"
#include "ui/common/ontop.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

ShopFavourites::ShopFavourites(BookingDialog* form)
    : QObject(form), m_form(form), m_panel(new ShopPanel(form)), m_organiser(new ShopsDialog(form)) {
    connect(m_panel, &ShopPanel::shopClicked, this, [this](qint64 id) { choose(id); });
    connect(m_panel, &ShopPanel::fuelClicked, this, &ShopFavourites::chooseFuelCategory);
}

void ShopFavourites::addMenuEntries(QMenuBar* bar) {
    m_learnAction = bar->addAction(QStringLiteral("Kategorie lernen"));
    connect(m_learnAction, &QAction::triggered, this, &ShopFavourites::toggleLearnMode);
    connect(bar->addAction(QStringLiteral("Geschäfte")), &QAction::triggered, this,
            &ShopFavourites::openOrganiser);
}

void ShopFavourites::relabel() {
    Book* book = m_form->book();
    if (!book || !book->isOpen())
        return;
    m_panel->showShops(Shops::list(*book));
}

void ShopFavourites::choose(qint64 id, bool fromPopup) {
    Book* book = m_form->book();
    if (!book || !book->isOpen())
        return;
    const auto shop = Shops::find(*book, id);
    if (!shop) {
        relabel();
        return;
    }
    const QString name = shop->name.trimmed();
    RemarkEdit* remark = m_form->remarkField();
    if (fromPopup)
        remark->setText(remark->text().isEmpty() ? name : remark->text() + QLatin1Char('\n') + name);
    else
        remark->setText(name);
    if (m_learnMode) {
        learnFor(id, name);
        return;
    }
    // As a user would click them; names no longer found leave the lists as they are.
    if (shop->learnt())
        m_form->chooseCategory(shop->main, shop->sub);
    m_form->focusNextInput();
}

void ShopFavourites::learnFor(qint64 id, const QString& name) {
    const auto chosen = m_form->chosenCategory();
    if (!chosen) {
        Messages::information(QStringLiteral("Es wurde noch keine Kategorie angegeben!"));
        return;
    }
    const auto& [main, sub] = *chosen;
    Shops::learn(*m_form->book(), id, main, sub);
    setLearnMode(false);
    relabel();
    Messages::information(QStringLiteral("Die Kategorien \"") + main + QStringLiteral("\" + \"") + sub +
                          QStringLiteral("\" wurden für \"") + name + QStringLiteral("\" gespeichert!"));
    m_form->focusNextInput();
}

void ShopFavourites::chooseFuelCategory() {
    if (m_learnMode) {
        Messages::information(QStringLiteral("Diese Zuordnung  \"Auto/Tanken\" kann nicht geändert werden!"));
        return;
    }
    m_form->chooseCategory(QStringLiteral("Auto"), QStringLiteral("Tanken"));
}

void ShopFavourites::toggleLearnMode() {
    if (m_learnMode) {
        setLearnMode(false);
        return;
    }
    if (Messages::confirm(
            QStringLiteral(" 1. Kategorien Auswählen (Hauptkategorie/Unterkategorie)\n\r\n\r 2. "
                           "Geschäft auswählen (Taste Favoriten oder Popup im Memo)")))
        setLearnMode(true);
}

void ShopFavourites::setLearnMode(bool on) {
    m_learnMode = on;
    if (m_learnAction)
        m_learnAction->setText(on ? QStringLiteral("Zu Favoriten") : QStringLiteral("Kategorie lernen"));
    m_panel->setLearnMode(on);
}

void ShopFavourites::openOrganiser() {
    Book* book = m_form->book();
    if (!book || !book->isOpen())
        return;
    m_organiser->setBook(book);
    m_organiser->reload();
    m_organiser->move(m_form->x() + 453, m_form->y() + 220);
    {
        OnTopSuspend guard;
        m_organiser->exec();
    }
    relabel();
}

void ShopFavourites::addToRemarkMenu(QMenu* menu, QAction* before) {
    auto* organise = new QAction(QStringLiteral("Geschäfte Organisieren"), menu);
    connect(organise, &QAction::triggered, this, &ShopFavourites::openOrganiser);
    menu->insertAction(before, organise);
    Book* book = m_form->book();
    if (!book || !book->isOpen())
        return;
    const QVector<Shops::Shop> shops = Shops::list(*book);
    for (int i = 6; i < shops.size(); ++i) {
        const Shops::Shop& s = shops.at(i);
        auto* a = new QAction(s.learnt() ? QStringLiteral("(+)   ") + s.name : s.name, menu);
        const qint64 id = s.id;
        connect(a, &QAction::triggered, this, [this, id] { choose(id, true); });
        menu->insertAction(before, a);
    }
}
