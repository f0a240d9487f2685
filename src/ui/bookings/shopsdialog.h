#pragma once

#include "store/book.h"

#include <QDialog>

class QListWidget;
class QMenu;

// "Geschäfte Organisieren": the shops in their order, moved by drag and drop, with new,
// rename and delete in the list's popup and the eight standard shops on request.
class ShopsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ShopsDialog(QWidget* parent = nullptr);

    void setBook(Book* book) { m_book = book; }
    // Reads the shops and selects the fourth (as the window opens).
    void reload(int selectRow = 3);

    // The popup's entries and the buttons.
    void newShop();
    void renameShop();
    void deleteShop();
    void restoreStandard();
    // A drag and drop ended: the list's order becomes the shops' order.
    void orderChanged();

    QListWidget* list() const { return m_list; }
    QMenu* popup() const { return m_popup; }

private:
    qint64 selectedId() const;
    void selectId(qint64 id);

    Book* m_book = nullptr;
    QListWidget* m_list;
    QMenu* m_popup;
};
