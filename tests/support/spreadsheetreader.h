#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// Reading exported spreadsheets back in tests, independently of the writers.

// Records of ";"-separated CSV text with quoted fields ("" for a quote inside).
QVector<QStringList> parseCsv(const QString& text);

// One entry of a ZIP archive; empty when it is missing or the archive is unreadable.
QByteArray zipEntry(const QString& archive, const QString& entry);

// A cell of the first sheet of a workbook: its text (shared or inline strings resolved),
// whether it is a number, and the number format its style names.
struct SheetCell {
    QString value;
    bool number = false;
    QString format; // "dd.mm.yyyy", "#,##0.00 …" or "General"
    bool bold = false;
};
// Cells by reference ("A1", "C12").
QMap<QString, SheetCell> readSheet(const QString& xlsxPath);
