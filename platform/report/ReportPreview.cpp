/*
 * The preview dialog builds the report one page per timer tick through a ReportBuilder, adds each
 * page to both the prepared list and the shown list, and keeps the outline, page-number box and
 * navigation buttons in step with the current page. Preparation starts on the first show.
 * Printing, PDF export, saving a statement and finding text each first prepare all remaining
 * pages, so they act on the whole report. Opening a saved statement stops preparation and replaces
 * the shown pages, while prepared_ keeps what the builder produced. current_ stays -1 until a page
 * is shown, and showPage and updateNavigation depend on that.
 */
#include "ReportPreview.h"

#include "ErrorReport.h"
#include "PageView.h"
#include "PdfExport.h"
#include "PrintQueue.h"
#include "ReportBuilder.h"
#include "StatementFile.h"
#include "ToolFlowLayout.h"
#include "display/DisplayFormat.h"
#include "files/SaveFileDialog.h"
#include "guard/Guard.h"

#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace report {

// Each zoom in multiplies by this and each zoom out divides by it, e.g. 1.0 becomes 1.25 and then
// 1.5625 (shown as 156 %), or 0.8 going down.
constexpr double zoomStep = 1.25;
// setZoom clamps every zoom to these bounds, e.g. zooming in from 7.0 gives 8.75, which is held at
// 8.0.
constexpr double minZoom = 0.1;
constexpr double maxZoom = 8.0;
constexpr int outlineWidth = 150;
// The name is cut to this length before it is trimmed and ".pdf" is added, so a suggested file
// name can reach 124 characters.
constexpr int maxSuggestedNameLength = 120;

// The order of the steps below matters: setZoom and updateNavigation use the zoom label, page box,
// outline and navigation buttons, so these must exist before either is called.
ReportPreview::ReportPreview(const ReportLayout &layout, const ReportData &data, QWidget *parent)
    : QDialog(parent), layout_(layout), data_(data), printer_(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("reportPreview"));
    setWindowTitle(tr("Preview"));
    setModal(true);
    setWindowState(windowState() | Qt::WindowMaximized);
    setSizeGripEnabled(true);
    // The printer starts on the report's own paper; page settings may change it.
    printer_.setPageLayout(QPageLayout(QPageSize(layout_.pageSizeMm, QPageSize::Millimeter), QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));

    auto *main = new QVBoxLayout(this);
    tools_ = new ToolFlowLayout;
    // buildToolBar creates pdfButton, which the public addTool looks up to place a caller's tools
    // after it.
    buildToolBar(tools_);
    main->addLayout(tools_);

    auto *body = new QHBoxLayout;
    outline_ = new QListWidget(this);
    outline_->setObjectName(QStringLiteral("outlineList"));
    outline_->setAccessibleName(QStringLiteral("Outline"));
    outline_->setFixedWidth(outlineWidth);
    // A cleared outline reports row -1, which is ignored. updateNavigation blocks this signal
    // while it sets the row, so this handler and showPage do not call each other in a loop.
    connect(outline_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            showPage(row);
    });
    body->addWidget(outline_);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pageScrollArea"));
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new PageView;
    scroll_->setWidget(view_);
    body->addWidget(scroll_, 1);
    main->addLayout(body, 1);

    // The timer is single-shot: each tick builds one page, and prepareNextPage starts it again at
    // 0 ms until the builder is at its end.
    stepTimer_ = new QTimer(this);
    stepTimer_->setSingleShot(true);
    connect(stepTimer_, &QTimer::timeout, this, &ReportPreview::prepareNextPage);
    setZoom(1.0);
    updateNavigation();
}

ReportPreview::~ReportPreview() = default;

