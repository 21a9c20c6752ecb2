#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace widgets {

// The first column of each row the statement returns, as text. Touches only the connection
// it is given, so it also runs on a worker's connection. Throws fb::Error.
QStringList readChoices(fb::Database &db, fb::Transaction &transaction, const QString &sql);

// Fills a filter's combo box: first the item that means "every one", then each choice, as
// text and as the item's data. The box sends no change while it is filled; a choice that
// was selected and is still there stays selected.
void fillChoices(QComboBox &box, const QString &everyOne, const QStringList &choices);

// Both of the above on the window's thread, for a short list. Throws fb::Error.
void fillChoices(QComboBox &box, const QString &everyOne, fb::Database &db, fb::Transaction &transaction,
                 const QString &sql);

} // namespace widgets
