#pragma once

#include <QObject>

class BookingDialog;
class QAction;
class QMenu;
class QMenuBar;
class ShopPanel;
class ShopsDialog;

// The shops of the booking window: the six buttons labelled from the book, the shops
// beyond them in the remark's popup, and the organiser "Geschäfte". A shop chosen puts
// its name into the remark and chooses its learnt categories; in learn mode it stores the
// categories chosen in the window for that shop instead.
class ShopFavourites : public QObject {
    Q_OBJECT
public:
    explicit ShopFavourites(BookingDialog* form);

    ShopPanel* panel() const { return m_panel; }
    ShopsDialog* organiser() const { return m_organiser; }
    QAction* learnAction() const { return m_learnAction; }
    // "Kategorie lernen" and "Geschäfte" in the window's menu bar.
    void addMenuEntries(QMenuBar* bar);

    // Labels the six buttons from the book.
    void relabel();
    // A shop chosen by button or popup; fromPopup adds the name to the remark instead of
    // replacing it.
    void choose(qint64 id, bool fromPopup = false);
    // "Tanken": the category "Auto" / "Tanken" as a shop would choose it.
    void chooseFuelCategory();
    // "Kategorie lernen": asks and switches learn mode on, or switches it off.
    void toggleLearnMode();
    bool learnMode() const { return m_learnMode; }
    void setLearnMode(bool on);
    void openOrganiser();
    // "Geschäfte Organisieren" and the shops beyond the buttons, put before `before`.
    void addToRemarkMenu(QMenu* menu, QAction* before);

private:
    void learnFor(qint64 id, const QString& name);

    BookingDialog* m_form;
    ShopPanel* m_panel;
    ShopsDialog* m_organiser;
    QAction* m_learnAction = nullptr;
    bool m_learnMode = false;
};