// pdfButton always exists once the constructor has run, so the caller's button goes directly after
// it, ahead of any tool added by an earlier call.
QToolButton *ReportPreview::addTool(const QString &objectName, const QString &text, std::function<void()> action)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(text);
    button->setAccessibleName(text);
    button->setToolTip(text);
    connect(button, &QToolButton::clicked, this, std::move(action));
    // Beside the other ways out of the preview, after Save as PDF.
    const int pdfAt = tools_->indexOf(findChild<QToolButton *>(QStringLiteral("pdfButton")));
    tools_->insertWidget(pdfAt + 1, button);
    return button;
}

QToolButton *ReportPreview::addTool(ToolFlowLayout *layout, const QString &objectName, const QString &text,
                                    void (ReportPreview::*slot)(), const QKeySequence &shortcut)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(text);
    button->setAccessibleName(text);
    // A disabled tool's shortcut does nothing, as its button does.
    button->setShortcut(shortcut);
    // With a shortcut, the tooltip is the text followed by the shortcut's native spelling in
    // parentheses.
    button->setToolTip(shortcut.isEmpty()
                           ? text
                           : QStringLiteral("%1 (%2)").arg(text, shortcut.toString(QKeySequence::NativeText)));
    connect(button, &QToolButton::clicked, this, slot);
    layout->addWidget(button);
    return button;
}

// Every tool takes the focus from Tab; the ones used most have a shortcut as well.
void ReportPreview::buildToolBar(ToolFlowLayout *layout)
{
    // Tools appear in the flow layout, and so in Tab order, in the order they are added here.
    addTool(layout, QStringLiteral("printButton"), tr("Print"), &ReportPreview::printReport, QKeySequence::Print);
    // No shortcut: Ctrl+E is the grids' export to CSV, which a caller may add here.
    addTool(layout, QStringLiteral("pdfButton"), tr("Save as PDF"), &ReportPreview::saveAsPdf);
    addTool(layout, QStringLiteral("saveStatementButton"), tr("Simpan laporan"), &ReportPreview::saveStatement,
            QKeySequence::Save);
    addTool(layout, QStringLiteral("openStatementButton"), tr("Buka laporan tersimpan"),
            &ReportPreview::openStatement, QKeySequence::Open);
    addTool(layout, QStringLiteral("zoomInButton"), tr("Zoom in"), &ReportPreview::zoomIn, QKeySequence::ZoomIn);
    addTool(layout, QStringLiteral("zoomOutButton"), tr("Zoom out"), &ReportPreview::zoomOut, QKeySequence::ZoomOut);
    addTool(layout, QStringLiteral("actualSizeButton"), tr("100 %"), &ReportPreview::actualSize,
            QKeySequence(Qt::CTRL | Qt::Key_0));
    addTool(layout, QStringLiteral("wholePageButton"), tr("Whole page"), &ReportPreview::wholePage);
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setObjectName(QStringLiteral("zoomLabel"));
    layout->addWidget(zoomLabel_);
    addTool(layout, QStringLiteral("firstPageButton"), tr("First page"), &ReportPreview::firstPage,
            QKeySequence(Qt::CTRL | Qt::Key_Home));
    addTool(layout, QStringLiteral("priorPageButton"), tr("Prior page"), &ReportPreview::priorPage,
            QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    pageBox_ = new QSpinBox(this);
    pageBox_->setObjectName(QStringLiteral("pageNumberBox"));
    pageBox_->setAccessibleName(tr("Page number"));
    // The box counts from 1 and showPage counts from 0. With no pages the box holds 0, which gives
    // showPage(-1), and that call is ignored.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int number) { showPage(number - 1); });
    layout->addWidget(pageBox_);
    pageCountLabel_ = new QLabel(this);
    pageCountLabel_->setObjectName(QStringLiteral("pageCountLabel"));
    layout->addWidget(pageCountLabel_);
    addTool(layout, QStringLiteral("nextPageButton"), tr("Next page"), &ReportPreview::nextPage,
            QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    addTool(layout, QStringLiteral("lastPageButton"), tr("Last page"), &ReportPreview::lastPage,
            QKeySequence(Qt::CTRL | Qt::Key_End));
    addTool(layout, QStringLiteral("pageSetupButton"), tr("Page settings"), &ReportPreview::pageSetup);
    findBox_ = new QLineEdit(this);
    findBox_->setObjectName(QStringLiteral("findBox"));
    findBox_->setPlaceholderText(tr("Cari teks"));
    findBox_->setAccessibleName(tr("Cari teks"));
    findBox_->setToolTip(tr("Cari teks (%1)").arg(QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText)));
    // Selecting the box's text means a new search replaces the old one as it is typed.
    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        findBox_->setFocus(Qt::ShortcutFocusReason);
        findBox_->selectAll();
    });
    findBox_->setClearButtonEnabled(true);
    findBox_->setMinimumWidth(140);
    findBox_->setMaximumWidth(220);
    // Each Return searches from the page after the current one, so pressing it again moves to the
    // next page that holds the text.
    connect(findBox_, &QLineEdit::returnPressed, this, [this] { findText(findBox_->text()); });
    layout->addWidget(findBox_);
    findStatus_ = new QLabel(this);
    findStatus_->setObjectName(QStringLiteral("findStatus"));
    findStatus_->setTextFormat(Qt::PlainText);
    layout->addWidget(findStatus_);
    addTool(layout, QStringLiteral("closeButton"), tr("Close"), &ReportPreview::reject); // Esc closes too
}

