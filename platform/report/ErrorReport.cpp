/*
 * Shows collected report errors as plain text in one modal critical box, with a heading line
 * first; an empty list shows nothing.
 */
#include "ErrorReport.h"

#include <QMessageBox>

namespace report {

QString collectedErrorsText(const QStringList &errors)
{
    QStringList lines{QStringLiteral("The following error(s) have occured:")};
    lines += errors;
    return lines.join(QLatin1Char('\n'));
}

void showCollectedErrors(const QStringList &errors, QWidget *parent)
{
    if (errors.isEmpty())
        return;
    // Modal: returns only once the user has closed the box.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), collectedErrorsText(errors),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("reportErrorBox"));
    box.setTextFormat(Qt::PlainText); // the messages may carry a server's text

    box.exec();
}

} // namespace report
