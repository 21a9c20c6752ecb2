// The preview on the desk screens it meets: each tool inside the screen the preview opens
// on, and each reached from the keyboard. Three screens side by side (1,280×800,
// 1,366×768, 1,024×768) are given to the offscreen platform before the application starts.

#include <FeeRawatReport.h>
#include <report/ReportPreview.h>

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using report::ReportPreview;

namespace {

const QList<QSize> deskScreens{{1280, 800}, {1366, 768}, {1024, 768}};

report::ReportData feeData(int days)
{
    QList<feerawat::FeeRawatRow> rows;
    for (int i = 0; i < days; ++i)
        rows.append({QDate(2026, 1, 1).addDays(i), i + 1, 1000.0 * (i + 1)});
    return feerawat::feeRawatData({"Apotek", "Jl. Satu", "Januari", 2026}, rows);
}

// Every tool of the preview's tool rows: the buttons, the page number and the find box.
QList<QWidget *> toolsOf(ReportPreview &preview)
{
    QList<QWidget *> tools;
    for (QToolButton *button : preview.findChildren<QToolButton *>()) {
        if (button->parentWidget() == &preview)
            tools << button;
    }
    tools << preview.findChild<QSpinBox *>(QStringLiteral("pageNumberBox"))
          << preview.findChild<QLineEdit *>(QStringLiteral("findBox"));
    return tools;
}

QRect globalRect(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

class PreviewScreensTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::screens().size(), deskScreens.size()); }

    void everyToolIsOnTheScreenAndReachedByKeyboard_data()
    {
        QTest::addColumn<int>("screenIndex");
        for (int i = 0; i < deskScreens.size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(deskScreens[i].width()).arg(deskScreens[i].height())))
                << i;
    }

    void everyToolIsOnTheScreenAndReachedByKeyboard()
    {
        QFETCH(int, screenIndex);
        QScreen *screen = QGuiApplication::screens().at(screenIndex);
        QCOMPARE(screen->size(), deskScreens.at(screenIndex));
        const QRect area = screen->availableGeometry();

        // The window the preview is opened from sits on that screen.
        QWidget owner;
        owner.setGeometry(QRect(area.topLeft() + QPoint(40, 40), QSize(692, 500)));
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QCOMPARE(owner.screen(), screen);

        ReportPreview preview(feerawat::frxReport1_feeRawat(), feeData(100), &owner);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QTRY_VERIFY(!preview.isPreparing());
        QCOMPARE(preview.screen(), screen);
        // What the window asks of a window manager fits too: one that honours a minimum size
        // would otherwise keep a maximized window wider than the screen.
        QVERIFY2(preview.minimumSize().width() <= area.width() && preview.minimumSize().height() <= area.height()
                     && preview.minimumSizeHint().width() <= area.width()
                     && preview.minimumSizeHint().height() <= area.height(),
                 qPrintable(QVariant(preview.minimumSizeHint()).toString()));
        QVERIFY2(area.contains(preview.frameGeometry()),
                 qPrintable(QStringLiteral("%1 on %2").arg(QVariant(preview.frameGeometry()).toString(),
                                                           QVariant(area).toString())));

        const QList<QWidget *> tools = toolsOf(preview);
        QCOMPARE(tools.size(), 16); // fourteen buttons, the page number and the find box
        for (QWidget *tool : tools) {
            QVERIFY2(tool && tool->isVisible(), tool ? qPrintable(tool->objectName()) : "missing tool");
            QVERIFY2(area.contains(globalRect(tool)), qPrintable(tool->objectName()));
            // A tool is whole: at least as wide as it asks to be, or as the find box allows.
            QVERIFY2(tool->width() >= qMin(tool->sizeHint().width(), tool->maximumWidth()),
                     qPrintable(tool->objectName()));
        }
        // The page is still given most of the window's height.
        QVERIFY(preview.findChild<QWidget *>(QStringLiteral("pageScrollArea"))->height() > area.height() / 2);

        // Tab walks through every tool.
        QVERIFY(QTest::qWaitForWindowActive(&preview));
        tools.first()->setFocus(Qt::TabFocusReason);
        QSet<QWidget *> reached;
        for (int step = 0; step < 40; ++step) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            reached << focused;
            if (focused == preview.findChild<QSpinBox *>(QStringLiteral("pageNumberBox"))->findChild<QLineEdit *>())
                reached << focused->parentWidget(); // a spin box's focus lies in its line edit
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        for (QWidget *tool : tools) {
            if (tool->isEnabled()) // the disabled first/prior page buttons are skipped by Tab
                QVERIFY2(reached.contains(tool), qPrintable(tool->objectName()));
        }

        // The shortcuts named in the tooltips work.
        QTest::keyClick(&preview, Qt::Key_End, Qt::ControlModifier);
        QTRY_COMPARE(preview.currentPage(), 2);
        QTest::keyClick(&preview, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(preview.findChild<QLineEdit *>(QStringLiteral("findBox"))->hasFocus());
        QVERIFY(preview.findChild<QToolButton *>(QStringLiteral("lastPageButton"))->toolTip().contains(
            QKeySequence(Qt::CTRL | Qt::Key_End).toString(QKeySequence::NativeText)));
    }
};

// The screens are the platform's, so they are set before the application is made.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    if (!config.open(QIODevice::WriteOnly))
        return 2;
    QByteArray screens;
    int x = 0;
    for (const QSize &size : deskScreens) {
        screens += QStringLiteral("%1{\"name\": \"desk%2\", \"x\": %3, \"y\": 0, \"width\": %4, \"height\": %5, "
                                  "\"logicalDpi\": 96}")
                       .arg(screens.isEmpty() ? "" : ",")
                       .arg(x)
                       .arg(x)
                       .arg(size.width())
                       .arg(size.height())
                       .toUtf8();
        x += size.width();
    }
    config.write("{\"screens\": [" + screens + "]}");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    QApplication app(argc, argv);
    PreviewScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewscreens.moc"
