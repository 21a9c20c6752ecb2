// The maintenance views as a user meets them: layout, columns, keyboard, search panel and
// which fields may be typed into.
#include "MasterViewChecks.h"
#include "dokteru.h"
#include "widgets/GridTableView.h"

#include <QFontInfo>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>

class MasterViewsTest : public QObject {
    Q_OBJECT

private slots:
    void layoutOfEachView_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<bool>("searchPanel");
        QTest::addColumn<bool>("flat");
        QTest::newRow("users") << 2 << " ->> Pemakai" << "1111111111" << false << true;
        QTest::newRow("health centres") << 3 << " ->> MASTER PUSKESMAS" << "0000001111" << false << false;
        QTest::newRow("doctors") << 4 << " ->> Dokter" << "0000101111" << true << false;
        QTest::newRow("clinic units") << 5 << " ->> Master Poli" << "0000111111" << true << false;
    }

    void layoutOfEachView()
    {
        QFETCH(int, number);
        QFETCH(QString, caption);
        QFETCH(QString, buttons);
        QFETCH(bool, searchPanel);
        QFETCH(bool, flat);
        ShellFixture f;
        ViewDriver v(number);
        MaintenanceView &view = v.view();
        QCOMPARE(view.JvLabel2->text(), caption);
        // The caption stands out: bold, larger than the view's own text, and whole in its strip.
        QVERIFY(view.JvLabel2->font().bold());
        QVERIFY(QFontInfo(view.JvLabel2->font()).pixelSize() > QFontInfo(view.font()).pixelSize());
        QVERIFY(view.JvPanel2->rect().contains(view.JvLabel2->geometry()));
        QVERIFY(view.JvLabel2->height() >= view.JvLabel2->sizeHint().height());
        QCOMPARE(view.btn_close->toolTip(), QString("close"));
        QCOMPARE(view.btn_close->cursor().shape(), Qt::PointingHandCursor);
        // The close button sits whole at the bottom of its column, its icon whole on it.
        QVERIFY(view.panelMenu->rect().contains(view.btn_close->geometry()));
        QVERIFY(view.btn_close->geometry().bottom() > view.panelMenu->height() - 10);
        QVERIFY(view.btn_close->rect().contains(QRect(QPoint(), view.btn_close->iconSize())));
        // The navigator runs along the bottom of the work area, tall enough for its glyphs.
        QVERIFY(view.nav1->geometry().bottom() >= view.panelUtama1->height() - 1);
        QVERIFY(view.nav1->height() >= view.nav1->fontMetrics().height());
        QCOMPARE(buttonMask(*view.nav1), buttons);
        QCOMPARE(view.nav1->isFlat(), flat);
        if (v.grid()) {
            QCOMPARE(v.grid()->isSearchPanelVisible(), searchPanel);
            QVERIFY(!v.inEditMode()); // browse mode at creation
            QVERIFY(v.grid()->rowSelect());
        } else {
            QVERIFY(v.inEditMode()); // the vertical grid accepts typing at once
        }
        QVERIFY(v.ds().isOpen());
        QVERIFY(v.errors().isEmpty());
    }

    void usersGridColumns()
    {
        ShellFixture f({Users});
        ViewDriver v(2);
        widgets::DataSetTableModel *m = v.grid()->model();
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c)
            titles << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"NAMA", "PASSWD", "MASTER", "BARANG", "BOX", "MANAJER", "PEMBELIAN",
                                      "PENJUALAN", "KEUANGAN", "LAPORAN", "SETTING"}));
        // The password is not drawn as typed; flags are check boxes, an empty one grayed.
        QVERIFY(!m->index(0, 1).data().toString().contains("a"));
        QCOMPARE(m->index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(m->index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(m->index(0, 3).data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    }

    // The key column is not written by an update: the row keeps its stored key.
    void keyIsReadOnlyWhileEditing_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("newKey");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("query");
        QTest::newRow("doctor") << 4 << Doctors << "NAMA" << "Andika" << "NIP"
                                << "select nama from dokter where nip = '909'";
        QTest::newRow("health centre") << 3 << Centres << "ID_PUSKESMAS" << "77" << "NAMA"
                                       << "select id_puskesmas from puskesmas where nama = '909'";
    }

    void keyIsReadOnlyWhileEditing()
    {
        QFETCH(int, number);
        QFETCH(QString, seed);
        QFETCH(QString, key);
        QFETCH(QString, newKey);
        QFETCH(QString, other);
        QFETCH(QString, query);
        ShellFixture f({seed});
        ViewDriver v(number);
        const QString oldKey = v.current(key);
        v.press(Nav::Edit);
        QVERIFY2(!v.type(key, newKey), "the update statement does not write the key");
        QVERIFY(v.type(other, "909"));
        v.press(Nav::Post);
        QVERIFY(v.errors().isEmpty());
        QCOMPARE(f.db.scalar(query), oldKey);
        QCOMPARE(v.current(key), oldKey); // re-read after the post
    }

    // Typing into a stored doctor's name, which is the key, changes nothing and says why
    // in a note beside the cell; typing into the NIP beside it shows no note.
    void typingIntoTheDoctorsNameSaysWhy()
    {
        ShellFixture f({Doctors});
        ViewDriver v(4);
        v.view().show();
        QVERIFY(QTest::qWaitForWindowExposed(&v.view()));
        v.press(Nav::Edit);
        widgets::GridTableView *grid = v.grid()->view();
        QSignalSpy typed(grid, &widgets::GridTableView::readOnlyCellTyped);
        grid->setCurrentIndex(v.cellOf("NAMA"));
        const QString before = v.current("NAMA");
        QTest::keyClick(grid, Qt::Key_X);
        QCOMPARE(typed.count(), 1);
        QTRY_COMPARE(QToolTip::text(), TForm1_dokter::nameIsKeyNote());
        grid->setCurrentIndex(v.cellOf("NIP"));
        QTest::keyClick(grid, Qt::Key_9);
        QCOMPARE(typed.count(), 1);
        QVERIFY(TForm1_dokter::nameIsKeyNote().contains("Ctrl+Delete"));
        QCOMPARE(v.current("NAMA"), before);

        // Resting the pointer on a stored name says the same.
        QToolTip::hideText();
        const QRect nameCell = grid->visualRect(v.cellOf("NAMA"));
        QHelpEvent hover(QEvent::ToolTip, nameCell.center(), grid->viewport()->mapToGlobal(nameCell.center()));
        QVERIFY(QApplication::sendEvent(grid->viewport(), &hover));
        QTRY_COMPARE(QToolTip::text(), TForm1_dokter::nameIsKeyNote());
    }

    void healthCentreVerticalGrid()
    {
        ShellFixture f({Centres});
        ViewDriver v(3);
        QCOMPARE(v.current("ID_PUSKESMAS"), QString("1"));
        // Editing is on from the start: typing goes straight into the record.
        QVERIFY(v.type("KOTA", "Bandung"));
        QVERIFY(v.tick("ADL_AKTIF", false));
        v.press(Nav::Post);
        QCOMPARE(f.db.scalar("select kota || adl_aktif from puskesmas where id_puskesmas = 1"), QString("Bandung0"));
        v.press(Nav::Refresh);
        QVERIFY(!v.inEditMode());
        QVERIFY(!v.type("KOTA", "Garut"));
        QCOMPARE(v.ds().currentRow(), 0);
        v.press(Nav::Edit);
        QVERIFY(v.inEditMode());
        QVERIFY(v.errors().isEmpty());
    }

    // A database with a column the module's statements do not name: the grid shows it,
    // but typing there is refused, as nothing would store it.
    void columnNoStatementWritesIsReadOnly()
    {
        ShellFixture f({Doctors, "sql:alter table dokter add catatan varchar(20);\ncommit;\n"});
        ViewDriver v(4);
        QVERIFY(v.ds().fieldIndex("CATATAN") >= 0);
        v.press(Nav::Edit);
        QVERIFY(!v.type("CATATAN", "hilang"));
        QVERIFY(v.type("NIP", "909"));
        v.press(Nav::Insert);
        QVERIFY(!v.type("CATATAN", "hilang"));
        QVERIFY(v.errors().isEmpty());
    }

    // A shown view has the keyboard in its data control: the search box where there is
    // one, else the grid; the health-centre record takes typing at once.
    void keyboardStartsInTheDataControl()
    {
        ShellFixture f({Doctors, Users, Centres});
        {
            ViewDriver doctors(4);
            QVERIFY(activate(doctors.view()));
            QCOMPARE(QApplication::focusWidget(), doctors.grid()->searchBox());
            typeIntoFocus("gi");
            QCOMPARE(doctors.grid()->model()->rowCount(), 1);
        }
        {
            ViewDriver users(2);
            QVERIFY(activate(users.view()));
            QCOMPARE(QApplication::focusWidget(), users.grid()->view());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(users.current("NAMA"), QString("budi"));
        }
        {
            ViewDriver centres(3);
            QVERIFY(activate(centres.view()));
            auto *record = centres.view().findChild<widgets::DBVerticalGrid *>("DBGrid1");
            QVERIFY(record->isAncestorOf(QApplication::focusWidget()));
            typeIntoFocus("9");
            QCOMPARE(centres.ds().state(), fb::DataSet::State::Edit);
        }
    }

    // Insert and Esc in the grid act as the navigator's Insert and Cancel, and the keys
    // typed after Insert (or after a navigator button) go into the new row.
    void insertAndEscapeKeysInTheGrid()
    {
        ShellFixture f({Doctors});
        ViewDriver v(4);
        QVERIFY(activate(v.view()));
        QTest::keyClick(v.grid()->view(), Qt::Key_Insert);
        QCOMPARE(v.ds().state(), fb::DataSet::State::Insert);
        QVERIFY(v.inEditMode());
        QCOMPARE(QApplication::focusWidget(), v.grid()->view());
        typeIntoFocus("Zaki");
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString("Zaki"));
        QCOMPARE(v.grid()->view()->indexWidget(v.grid()->view()->currentIndex()), editor);
        QCOMPARE(v.grid()->model()->dataSetRow(v.grid()->view()->currentIndex().row()), v.ds().currentRow());
        QTest::keyClick(editor, Qt::Key_Escape); // the cell put back, the row still new
        QCOMPARE(v.ds().state(), fb::DataSet::State::Insert);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // now the row goes
        QCOMPARE(v.ds().state(), fb::DataSet::State::Browse);
        QCOMPARE(v.ds().rowCount(), 3);
        QCOMPARE(f.db.scalar("select count(*) from dokter"), QString("3"));

        // The navigator's Insert clicked from the search box: typing still goes to the row.
        v.grid()->searchBox()->setFocus();
        v.view().nav1->button(Nav::Insert)->click();
        QCOMPARE(QApplication::focusWidget(), v.grid()->view());
        typeIntoFocus("Yuni");
        v.press(Nav::Post); // posts what is still in the cell editor
        QCOMPARE(f.db.scalar("select count(*) from dokter where nama = 'Yuni'"), QString("1"));
        QVERIFY(v.errors().isEmpty());
    }

    // Long names and positions are shown whole when the grid opens; the user may still
    // make a column narrower.
    void columnsFitLongNamesAndPositions()
    {
        const QString position = QString("Spesialis Penyakit Dalam Konsultan Paru");
        ShellFixture f({QString("sql:insert into dokter values ('dr. Raden Ayu Kusumawardhani Sastroamidjojo', '101', '%1');\n"
                                "commit;\n")
                            .arg(position)});
        ViewDriver v(4);
        QTableView &grid = *v.grid()->view();
        const auto columnOf = [&](const char *field) {
            for (int c = 0; c < v.grid()->model()->columnCount(); ++c)
                if (v.grid()->model()->fieldIndex(c) == v.ds().fieldIndex(field))
                    return c;
            return -1;
        };
        const QFontMetrics metrics(grid.font());
        QVERIFY(grid.columnWidth(columnOf("NAMA"))
                >= metrics.horizontalAdvance("dr. Raden Ayu Kusumawardhani Sastroamidjojo"));
        QVERIFY(grid.columnWidth(columnOf("JABATAN")) >= metrics.horizontalAdvance(position));
        grid.horizontalHeader()->resizeSection(columnOf("NAMA"), 40);
        QCOMPARE(grid.columnWidth(columnOf("NAMA")), 40);
        QCOMPARE(grid.horizontalHeader()->sectionResizeMode(columnOf("NAMA")), QHeaderView::Interactive);
    }

    // The health-centre record: Ctrl+Delete asks first, from the open editor too.
    void healthCentreCtrlDeleteAsks_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("remaining");
        QTest::newRow("OK deletes") << true << "1";
        QTest::newRow("Cancel keeps") << false << "2";
    }

    void healthCentreCtrlDeleteAsks()
    {
        QFETCH(bool, answer);
        QFETCH(QString, remaining);
        ShellFixture f({Centres});
        ViewDriver v(3);
        QVERIFY(activate(v.view()));
        int asked = 0;
        v.view().findChild<widgets::DBVerticalGrid *>("DBGrid1")->setDeleteConfirmation([&] {
            ++asked;
            return answer;
        });
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit *>(editor));
        QTest::keyClick(editor, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(asked, 1);
        QCOMPARE(f.db.scalar("select count(*) from puskesmas"), remaining);
        QCOMPARE(f.db.scalar("select count(*) from puskesmas where id_puskesmas = 1"), answer ? QString("0") : QString("1"));
        QVERIFY(v.errors().isEmpty());
    }

    void searchPanelFiltersAsOneTypes()
    {
        ShellFixture f({Doctors});
        ViewDriver v(4);
        v.grid()->searchBox()->setText("gi"); // Budi's position "Gigi"
        QCOMPARE(v.grid()->model()->rowCount(), 1);
        QCOMPARE(v.current("NAMA"), QString("Budi"));
        v.grid()->searchBox()->clear();
        QCOMPARE(v.grid()->model()->rowCount(), 3);
    }
};

QTEST_MAIN(MasterViewsTest)
#include "tst_master_views.moc"
