#pragma once

#include <QDate>
#include <QDateTime>

// The one place that knows today and now. Tests pin it to a fixed moment.
class Clock {
public:
    static QDateTime now();
    static QDate today();
    static void setFixed(const QDateTime& moment);
    static void reset();
};
