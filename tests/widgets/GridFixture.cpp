/*
 * Each test gets a fresh stack: a test database with the given rows, a connection, a table
 * (employees or doctors), and a shown window in which a DBGrid bound to the table's source sits
 * beside a line edit. The grid's error reports collect in errors_, and cell and shownNames read
 * the grid's model by field name.
 */
#include "GridFixture.h"

void GridFixture::cleanup()
{
    // The window goes first, taking the grid with it, so the grid is gone before the table source
    // it was given and the connection beneath it.
    window_.reset();
    table_.reset();
    conn_.reset();
    tdb_.reset();
    errors_.clear();
}

void GridFixture::setUp(const QString &rows, bool usersTable)
{
    tdb_ = std::make_unique<TestDatabase>(QStringList{rows});
    conn_ = std::make_unique<Connection>(*tdb_);
    table_ = usersTable ? employees(*conn_) : doctors(*conn_);
    window_ = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window_.get());
    grid_ = new DBGrid(window_.get());
    elsewhere_ = new QLineEdit(window_.get());
    layout->addWidget(grid_);
    layout->addWidget(elsewhere_);
    grid_->setErrorReporter([this](const QString &m) { errors_ << m; });
    if (usersTable)
        grid_->setColumns(userColumns());
    grid_->setDataSource(&table_->source);
    table_->ds.open();
    window_->resize(600, 400);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    window_->activateWindow();
    grid_->view()->setFocus();
}

QModelIndex GridFixture::cell(int row, const QString &field) const
{
    auto *model = grid_->model();
    // This maps a field name to the dataset's field index, then to whichever model column shows
    // that field. The result is an invalid index when no column shows it.
    const int fieldIndex = table_->ds.fieldIndex(field);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->fieldIndex(c) == fieldIndex)
            return model->index(row, c);
    }
    return {};
}

QStringList GridFixture::shownNames() const
{
    QStringList names;
    for (int r = 0; r < grid_->model()->rowCount(); ++r)
        names << cell(r, "NAMA").data().toString();
    return names;
}
