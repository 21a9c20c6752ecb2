#pragma once

#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportPage.h"

#include <QStringList>

#include <functional>

class QWidget;

namespace report {

// A report layout with its data and the pages last prepared from them.
class BandReport {
public:
    BandReport() = default;
    explicit BandReport(ReportLayout layout) : layout_(std::move(layout)) {}

    ReportLayout &layout() { return layout_; }
    const ReportLayout &layout() const { return layout_; }
    ReportData &data() { return data_; }
    void setData(const ReportData &data) { data_ = data; }
    // What printing and "Save as PDF" call the document; empty: a general name.
    void setDocumentName(const QString &name) { documentName_ = name; }
    const QString &documentName() const { return documentName_; }

    // Opens the preview (modal, maximized), which prepares the report while it is shown,
    // and returns when the user has closed it. With clearLastReport the pages of an earlier
    // preparation are dropped first; without it the new pages follow them.
    void showReport(bool clearLastReport = true, QWidget *parent = nullptr);

    // A button of the caller's own in the preview's tool bar; its action gets the preview
    // as the parent for what it shows, and must not throw.
    struct PreviewTool {
        QString objectName;
        QString text;
        std::function<void(QWidget *preview)> action;
    };
    void addPreviewTool(PreviewTool tool) { previewTools_ << std::move(tool); }

    const QList<ReportPage> &preparedPages() const { return pages_; }
    const QStringList &errors() const { return errors_; }
    // Whether the preview has shown errors() to the user already.
    bool errorsShown() const { return errorsShown_; }

private:
    ReportLayout layout_;
    ReportData data_;
    QString documentName_;
    QList<ReportPage> pages_;
    QStringList errors_;
    bool errorsShown_ = false;
    QList<PreviewTool> previewTools_;
};

} // namespace report
