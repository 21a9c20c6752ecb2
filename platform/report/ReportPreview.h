#pragma once

#include "PdfExport.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportPage.h"
#include "SavedStatement.h"

#include <QDialog>
#include <QKeySequence>
#include <QPrinter>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QTimer;

namespace report {

class PageView;
class ReportBuilder;
class ToolFlowLayout;

// The preview window: opens maximized and modal, over the available area of the screen it
// opens on, starts preparing the report 50 ms after it is shown (from a timer inside its own
// event loop) and shows the pages as they arrive.
// Tools, found by object name: printButton, pdfButton, saveStatementButton,
// openStatementButton, zoomInButton, zoomOutButton, wholePageButton, actualSizeButton,
// firstPageButton, priorPageButton, nextPageButton, lastPageButton, pageNumberBox,
// pageSetupButton, closeButton; the find box "findBox"; the outline list "outlineList"
// (150 px wide) and the zoom read-out "zoomLabel". The tools wrap onto further rows where
// the screen is too narrow for one, each is reached with Tab, and most have a shortcut too
// (named in its tooltip).
// Page settings (paper, orientation, margins) and the print dialog's page range are
// what printing uses; "Save as PDF" suggests a file named after the document.
// A statement saved from the preview keeps its pages as they were prepared; opened again,
// it is shown, printed, searched and exported as a fresh one, without the database.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    static constexpr int preparationDelayMs = 50;

    ReportPreview(const ReportLayout &layout, const ReportData &data, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Before the first show the window is given its screen's available area.
    void setVisible(bool visible) override;

    // The pages shown: those prepared here, or those of a saved statement opened here.
    const QList<ReportPage> &pages() const { return pages_; }
    // The pages prepared from the layout and data, whatever has been opened since.
    const QList<ReportPage> &preparedPages() const { return prepared_; }
    const QStringList &errors() const { return errors_; }
    bool isPreparing() const;
    // Whether the box listing the faults met while preparing has been shown.
    bool errorsShown() const { return errorsShown_; }
    // Builds every page not built yet, at once: printing and saving take the whole report.
    void prepareRemainingPages();
    int currentPage() const { return current_; }  // from 0; -1 while no page has arrived
    double zoom() const;
    // A tool of the caller's own, placed after Save as PDF. The action reports its own
    // errors (it runs inside Qt's event handling, where nothing may be thrown).
    QToolButton *addTool(const QString &objectName, const QString &text, std::function<void()> action);

    // The printer printing uses, as the print dialog and the page settings leave it; the
    // print dialog starts on the queue it names.
    QPrinter &printer() { return printer_; }

    // The name printing and saving give the document, e.g. "Fee Rawat Maret 2024".
    void setDocumentName(const QString &name);
    // The file name "Save as PDF" suggests: the document's name made safe, with ".pdf".
    QString suggestedPdfName() const;

    // What is shown, as a saved statement keeps it (the pages prepared so far).
    SavedStatement shownStatement() const;
    // Whether a saved statement is shown instead of the report prepared here.
    bool showsSavedStatement() const { return showsSaved_; }
    // Writes what is shown to path, after the last page; false with an Indonesian sentence
    // in error when nothing was written.
    bool saveStatementTo(const QString &path, QString *error);
    // Shows the saved statement at path in place of what is shown; a file that cannot be
    // one is refused with one sentence through the standard error report, and what was
    // shown stays.
    bool openStatementFrom(const QString &path);

    // Looks for text among the placed texts from the page after the current one round to
    // the current one, and shows the first page holding it. False when none does.
    bool findText(const QString &text);

public slots:
    void showPage(int index);
    void firstPage() { showPage(0); }
    void priorPage() { showPage(current_ - 1); }
    void nextPage() { showPage(current_ + 1); }
    void lastPage() { showPage(int(pages_.size()) - 1); }
    void zoomIn();
    void zoomOut();
    void actualSize();
    void wholePage();
    void printReport();
    void saveAsPdf();
    void saveStatement();
    void openStatement();
    void pageSetup();

signals:
    void pageAdded(int pageCount);
    void preparationFinished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildToolBar(ToolFlowLayout *layout);
    QToolButton *addTool(ToolFlowLayout *layout, const QString &objectName, const QString &text,
                         void (ReportPreview::*slot)(), const QKeySequence &shortcut = {});
    void fitToScreen();
    QString suggestedPath(const QString &fileName) const;
    void showStatement(SavedStatement statement);
    void stopPreparation();
    void prepareNextPage();
    void startPreparation();
    void finishPreparation();
    void appendPage(const ReportPage &page);
    void setZoom(double zoom);
    void updateNavigation();
    PrintRange chosenRange() const;

    ReportLayout layout_;
    ReportData data_;
    std::unique_ptr<ReportBuilder> builder_;
    QList<ReportPage> pages_;
    QList<ReportPage> prepared_;
    QDateTime preparedAt_;
    bool showsSaved_ = false;
    QStringList errors_;
    int current_ = -1;
    bool started_ = false;
    bool finished_ = false;
    bool errorsShown_ = false;
    QPrinter printer_;
    QTimer *stepTimer_ = nullptr;
    PageView *view_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QListWidget *outline_ = nullptr;
    QSpinBox *pageBox_ = nullptr;
    QLabel *pageCountLabel_ = nullptr;
    QLabel *zoomLabel_ = nullptr;
    ToolFlowLayout *tools_ = nullptr;
    QLineEdit *findBox_ = nullptr;
    QLabel *findStatus_ = nullptr;
    QString documentName_;
};

} // namespace report
