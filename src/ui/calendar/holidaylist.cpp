#include "holidaylist.h"

#include "app/clock.h"
#include "app/settings.h"
#include "ui/common/colours.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int HeuteFarbe = 0xA4A4FF; // light red
constexpr int MonatFarbe = 0xAAFFAA; // light green
constexpr int Schwarz = 0;

class ListenDelegate : public QStyledItemDelegate {
public:
    explicit ListenDelegate(HolidayList* liste) : QStyledItemDelegate(liste), m_liste(liste) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto f = m_liste->zeilenfarben(index.row());
        p->save();
        p->fillRect(option.rect, fromColourNumber(f.hintergrund));
        p->setPen(fromColourNumber(f.schrift));
        p->setFont(option.font);
        const QString text = index.data().toString();
        if (index.column() == 0) {
            p->drawText(option.rect, Qt::AlignHCenter | Qt::AlignVCenter, text);
        } else {
            p->drawText(option.rect.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        p->restore();
    }

private:
    HolidayList* m_liste;
};

} // namespace

HolidayList::HolidayList(QWidget* parent) : QTableWidget(parent) {
    setObjectName(QStringLiteral("Feiertagsliste"));
    setColumnCount(2);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 6);
    setColumnWidth(0, 110);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setMinimumSectionSize(20);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(true);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new ListenDelegate(this));
    // A click only repaints (the colours may depend on today).
    connect(this, &QTableWidget::cellClicked, this, [this] { viewport()->update(); });
}

void HolidayList::fuellen(const Feiertagstabelle& tabelle, int monat, int jahr) {
    m_monat = monat;
    m_jahr = jahr;
    const auto eintraege = tabelle.eintraege();
    clearContents();
    setRowCount(int(eintraege.size()) + 1);
    setItem(0, 0, new QTableWidgetItem(QStringLiteral("Datum")));
    setItem(0, 1, new QTableWidgetItem(tabelle.kopfzeile()));
    for (int i = 0; i < eintraege.size(); ++i) {
        setItem(i + 1, 0, new QTableWidgetItem(eintraege.at(i).datum));
        setItem(i + 1, 1, new QTableWidgetItem(eintraege.at(i).name));
    }
    viewport()->update();
}

HolidayList::Zeilenfarben HolidayList::zeilenfarben(int zeile) const {
    const Settings& s = Settings::instance();
    if (zeile == 0)
        return {s.aktivFarbe, s.aktiverdsschrift};
    const QTableWidgetItem* it = item(zeile, 0);
    const QDate datum = it ? QDate::fromString(it->text(), QStringLiteral("dd.MM.yyyy")) : QDate();
    if (datum.isValid() && datum == Clock::today())
        return {HeuteFarbe, Schwarz};
    if (datum.isValid() && datum.month() == m_monat && datum.year() == m_jahr)
        return {MonatFarbe, Schwarz};
    return {s.hintergrundfarbe, Schwarz};
}

QSize HolidayList::sizeHint() const {
    const int frame = 2 * frameWidth();
    return QSize(110 + 206 + frame, 13 * verticalHeader()->defaultSectionSize() + frame);
}

void HolidayList::setMenueVerfuegbar(bool todo, bool rechner) {
    m_todo = todo;
    m_rechner = rechner;
}

void HolidayList::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("lokale Feiertage"), this, &HolidayList::feiertageOptionen);
    menu.addAction(QStringLiteral("Zur To-Do-Liste"), this, &HolidayList::zurTodoListe)->setEnabled(m_todo);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Rechner"), this, &HolidayList::rechner)->setEnabled(m_rechner);
    menu.exec(event->globalPos());
}