void ReportPreview::setVisible(bool visible)
{
    // This runs each time the window goes from hidden to shown, not only on the first show.
    if (visible && !isVisible())
        fitToScreen();
    QDialog::setVisible(visible);
}

// Maximized is a request a window manager may not honour (there may be none), and the
// window is never to be wider or taller than the screen it opens on: it is given that
// screen's available area (the desktop's panels left out) itself.
void ReportPreview::fitToScreen()
{
    // The screen is chosen in order: the parent window's screen, then the screen under the mouse
    // cursor, then the primary screen. With none of them, the geometry is left as it is.
    QScreen *screen = parentWidget() ? parentWidget()->window()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    setScreen(screen);
    setGeometry(screen->availableGeometry()); // clears the maximized state: asked for again
    setWindowState(windowState() | Qt::WindowMaximized);
}

bool ReportPreview::isPreparing() const
{
    // True before preparation starts, because there is no builder yet. False after stopPreparation
    // even when the builder has pages left.
    return !finished_ && (!builder_ || !builder_->atEnd());
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // started_ is also set by stopPreparation and prepareRemainingPages, so a show after either of
    // them does not begin building a report over what is already shown.
    if (started_)
        return;
    startPreparation();
    // Only the first tick waits preparationDelayMs. prepareNextPage restarts the timer at 0 ms for
    // each later page.
    stepTimer_->start(preparationDelayMs);
}

void ReportPreview::startPreparation()
{
    started_ = true;
    preparedAt_ = QDateTime::currentDateTime();
    // The builder gets the same timestamp that shownStatement saves, so a statement records the
    // moment its pages were prepared for.
    builder_ = std::make_unique<ReportBuilder>(layout_, data_, preparedAt_);
}

// A saved statement opened while the report was still being prepared replaces it: the rest
// of it is not prepared.
void ReportPreview::stopPreparation()
{
    // Starting here sets started_, so a later first show does not begin preparation over an opened
    // statement.
    if (!started_)
        startPreparation();
    stepTimer_->stop();
    // Unlike finishPreparation, this collects no builder errors and emits no preparationFinished.
    finished_ = true;
}

void ReportPreview::prepareRemainingPages()
{
    if (!started_)
        startPreparation();
    // Every call ends either in finishPreparation or in another page, so the loop ends once the
    // builder reaches its end. After stopPreparation it builds nothing.
    while (!finished_)
        prepareNextPage();
    stepTimer_->stop();
}

