/*
 * Keeps an optional table of twelve month names, checked before it is set and read under a mutex.
 * Months are named from that table, or in Indonesian while the table is still empty.
 */
#include "MonthNames.h"

#include <QLocale>
#include <QMutex>

namespace display {

namespace {

struct Names {
    QMutex mutex;
    QStringList fromTable;
};

Names &names()
{
    static Names n;
    return n;
}

} // namespace

bool setMonthNames(const QStringList &namesFromJanuary)
{
    if (namesFromJanuary.size() != 12)
        return false;
    for (const QString &name : namesFromJanuary) {
        if (name.trimmed().isEmpty())
            return false;
    }
    QMutexLocker lock(&names().mutex);
    names().fromTable = namesFromJanuary;
    return true;
}

QString monthName(int month)
{
    if (month < 1 || month > 12)
        return QString::number(month);
    {
        QMutexLocker lock(&names().mutex);
        if (!names().fromTable.isEmpty())
            return names().fromTable.at(month - 1).trimmed();
    }
    // Reached only while no table has been set; each call builds a fresh locale.
    return QLocale(QLocale::Indonesian, QLocale::Indonesia).monthName(month, QLocale::LongFormat);
}

} // namespace display
