#pragma once

#include "bookings/shops.h"

#include <QFrame>
#include <QVector>

class QLabel;
class QPushButton;

// The shop buttons beside the category lists of the booking window: the heading
// "Favoriten" ("Kat.lernen" in learn mode), six buttons for the first six shops ("Frei"
// without one) and "Tanken" in fuel mode. A button knows its shop by key.
class ShopPanel : public QFrame {
    Q_OBJECT
public:
    explicit ShopPanel(QWidget* parent = nullptr);

    // Labels the buttons; learnt shops are active buttons, "Tanken" is in the highlight colour.
    void showShops(const QVector<Shops::Shop>& shops);
    void setLearnMode(bool on);
    void setFuelMode(bool on);

    QPushButton* button(int i) const { return m_buttons[i]; } // 0 … 5
    QPushButton* fuelButton() const { return m_fuelButton; }
    QLabel* heading() const { return m_heading; }
    // The key of the shop on button i; 0 for "Frei".
    qint64 shopAt(int i) const { return m_ids.value(i); }

Q_SIGNALS:
    void shopClicked(qint64 id);
    void fuelClicked();

private:
    void paintLearnMode();

    QLabel* m_heading;
    QPushButton* m_buttons[6];
    QPushButton* m_fuelButton;
    QVector<qint64> m_ids = QVector<qint64>(6);
    bool m_learnt[6] = {};
    bool m_learnMode = false;
};
