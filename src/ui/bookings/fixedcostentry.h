#pragma once

#include <QWidget>

class Book;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// "manuel als Festkosten eintragen" of the booking window: checked, it offers the cost
// centres of the book for a fixed cost typed in by hand; "Abbr.manuelle Festkosten" takes
// the choice back.
class FixedCostEntry : public QWidget {
    Q_OBJECT
public:
    explicit FixedCostEntry(QWidget* parent);

    void setBook(Book* book) { m_book = book; }
    QCheckBox* checkBox() const { return m_box; }
    QComboBox* costCentreList() const { return m_costCentres; }
    bool isChosen() const;
    // Unchecked and closed without a signal, as a fresh window starts.
    void reset();
    // A changed booking cannot become a fixed cost.
    void setUsable(bool on);

Q_SIGNALS:
    // The cost centres were offered (true) or taken back (false).
    void opened(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void open(bool on);

    Book* m_book = nullptr;
    QCheckBox* m_box;
    QLabel* m_label;
    QComboBox* m_costCentres;
    QPushButton* m_cancel;
};
