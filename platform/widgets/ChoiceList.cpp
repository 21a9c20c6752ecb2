/*
 * Fills filter combo boxes from a query: readChoices collects the first column of every returned
 * row as text, and fillChoices rebuilds the box with a leading catch-all item followed by those
 * choices, keeping an earlier selection when its data comes back.
 */
#include "ChoiceList.h"

#include "fb/Query.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <algorithm>

namespace widgets {

QStringList readChoices(fb::Database &db, fb::Transaction &transaction, const QString &sql)
{
    fb::Query q(db, transaction);
    q.setSql(sql);
    q.execute();
    QStringList choices;
    choices.reserve(q.rowCount());
    for (int row = 0; row < q.rowCount(); ++row)
        choices << q.value(row, 0).toString();
    q.close();
    return choices;
}

void fillChoices(QComboBox &box, const QString &everyOne, const QStringList &choices)
{
    QSignalBlocker quiet(&box);
    // Only a real choice is remembered; index 0 is the catch-all item and carries no data.
    const QVariant selected = box.currentIndex() > 0 ? box.currentData() : QVariant();
    box.clear();
    box.addItem(everyOne);
    for (const QString &choice : choices)
        box.addItem(choice, choice);
    // findData gives -1 when the old choice is gone, which std::max turns into the catch-all item.
    box.setCurrentIndex(selected.isValid() ? std::max(0, box.findData(selected)) : 0);
}

void fillChoices(QComboBox &box, const QString &everyOne, fb::Database &db, fb::Transaction &transaction,
                 const QString &sql)
{
    fillChoices(box, everyOne, readChoices(db, transaction, sql));
}

} // namespace widgets
