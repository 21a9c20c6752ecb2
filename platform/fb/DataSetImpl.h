#pragma once

// The dataset's private state, shared by its two halves: DataSet.cpp (opening, the
// cursor, values and the editing states) and DataSetWriting.cpp (posting, deleting and
// reading a written row back).

#include "DataSet.h"

#include "Database.h"
#include "DatabaseImpl.h"
#include "Statement.h"

#include <optional>

namespace fb {

using Values = QVector<QVariant>;

struct DataSet::Impl : ConnectionUser {
    Impl(DataSet &owner, Database &db, Transaction &read, Transaction &write)
        : self(owner), readTr(read), writeTr(write), select(db), insert(db), insertReturningKey(db), update(db),
          remove(db), refresh(db), countingUpdate(db), registration(db.impl().registry, &Registry::users, this)
    {
    }
    void connectionClosing() override { self.close(); }

    bool editing() const { return state == State::Edit || state == State::Insert; }
    Values stored(int row) const { return rows.rowValues(row); }
    QHash<QString, QVariant> writeParams(const Values &current, const Values &old) const;
    Statement::Result runWrite(Statement &statement, const QHash<QString, QVariant> &params, bool countRows = true);
    QStringList keyFields() const;
    bool keyKnown(const Values &values) const;
    void requireKnownKey(const Values &values, const char *action) const;
    Values insertRow(const Values &current);
    int updateRow(const Values &current, const Values &old);
    bool readyCountingUpdate();
    std::optional<Values> reread(const Values &current, const Values &old);
    void setRow(int row, const Values &values);
    void removeRow(int row);
    void requireOpen() const;
    int requireField(const QString &name) const;

    DataSet &self;
    Transaction &readTr;
    Transaction &writeTr;
    Statement select, insert, insertReturningKey, update, remove, refresh;
    // The update as an execute block returning its count of changed rows, made from the
    // update text named here (empty until made; the plain update where it cannot be).
    Statement countingUpdate;
    QString countingUpdateOf;
    bool countingUpdateUsable = false;
    QHash<QString, QVariant> selectParams; // keys upper case
    bool autoCommit = false;
    bool refreshAfterPost = false;
    bool refreshAfterDelete = false;
    std::function<void(DataSet &)> onNewRecord;

    RowSet rows;
    State state = State::Inactive;
    int current = -1;
    Values buffer; // the current row's values while editing or inserting
    bool modified = false;
    Registration<ConnectionUser> registration;
};

} // namespace fb