// One page per timer tick, so the window stays responsive and shows each page as it comes.
void ReportPreview::prepareNextPage()
{
    // builder_ exists here, because the timer is started only after startPreparation and
    // prepareRemainingPages creates it first.
    if (builder_->atEnd()) { // nothing to build: a report without pages
        finishPreparation();
        return;
    }
    try {
        // An exception keeps its message, and the pages built so far stay shown.
        appendPage(builder_->buildNextPage());
    } catch (const std::exception &e) {
        errors_.append(QString::fromUtf8(e.what()));
        finishPreparation();
        return;
    }
    if (builder_->atEnd())
        finishPreparation();
    else
        stepTimer_->start(0);
}

void ReportPreview::finishPreparation()
{
    finished_ = true;
    stepTimer_->stop();
    // Builder errors are added after any exception message already collected.
    errors_ += builder_->errors();
    emit preparationFinished();
    errorsShown_ = !errors_.isEmpty();
    showCollectedErrors(errors_, this);
}

void ReportPreview::appendPage(const ReportPage &page)
{
    // Both lists grow together, so pages_ matches prepared_ until a statement is opened. After
    // that, stopPreparation ensures this is no longer called.
    prepared_.append(page);
    pages_.append(page);
    outline_->addItem(tr("Page %1").arg(pages_.size()));
    updateNavigation();
    // Only the first page to arrive is shown automatically. Later pages only extend the outline
    // and page range.
    if (current_ < 0)
        showPage(0);
    emit pageAdded(int(pages_.size()));
}

void ReportPreview::showPage(int index)
{
    // Asking for the page already shown does nothing, so it is not reloaded and its scroll
    // position stays.
    if (index < 0 || index >= pages_.size() || index == current_)
        return;
    current_ = index;
    view_->setPage(pages_.at(index));
    scroll_->verticalScrollBar()->setValue(0);
    updateNavigation();
}

void ReportPreview::updateNavigation()
{
    const int count = int(pages_.size());
    const QSignalBlocker blockBox(pageBox_);
    const QSignalBlocker blockOutline(outline_);
    // Example: with 3 pages and current_ 0, the range is 1 to 3, the value is 1 and the label
    // reads "of 3". With no pages, the range is 0 to 0 and the value is 0.
    pageBox_->setRange(count > 0 ? 1 : 0, count);
    pageBox_->setValue(current_ + 1);
    pageCountLabel_->setText(tr("of %1").arg(count));
    // A current_ of -1 leaves no row selected.
    outline_->setCurrentRow(current_);
    findChild<QToolButton *>(QStringLiteral("priorPageButton"))->setEnabled(current_ > 0);
    findChild<QToolButton *>(QStringLiteral("firstPageButton"))->setEnabled(current_ > 0);
    // Next and Last stay enabled while a later page exists, e.g. with count 3 and current_ 1,
    // since 2 < 3.
    findChild<QToolButton *>(QStringLiteral("nextPageButton"))->setEnabled(current_ + 1 < count);
    findChild<QToolButton *>(QStringLiteral("lastPageButton"))->setEnabled(current_ + 1 < count);
}

double ReportPreview::zoom() const
{
    return view_->zoom();
}

void ReportPreview::setZoom(double zoom)
{
    view_->setZoom(qBound(minZoom, zoom, maxZoom));
    // The label shows the clamped zoom rounded to a whole percent, e.g. 1.5625 reads "156 %".
    zoomLabel_->setText(QStringLiteral("%1 %").arg(qRound(view_->zoom() * 100)));
}

void ReportPreview::zoomIn()
{
    setZoom(zoom() * zoomStep);
}

void ReportPreview::zoomOut()
{
    setZoom(zoom() / zoomStep);
}

void ReportPreview::actualSize()
{
    setZoom(1.0);
}

void ReportPreview::wholePage()
{
    // The smaller ratio makes the whole page fit, e.g. a natural size of 800×1130 in a 1000×900
    // viewport gives min(1.25, 0.796), which is about 80 %.
    const QSizeF natural = view_->naturalSize();
    const QSize room = scroll_->viewport()->size();
    // With no page shown or a collapsed viewport, the zoom stays as it is.
    if (natural.isEmpty() || room.isEmpty())
        return;
    setZoom(qMin(room.width() / natural.width(), room.height() / natural.height()));
}

