#pragma once

#include "analysis/chartsums.h"

#include <QWidget>
#include <functional>

class ChartFavouritesBox;
class QCheckBox;
class QLabel;
class QPushButton;

// The two rows above the charts: which bookings count (all, fixed or one-off, netted,
// up to the month), printing and "Bild speichern", the period shown, the favourites and
// the buttons that choose the side, go back a level or open the year chart.
class ChartOptionsBar : public QWidget {
    Q_OBJECT
public:
    explicit ChartOptionsBar(QWidget* parent = nullptr);

    Charts::BookingKind kind() const;
    void setKind(Charts::BookingKind kind);
    // What the filters choose, as a line under a printed chart.
    QString filterLine() const;
    // The period in big letters and the months the pies cover beside "nur bis Monat".
    void showPeriod(const QString& caption, const QString& months);

    // The titles offered by "Bild speichern", asked each time its menu opens.
    std::function<QStringList()> pictureTitles;

    QCheckBox* nettingBox() const { return m_netting; }
    QCheckBox* upToMonthBox() const { return m_upToMonth; }
    ChartFavouritesBox* favourites() const { return m_favourites; }
    QPushButton* levelBackButton() const { return m_levelBack; }

Q_SIGNALS:
    void kindChosen(Charts::BookingKind kind);
    void printRequested();
    void pictureRequested(int index);
    void editFavouritesRequested();
    // "Einnahmen" or "Ausgaben": that side's main categories.
    void mainPieRequested(bool income);
    void levelBackRequested();
    void yearChartRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLayout* buildFilterRow();
    QLayout* buildChoiceRow();
    QPushButton* buildPictureButton();

    QPushButton* m_kindButtons[3];
    QCheckBox* m_netting;
    QCheckBox* m_upToMonth;
    QLabel* m_periodLabel;
    QLabel* m_periodCaption;
    ChartFavouritesBox* m_favourites;
    QPushButton* m_levelBack;
};
