#pragma once

#include <QString>

class QComboBox;

namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace widgets {

// Fills a filter's combo box: first the item that means "every one", then the first column
// of each row the statement returns, as text and as the item's data. The box sends no
// change while it is filled. Throws fb::Error.
void fillChoices(QComboBox &box, const QString &everyOne, fb::Database &db, fb::Transaction &transaction,
                 const QString &sql);

} // namespace widgets
