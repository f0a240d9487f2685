#pragma once

#include <QComboBox>
#include <optional>

class Book;

// The chart favourites to choose from: main categories of one side each, shown first when
// the charts are drawn.
class ChartFavouritesBox : public QComboBox {
    Q_OBJECT
public:
    struct Favourite {
        QString name;
        bool income = false;
    };

    explicit ChartFavouritesBox(QWidget* parent = nullptr);

    // The book's favourites, the chosen one kept where it still exists; none without a book.
    void reload(Book* book);
    std::optional<Favourite> chosen() const;
    // Asks, then adds the main category as a favourite of its side.
    static void add(Book& book, const QString& name, bool income);
};
