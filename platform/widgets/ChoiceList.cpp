#include "ChoiceList.h"

#include "fb/Query.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace widgets {

void fillChoices(QComboBox &box, const QString &everyOne, fb::Database &db, fb::Transaction &transaction,
                 const QString &sql)
{
    fb::Query q(db, transaction);
    q.setSql(sql);
    q.execute();
    QSignalBlocker quiet(&box);
    box.clear();
    box.addItem(everyOne);
    for (int row = 0; row < q.rowCount(); ++row)
        box.addItem(q.value(row, 0).toString(), q.value(row, 0));
    q.close();
}

} // namespace widgets
