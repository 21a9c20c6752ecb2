/*
 * Drives RowFilter directly with four two-column rows of plain text, each searched as one string
 * with its columns joined by the \x1f unit separator. Every test hands the filter a RowText
 * callable that reads rows_ when it is called. Editing rows_ and then calling rowInserted,
 * rowRemoved or rowChanged therefore mirrors a model change the filter must follow. Counting
 * callables show that setText and prepare read a row's text once and reuse it until invalidate.
 * Results are checked through shown(), which maps each filtered position back to its source row.
 */
#include "widgets/RowFilter.h"

#include <QTest>

using widgets::RowFilter;

// The search filter on its own, over rows of plain text.
class TestRowFilter : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before every test function, so rows changed by one test never reach the
    // next; aMatchLiesWithinOneRow replaces them outright.
    void init() { rows_ = {"Andi\x1f" "Umum", "budi\x1f" "Gigi", "Citra\x1f" "Anak", "DEDI\x1f" "umum"}; }
    void matchesSubstringIgnoringCase_data();
    void matchesSubstringIgnoringCase();
    void textIsDecodedOnceUntilInvalidated();
    void insertedRowIsShownAndLaterRowsShift();
    void removedRowLeavesAndLaterRowsShift();
    void changedRowIsSearchedWithItsNewText();
    void textsPreparedAheadAreDecodedOnce();
    void preparedTextsStayInStepWithChanges_data();
    void preparedTextsStayInStepWithChanges();
    void aMatchLiesWithinOneRow_data();
    void aMatchLiesWithinOneRow();
    void aRowGrowingLongerLeavesTheOthersInPlace();

private:
    QStringList rows_; // the rows' searchable texts, columns joined by the separator
    // The lambda captures this rather than a copy of rows_, so after a test edits rows_ the same
    // kind of callable returns the new text.
    RowFilter::RowText text() const
    {
        return [this](int row) { return rows_.at(row); };
    }
    // Lists the source row behind each filtered position, in filtered order, which is the form
    // every expected list in these tests takes.
    static QList<int> shown(const RowFilter &f)
    {
        QList<int> out;
        for (int i = 0; i < f.count(); ++i)
            out << f.sourceRow(i);
        return out;
    }
};

void TestRowFilter::matchesSubstringIgnoringCase_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("lower case finds upper") << "umum" << QList<int>{0, 3};
    QTest::newRow("upper case finds lower") << "BUDI" << QList<int>{1};
    QTest::newRow("middle of a value") << "itr" << QList<int>{2};
    // Matching ignores case: "di" finds Andi, budi and DEDI but not Citra, just as "umum" finds
    // both "Umum" and "umum".
    QTest::newRow("common part") << "di" << QList<int>{0, 1, 3};
    QTest::newRow("nothing") << "xyz" << QList<int>{};
}

void TestRowFilter::matchesSubstringIgnoringCase()
{
    QFETCH(QString, needle);
    QFETCH(QList<int>, expected);
    RowFilter f;
    // setText takes the row count and the text callable each time; a non-empty needle makes the
    // filter active.
    f.setText(needle, int(rows_.size()), text());
    QVERIFY(f.isActive());
    QCOMPARE(shown(f), expected);
    // indexOf is the inverse of sourceRow: the k-th shown row maps back to position k.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(f.indexOf(expected[i]), i);
    // An empty needle turns the filter off.
    f.setText({}, int(rows_.size()), text());
    QVERIFY(!f.isActive());
}

void TestRowFilter::textIsDecodedOnceUntilInvalidated()
{
    // Counts every call of the text callable, that is, every row text the filter reads.
    int asked = 0;
    const RowFilter::RowText counting = [&](int row) {
        ++asked;
        return rows_.at(row);
    };
    RowFilter f;
    f.setText("a", int(rows_.size()), counting);
    f.setText("an", int(rows_.size()), counting);
    // Four rows: the first search reads all four and the narrower "an" reads none, so asked stays
    // 4.
    QCOMPARE(asked, int(rows_.size()));
    f.invalidate();
    f.setText("and", int(rows_.size()), counting);
    // invalidate drops the cached texts, so "and" reads all four again (4 + 4 = 8), and only
    // "Andi" matches.
    QCOMPARE(asked, 2 * int(rows_.size()));
    QCOMPARE(shown(f), QList<int>{0});
}

