#pragma once

#include "ReportPage.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace report {

// A prepared report as kept in a file: its pages exactly as they were shown, the name
// printing gives it, and when it was prepared (with the offset from UTC of the place it was
// prepared at, so it reads back as the footer printed it).
struct SavedStatement {
    QString documentName;
    QDateTime preparedAt;
    QList<ReportPage> pages;
};

} // namespace report
