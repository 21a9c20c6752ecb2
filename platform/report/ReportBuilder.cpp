/*
 * Builds report pages one at a time from the layout's bands. Each page gets the page header and
 * column header, then as many master-data rows as fit above the footer's area. The summary follows
 * once every row is placed and it fits, and the page footer goes last. page_, nextRow_ and
 * finished_ carry over from one buildNextPage call to the next, and buildAll repeats that call
 * until atEnd(). Errors from loading data and evaluating templates gather in errors_, each message
 * once.
 */
#include "ReportBuilder.h"

#include "ReportError.h"
#include "TextMeasure.h"

namespace report {

ReportBuilder::ReportBuilder(const ReportLayout &layout, const ReportData &data,
                             const QDateTime &preparedAt, const QLocale &locale)
    : layout_(layout), preparedAt_(preparedAt), locale_(locale)
{
    // Data is loaded once here; load failures land in errors_.
    data_ = data.load(errors_);
    const Band *master = layout_.band(BandKind::MasterData);
    // With an unknown dataset, masterRowCount gives 0 and no rows are printed.
    if (master && !findDataSet(data_, master->dataSet))
        recordError(QStringLiteral("Unknown dataset \"%1\"").arg(master->dataSet));
}

void ReportBuilder::recordError(const QString &message)
{
    // Kept once, so an error repeated on every row shows a single time.
    if (!errors_.contains(message))
        errors_.append(message);
}

int ReportBuilder::masterRowCount()
{
    const Band *master = layout_.band(BandKind::MasterData);
    const ReportDataSet *set = master ? findDataSet(data_, master->dataSet) : nullptr;
    return set ? int(set->rows.size()) : 0;
}

bool ReportBuilder::fits(const PageState &state, const Band &band) const
{
    // A band taller than an empty page still goes on it, or the report would never end.
    return state.y + band.heightMm <= state.limit + 1e-9 || state.bandsPlaced == 0;
}

PlacedText ReportBuilder::placeText(const TextBox &box, double bandTop, const EvalContext &context)
{
    PlacedText placed{box.rectMm, {}, box.font, box.alignment, box.wordWrap};
    // Box rectangles are relative to the band; this moves them onto the page.
    placed.rectMm.translate(layout_.marginsMm.left(), bandTop);
    try {
        placed.text = TextTemplate::parse(box.text).evaluate(context, box.displayFormat);
    } catch (const ReportError &e) {
        // The box is still placed, with empty text.
        recordError(e.message());
    }
    if (box.growToFit)
        placed.rectMm.setWidth(qMax(placed.rectMm.width(), textWidthMm(placed.text, box.font)));
    if (box.growDown)
        placed.rectMm.setHeight(box.rectMm.height() + extraHeightMm(box, placed.text));
    return placed;
}

// The box was designed to hold its template's lines, one printed line each; the text as
// printed may need more (a long value wraps, a value holds line breaks). Both heights are
// measured in the same font, so the designed height stays exact for the designed text.
double ReportBuilder::extraHeightMm(const TextBox &box, const QString &printed)
{
    const qsizetype designedLines = box.text.count(QLatin1Char('\n')) + 1;
    // Example: template "A\nB" gives "X\nX". If the printed text wraps to three lines, the extra
    // height is one line.
    const QString designed = QStringList(designedLines, QStringLiteral("X")).join(QLatin1Char('\n'));
    const double width = box.rectMm.width();
    return qMax(0.0, textHeightMm(printed, box.font, width) - textHeightMm(designed, box.font, width));
}

double ReportBuilder::placeBand(PageState &state, const Band &band, double top, int row)
{
    const EvalContext context{&data_, band.dataSet, row, page_, preparedAt_, locale_};
    QList<PlacedText> texts;
    double height = band.heightMm;
    for (const TextBox &box : band.texts) {
        texts.append(placeText(box, top, context));
        // A grown box keeps the room the layout leaves below it.
        const double below = band.heightMm - box.rectMm.bottom();
        // Example: band 10 mm, box bottom 8 (2 mm below it), grown box ending 12 mm down gives
        // height max(10, 12 + 2) = 14.
        height = qMax(height, texts.last().rectMm.bottom() - top + qMax(0.0, below));
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const TextBox &box = band.texts.at(i);
        // Done after the final height is known, so these boxes sit at the bottom of the grown
        // band.
        if (box.anchorBottom)
            texts[i].rectMm.moveTop(top + height - box.rectMm.height());
    }
    state.page.texts.append(texts);
    for (const Rule &rule : band.rules) {
        const QPointF start = rule.startMm + QPointF(layout_.marginsMm.left(), top);
        // Rules stay horizontal at their designed length and do not stretch with the band.
        state.page.rules.append({QLineF(start, start + QPointF(rule.lengthMm, 0)), rule.thicknessMm});
    }
    return height;
}

ReportPage ReportBuilder::buildNextPage()
{
    ++page_;
    const Band *header = layout_.band(BandKind::PageHeader);
    const Band *columns = layout_.band(BandKind::ColumnHeader);
    const Band *master = layout_.band(BandKind::MasterData);
    const Band *summary = layout_.band(BandKind::ReportSummary);
    const Band *footer = layout_.band(BandKind::PageFooter);

    PageState state;
    state.page.sizeMm = layout_.pageSizeMm;
    state.y = layout_.marginsMm.top();
    // The footer is later placed at this limit, so it fills the space down to the bottom margin.
    state.limit = layout_.pageSizeMm.height() - layout_.marginsMm.bottom() - (footer ? footer->heightMm : 0);
    for (const Band *top : {header, columns}) {
        if (top)
            state.y += placeBand(state, *top, state.y, 0);
    }
    const int rows = master ? masterRowCount() : 0;
    while (nextRow_ < rows && fits(state, *master)) {
        placeBand(state, *master, state.y, nextRow_++);
        state.y += master->heightMm;
        ++state.bandsPlaced;
    }
    // A summary that does not fit leaves finished_ false. The next page then holds no rows,
    // bandsPlaced is 0 there, and fits accepts the summary.
    if (nextRow_ >= rows && (!summary || fits(state, *summary))) {
        if (summary)
            placeBand(state, *summary, state.y, qMax(0, rows - 1));
        finished_ = true;
    }
    if (footer)
        placeBand(state, *footer, state.limit, 0);
    return state.page;
}

QList<ReportPage> ReportBuilder::buildAll()
{
    QList<ReportPage> pages;
    // Every call to buildNextPage advances page_, so page numbers follow the order of the list.
    while (!atEnd())
        pages.append(buildNextPage());
    return pages;
}

} // namespace report
