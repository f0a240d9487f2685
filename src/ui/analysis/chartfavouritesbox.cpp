/*
 * A combo box of the book's chart favourites, each item holding the favourite's id as its data and
 * its side under a second role. reload rebuilds it, chosen reads the current entry back, and the
 * static add asks before storing a new favourite.
 */
#include "chartfavouritesbox.h"

#include "bookings/chartfavourites.h"
#include "ui/common/appearance.h"
#include "ui/common/messages.h"

namespace {

// The income flag's role, next to the id that addItem stores under Qt::UserRole.
constexpr int IncomeRole = Qt::UserRole + 1;

} // namespace

ChartFavouritesBox::ChartFavouritesBox(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("ComboFavoriten"));
    setMinimumWidth(180);
    Appearance::instance().addActiveDisplay(this);
}

void ChartFavouritesBox::reload(Book* book) {
    // The chosen id is remembered so the same favourite stays chosen after the rebuild; 0 when
    // nothing is chosen.
    const qint64 current = currentIndex() >= 0 ? currentData().toLongLong() : 0;
    // Clearing and refilling emit no signals, so the owner sees no change of choice.
    const QSignalBlocker quiet(this);
    clear();
    if (!book)
        return;
    for (const ChartFavourites::Favourite& f : ChartFavourites::list(*book)) {
        addItem(QLatin1Char(' ') + f.name, f.id);
        setItemData(count() - 1, f.income, IncomeRole);
    }
    const int again = findData(current);
    // If the old id is gone, the first item is chosen; an empty list leaves index -1.
    setCurrentIndex(again >= 0 ? again : (count() > 0 ? 0 : -1));
}

std::optional<ChartFavouritesBox::Favourite> ChartFavouritesBox::chosen() const {
    const int index = currentIndex();
    if (index < 0)
        return std::nullopt;
    // Trimming drops the padding space that addItem added.
    return Favourite{itemText(index).trimmed(), itemData(index, IncomeRole).toBool()};
}

void ChartFavouritesBox::add(Book& book, const QString& name, bool income) {
    const QString trimmed = name.trimmed();
    if (!Messages::confirm(QStringLiteral("Soll  \"") + trimmed +
                           QStringLiteral("\"  Als Favorit hinzugefügt werden ?")))
        return;
    // A false result from ChartFavourites::add is reported as an existing favourite.
    if (!ChartFavourites::add(book, trimmed, income))
        Messages::information(QStringLiteral("\"") + trimmed + QStringLiteral("\" ist schon ein Favorit."));
}