// The print dialog offers a range of pages and the current page; what it chose is printed.
// A queue that cannot print it (stopped, rejecting, gone) is reported and nothing is sent.
void ReportPreview::printReport()
{
    guard::guarded([this] {
        prepareRemainingPages();
        QPrintDialog dialog(&printer_, this);
        dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage
                          | QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
        // The maximum is at least 1, so the dialog gets a valid range even when there are no
        // pages.
        dialog.setMinMax(1, qMax(1, int(pages_.size())));
        if (dialog.exec() != QDialog::Accepted)
            return;
        sendToPrinter(pagesInRange(pages_, chosenRange()), printer_);
    });
}

PrintRange ReportPreview::chosenRange() const
{
    PrintRange range;
    // Before any page is shown, the current page counts as the first.
    range.currentPage = qMax(0, current_);
    // Any other choice, such as all pages, leaves the range's kind at its default.
    if (printer_.printRange() == QPrinter::PageRange) {
        range.kind = PrintRange::Pages;
        range.fromPage = printer_.fromPage();
        range.toPage = printer_.toPage();
    } else if (printer_.printRange() == QPrinter::CurrentPage) {
        range.kind = PrintRange::CurrentPage;
    }
    return range;
}

void ReportPreview::setDocumentName(const QString &name)
{
    documentName_ = name;
    printer_.setDocName(name);
}

QString ReportPreview::suggestedPdfName() const
{
    QString name = documentName_.isEmpty() ? tr("Laporan") : documentName_;
    // Characters a file name cannot hold on the systems the file may travel to.
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    // Example: "Fee 03/2024" becomes "Fee 03-2024" before ".pdf" is added.
    name.replace(unsafe, QStringLiteral("-"));
    // A name read from a saved statement may be of any length; a file name may not.
    return name.left(maxSuggestedNameLength).trimmed() + QStringLiteral(".pdf");
}

// In the desktop's documents folder when there is one, else in the home folder: a fresh
// account may have no documents folder yet, and a dialog opened in a folder that does not
// exist fails the first save.
QString ReportPreview::suggestedPath(const QString &fileName) const
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty location, or one that is not a directory, falls back to the home folder.
    const bool exists = !documents.isEmpty() && QFileInfo(documents).isDir();
    return QDir(exists ? documents : QDir::homePath()).filePath(fileName);
}

void ReportPreview::saveAsPdf()
{
    prepareRemainingPages();
    const QString suggested = suggestedPath(suggestedPdfName());
    const QString path =
        files::askSaveFile(this, {tr("Save as PDF"), suggested, tr("PDF files (*.pdf)"), QStringLiteral("pdf")});
    if (path.isEmpty())
        return;
    QString error;
    // writePdf fills error only when it fails. On success the dialog stays quiet.
    if (writePdf(pages_, path, &error))
        return;
    QMessageBox box(QMessageBox::Warning, tr("Save as PDF"), error, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText); // the error names a path the user typed
    box.exec();
}

SavedStatement ReportPreview::shownStatement() const
{
    // The statement holds the shown pages, which may be a statement opened earlier rather than
    // this report's own pages.
    return {documentName_, preparedAt_, pages_};
}

bool ReportPreview::saveStatementTo(const QString &path, QString *error)
{
    // While a statement is shown, its pages are written as they are. The report's own remaining
    // pages are not built for it.
    if (!showsSaved_)
        prepareRemainingPages();
    return saveStatementFile(shownStatement(), path, error);
}

