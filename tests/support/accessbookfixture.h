#pragma once

#include "jet4writer.h"

#include <QList>
#include <QString>
#include <QVariant>

// Books in the Access format as the program's Windows releases left them, made with the
// test writer: every table of the given version ("2.8" or "4.3") with its columns, and rows
// full of awkward values (umlauts and the euro sign, memos over a page with line breaks,
// dates before 1900 and with times, extreme numbers, currency to the ten-thousandth,
// binary objects with zero bytes, nulls), numbers with gaps and deleted rows.
namespace AccessBookFixture {

// In the 2.8 book the amounts of the bookings are currency, in the 4.3 book doubles.
QList<Jet4::Table> tables(const QString& version, int extraBookings = 0);

Jet4::Writer writer(const QList<Jet4::Table>& tables);

// Writes the book; returns its path.
QString write(const QString& path, const QString& version, int extraBookings = 0);

// The value the new book holds for a value written into the Access file.
QVariant storedValue(Jet4::Type type, const QVariant& written);

} // namespace AccessBookFixture
