#pragma once

#include <QString>

class Book;
class BookingsModel;
class QWidget;

// "Exportieren als CSV ..." and "Exportieren als Excel ...": the rows the bookings grid
// lists now (period, category, filters, order, search) go into a file through a save
// dialog that remembers its folder ("Export", "Ordner") and, for CSV, the character set
// ("Export", "CSV-Zeichensatz"). Every outcome is told in German; a failed export leaves
// no file.
class BookingsExporter {
public:
    enum class Format { Csv, Xlsx };

    // title: what the list shows ("März 2025 / Alle Kategorien"), for the file's name and
    // the workbook's title. Returns whether a file was written.
    static bool run(Format format, QWidget* parent, Book& book, const BookingsModel& model,
                    const QString& title);

    static QString suggestedName(const QString& title, Format format);
    static QString csvFilter(bool windows1252);
    static QString xlsxFilter();
};