void TestRowFilter::insertedRowIsShownAndLaterRowsShift()
{
    RowFilter f;
    f.setText("umum", int(rows_.size()), text());
    rows_.insert(1, QString()); // a new, empty row before "budi"
    // The inserted row is shown whatever its text: umum matched rows 0 and 3, the empty new row 1
    // joins them and old row 3 moves to 4.
    f.rowInserted(1, text());
    QCOMPARE(shown(f), (QList<int>{0, 1, 4}));
    // The cache kept step: a new search finds the same rows at their new places.
    f.setText("dedi", int(rows_.size()), text());
    QCOMPARE(shown(f), QList<int>{4});
}

void TestRowFilter::removedRowLeavesAndLaterRowsShift()
{
    RowFilter f;
    // "i" is in all four rows, so removing row 1 leaves three shown and DEDI moves from 3 to 2.
    f.setText("i", int(rows_.size()), text());
    QCOMPARE(shown(f), (QList<int>{0, 1, 2, 3}));
    rows_.removeAt(1);
    f.rowRemoved(1);
    QCOMPARE(shown(f), (QList<int>{0, 1, 2}));
    f.setText("dedi", int(rows_.size()), text());
    QCOMPARE(shown(f), QList<int>{2});
}

void TestRowFilter::changedRowIsSearchedWithItsNewText()
{
    RowFilter f;
    f.setText("gigi", int(rows_.size()), text());
    QCOMPARE(shown(f), QList<int>{1});
    rows_[3] = "Dedi\x1fGigi";
    f.rowChanged(3, text());
    QCOMPARE(shown(f), QList<int>{1}); // a changed row keeps its place until the next search
    f.setText("gig", int(rows_.size()), text());
    // A fresh search reads row 3's new text, so "gig" now finds rows 1 and 3.
    QCOMPARE(shown(f), (QList<int>{1, 3}));
}

void TestRowFilter::textsPreparedAheadAreDecodedOnce()
{
    int asked = 0;
    const RowFilter::RowText counting = [&](int row) {
        ++asked;
        return rows_.at(row);
    };
    const int n = int(rows_.size());
    RowFilter f;
    // prepare reads up to the given number of unread texts per call and returns true once all n
    // are read: with n = 4 and 3 per call, the first call reads 3 and returns false, and the
    // second reads the last one and returns true.
    QVERIFY(!f.prepare(n, counting, 3));
    QCOMPARE(asked, 3);
    QVERIFY(!f.isPrepared(n));
    QVERIFY(f.prepare(n, counting, 3));
    QVERIFY(f.isPrepared(n));
    f.setText("umum", n, counting);
    QCOMPARE(asked, n); // the search found every text ready
    QCOMPARE(shown(f), (QList<int>{0, 3}));

    // Half prepared: the search decodes the rest, and only the rest.
    RowFilter g;
    asked = 0;
    // With 2 of 4 prepared, setText reads only the two not yet read, so asked ends at 4, not 6.
    g.prepare(n, counting, 2);
    g.setText("gigi", n, counting);
    QCOMPARE(asked, n);
    QCOMPARE(shown(g), QList<int>{1});
}

void TestRowFilter::preparedTextsStayInStepWithChanges_data()
{
    QTest::addColumn<int>("prepared"); // rows prepared before the change
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("umum"); // rows shown by a search for "umum" afterwards
    // Rows: Andi Umum, budi Gigi, Citra Anak, DEDI umum.
    QTest::newRow("insert within the prepared") << 2 << "insert" << 1 << QList<int>{0, 1, 4};
    // Rows 0 and 3 hold "umum" and the inserted "Eko Umum" matches too: inserting at 2 keeps Andi
    // at 0, puts the new row at 2 and moves DEDI from 3 to 4.
    QTest::newRow("insert right after the prepared") << 2 << "insert" << 2 << QList<int>{0, 2, 4};
    QTest::newRow("insert past the prepared") << 2 << "insert" << 3 << QList<int>{0, 3, 4};
    QTest::newRow("insert before any is prepared") << 0 << "insert" << 0 << QList<int>{0, 1, 4};
    // Removing row 0 drops Andi and moves DEDI to 2; removing row 3 leaves only Andi.
    QTest::newRow("remove within the prepared") << 2 << "remove" << 0 << QList<int>{2};
    QTest::newRow("remove past the prepared") << 2 << "remove" << 3 << QList<int>{0};
    // Changing row 1 gives budi "Umum", so rows 0, 1 and 3 match; changing row 3 takes "umum" from
    // DEDI, leaving only row 0.
    QTest::newRow("change within the prepared") << 2 << "change" << 1 << QList<int>{0, 1, 3};
    QTest::newRow("change past the prepared") << 2 << "change" << 3 << QList<int>{0};
    // With all four prepared, row 2 gains "Umum" and joins rows 0 and 3.
    QTest::newRow("change when all are prepared") << 4 << "change" << 2 << QList<int>{0, 2, 3};
}