void ReportPreview::saveStatement()
{
    guard::guarded([this] {
        if (!showsSaved_)
            prepareRemainingPages();
        QString name = suggestedPdfName();
        // This removes the ".pdf" that suggestedPdfName always adds, so the statement suffix can
        // take its place.
        name.chop(4); // ".pdf"
        const QString path = files::askSaveFile(
            this, {tr("Simpan laporan"), suggestedPath(name + QLatin1Char('.') + QLatin1String(statementSuffix)),
                   tr("Laporan tersimpan (*.%1)").arg(QLatin1String(statementSuffix)), QLatin1String(statementSuffix)});
        if (path.isEmpty())
            return;
        QString error;
        if (!saveStatementTo(path, &error))
            guard::showStandardError(error);
    });
}

void ReportPreview::openStatement()
{
    guard::guarded([this] {
        // An empty file name makes the suggested path the folder itself.
        QFileDialog dialog(this, tr("Buka laporan tersimpan"), suggestedPath(QString()),
                           tr("Laporan tersimpan (*.%1)").arg(QLatin1String(statementSuffix)));
        dialog.setObjectName(QStringLiteral("openStatementDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // The dialog is in ExistingFile mode, but anything other than exactly one file is still
        // ignored.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().size() != 1)
            return;
        openStatementFrom(dialog.selectedFiles().constFirst());
    });
}

bool ReportPreview::openStatementFrom(const QString &path)
{
    StatementFileRead read = readStatementFile(path);
    if (read.fault != StatementFault::None) {
        guard::showStandardError(read.refusal);
        return false;
    }
    // Preparation stops only after the file has been read without fault, so a refused file leaves
    // preparation and the shown pages untouched.
    stopPreparation();
    showStatement(std::move(read.statement));
    return true;
}

// The statement's pages replace those shown, and printing takes its paper and name.
void ReportPreview::showStatement(SavedStatement statement)
{
    showsSaved_ = true;
    pages_ = std::move(statement.pages);
    preparedAt_ = statement.preparedAt;
    setDocumentName(statement.documentName);
    const QSizeF paper = pages_.constFirst().sizeMm;
    // A wide sheet is stored as a portrait size with landscape orientation, e.g. 297×210 becomes a
    // 210×297 page printed landscape.
    const bool landscape = paper.width() > paper.height();
    printer_.setPageLayout(QPageLayout(QPageSize(landscape ? paper.transposed() : paper, QPageSize::Millimeter),
                                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    const QString name = documentName_.isEmpty() ? tr("Laporan") : documentName_;
    setWindowTitle(tr("Laporan tersimpan: %1, disiapkan %2").arg(name, display::dateTimeText(preparedAt_)));
    findStatus_->clear();
    outline_->clear();
    for (qsizetype i = 0; i < pages_.size(); ++i)
        outline_->addItem(tr("Page %1").arg(i + 1));
    // Resetting current_ first stops showPage(0) from being skipped when page 0 was already shown.
    current_ = -1;
    showPage(0);
    updateNavigation();
}

static bool pageHolds(const ReportPage &page, const QString &text)
{
    // The match is a case-insensitive substring within a single placed text, so words split across
    // two boxes are not found.
    return std::any_of(page.texts.cbegin(), page.texts.cend(),
                       [&](const PlacedText &placed) { return placed.text.contains(text, Qt::CaseInsensitive); });
}

bool ReportPreview::findText(const QString &text)
{
    if (text.isEmpty())
        return false;
    prepareRemainingPages();
    const int count = int(pages_.size());
    for (int step = 1; step <= count; ++step) {
        // The search starts after the current page and wraps round, e.g. with 4 pages and current_
        // 2 it checks 3, 0, 1, 2. With current_ -1 it starts at 0. With no pages the loop does not
        // run.
        const int page = (current_ + step + count) % count;
        if (pageHolds(pages_.at(page), text)) {
            showPage(page);
            findStatus_->clear();
            return true;
        }
    }
    findStatus_->setText(tr("Tidak ditemukan"));
    return false;
}

void ReportPreview::pageSetup()
{
    // Paper, orientation and margins chosen here change only printer_, which printing uses. They
    // do not change the pages already prepared or how they are placed.
    QPageSetupDialog dialog(&printer_, this);
    dialog.exec();
}

} // namespace report
