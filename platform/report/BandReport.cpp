/*
 * Runs the modal preview with the caller's tool buttons, then keeps the pages, errors and shown
 * flag it leaves.
 */
#include "BandReport.h"

#include "ReportPreview.h"

namespace report {

void BandReport::showReport(bool clearLastReport, QWidget *parent)
{
    if (clearLastReport) {
        pages_.clear();
        errors_.clear();
    }
    ReportPreview preview(layout_, data_, parent);
    for (const PreviewTool &tool : previewTools_)
        preview.addTool(tool.objectName, tool.text, [&preview, action = tool.action] { action(&preview); });
    preview.setDocumentName(documentName_);
    preview.exec();
    pages_ += preview.preparedPages(); // not those of a saved statement opened there
    errors_ += preview.errors();
    errorsShown_ = preview.errorsShown();
}

} // namespace report