void TestRowFilter::preparedTextsStayInStepWithChanges()
{
    QFETCH(int, prepared);
    QFETCH(QString, change);
    QFETCH(int, row);
    QFETCH(QList<int>, umum);
    RowFilter f;
    // The number prepared decides which texts are cached before the change, so the cases put the
    // change inside the cached part, past it, or on its boundary.
    f.prepare(int(rows_.size()), text(), prepared);
    if (change == "insert") {
        rows_.insert(row, "Eko\x1f" "Umum");
        f.rowInserted(row, text());
    } else if (change == "remove") {
        rows_.removeAt(row);
        f.rowRemoved(row);
    } else {
        // A row that had "umum" loses it, one that had not gains it.
        rows_[row] = rows_[row].contains("umum", Qt::CaseInsensitive) ? "Dedi\x1f" "Gigi" : "Budi\x1f" "Umum";
        f.rowChanged(row, text());
    }
    f.setText("umum", int(rows_.size()), text());
    QCOMPARE(shown(f), umum);
}

// The texts lie one after another in one buffer: a match must not run from one row's text
// into the next, and characters beyond ASCII must match as characters, not as bytes.
void TestRowFilter::aMatchLiesWithinOneRow_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QList<int>>("expected");
    // Rows: "ab", "", "cd", "Émile\x1fÜber", "Straße".
    QTest::newRow("across an empty row") << "bc" << QList<int>{};
    // "dé" could match only by running from "cd" into "Émile", just as "bc" could only by running
    // across the empty row.
    QTest::newRow("into a row beyond ASCII") << "dé" << QList<int>{};
    QTest::newRow("a whole row") << "cd" << QList<int>{2};
    QTest::newRow("upper case beyond ASCII finds lower") << "ÉMILE" << QList<int>{3};
    QTest::newRow("after the column separator") << "über" << QList<int>{3};
    // "em" fails because É is compared as its own letter, not as E.
    QTest::newRow("an accent is another letter") << "em" << QList<int>{};
    // "aße" ends on the last character of the last text, so the search must reach the very end of
    // the buffer.
    QTest::newRow("the last row's end") << "aße" << QList<int>{4};
}

void TestRowFilter::aMatchLiesWithinOneRow()
{
    QFETCH(QString, needle);
    QFETCH(QList<int>, expected);
    // Replaces the fixture rows with an empty row and texts beyond ASCII; only the fourth has a
    // column separator.
    rows_ = {"ab", "", "cd", "Émile\x1f" "Über", "Straße"};
    RowFilter f;
    f.setText(needle, int(rows_.size()), text());
    QCOMPARE(shown(f), expected);
}

void TestRowFilter::aRowGrowingLongerLeavesTheOthersInPlace()
{
    RowFilter f;
    f.setText("gigi", int(rows_.size()), text());
    // Row 0 grows far longer and row 2 becomes empty; the searches that follow check that no other
    // row's text was shifted or overwritten.
    rows_[0] = "Andi Wijaya Kusuma\x1f" "Umum dan Gigi";
    f.rowChanged(0, text());
    rows_[2] = "";
    f.rowChanged(2, text());
    f.setText("umum", int(rows_.size()), text());
    // Row 0 now holds "Umum dan Gigi", so "umum" finds rows 0 and 3, "gi" finds rows 0 and 1, and
    // row 2's former "Anak" is gone.
    QCOMPARE(shown(f), (QList<int>{0, 3}));
    f.setText("gi", int(rows_.size()), text());
    QCOMPARE(shown(f), (QList<int>{0, 1}));
    f.setText("anak", int(rows_.size()), text());
    QCOMPARE(shown(f), QList<int>{});
}

QTEST_MAIN(TestRowFilter)
#include "tst_widgets_row_filter.moc"
