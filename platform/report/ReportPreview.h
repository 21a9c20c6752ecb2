#pragma once

#include "PdfExport.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportPage.h"

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <memory>

class QHBoxLayout;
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

// The preview window: opens maximized and modal, starts preparing the report 50 ms after it
// is shown (from a timer inside its own event loop) and shows the pages as they arrive.
// Tools, found by object name: printButton, pdfButton, zoomInButton, zoomOutButton,
// wholePageButton, actualSizeButton, firstPageButton, priorPageButton, nextPageButton,
// lastPageButton, pageNumberBox, pageSetupButton, closeButton; the find box "findBox";
// the outline list "outlineList" (150 px wide) and the zoom read-out "zoomLabel".
// Page settings (paper, orientation, margins) and the print dialog's page range are
// what printing uses; "Save as PDF" suggests a file named after the document.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    static constexpr int preparationDelayMs = 50;

    ReportPreview(const ReportLayout &layout, const ReportData &data, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const QList<ReportPage> &pages() const { return pages_; }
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
    void pageSetup();

signals:
    void pageAdded(int pageCount);
    void preparationFinished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildToolBar(QLayout *layout);
    QToolButton *addTool(QLayout *layout, const QString &objectName, const QString &text,
                         void (ReportPreview::*slot)());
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
    QHBoxLayout *tools_ = nullptr;
    QLineEdit *findBox_ = nullptr;
    QLabel *findStatus_ = nullptr;
    QString documentName_;
};

} // namespace report
