#pragma once

#include "categories/categorytreedata.h"
#include "costcentre.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QVector>
#include <optional>

// The watched view: active cost centres marked "ueberwachen", by their earliest
// cancellation date, with a reminder (Timerdatum) each.
namespace CostCentres {

struct WatchFilter {
    enum class Kind { All, Interval, MainCategory, SubCategory, WithTimer, WithoutTimer };
    Kind kind = Kind::All;
    QString intervalName;
    QString categoryName;
    QString subcategoryName;
};
// The selection a node of the watch tree stands for; nothing for a blank node.
std::optional<WatchFilter> watchFilterForNode(CategoryNode::Kind kind, const QString& text,
                                              const QString& parentText);
// Watched, active cost centres of the selection, by earliest cancellation date.
QVector<CostCentre> watched(Book& book, const WatchFilter& f);
// Header of the name column and footer of the number column.
QPair<QString, QString> watchCaptions(const WatchFilter& f);
// Where the calendar goes for a row: the reminder date, else a year after the start.
QDate watchCalendarDate(const CostCentre& c);
QString timerButtonCaption(const CostCentre& c); // "Timer löschen" / "Timer setzen"
QString noWatchData();                           // "Keine Daten vorhanden!"
QString setTimerQuestion(const QString& name, const QDate& date);
QString clearTimerQuestion(const QString& name);
// Sets the reminder date, or clears it with an invalid date.
void setTimer(Book& book, qint64 nr, const QDate& date);

} // namespace CostCentres
