/*
 * Builds the parts that the filtered read-only views share: a vertical layout with even margins
 * headed by the title strip, a plain-text message line that stays hidden while empty, a from/to
 * pair of date edits, and helpers that set the message or disable inputs.
 */
#include "ReadViewParts.h"

#include "ViewTitleStrip.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int Margin = 3;
}

QVBoxLayout *readViewLayout(QWidget *view, const QString &title, QToolButton *&closeButton)
{
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->setSpacing(Margin);
    layout->addWidget(viewTitleStrip(view, title, closeButton));
    return layout;
}

QLabel *addMessageLine(QVBoxLayout &layout, QWidget *view)
{
    auto *line = new QLabel(view);
    line->setObjectName("lblPesan");
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    // It stays hidden until say() gives it non-empty text.
    line->hide();
    layout.addWidget(line);
    return line;
}

DayRange dayRangeEdits(QWidget *strip, int days)
{
    const QDate today = QDate::currentDate();
    // With days = 7 on 10 March, the range runs from 3 March to 10 March, and both edits belong to
    // the strip.
    DayRange range{new QDateEdit(today.addDays(-days), strip), new QDateEdit(today, strip)};
    range.from->setObjectName("dtDari");
    range.to->setObjectName("dtSampai");
    for (QDateEdit *edit : {range.from, range.to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    return range;
}

void say(QLabel &messageLine, const QString &text)
{
    messageLine.setText(text);
    // Empty text hides the line again, so saying an empty string clears it.
    messageLine.setVisible(!text.isEmpty());
}

void sayUnusable(QLabel &messageLine, const QString &problem, std::initializer_list<QWidget *> inputs)
{
    say(messageLine, problem);
    // Nothing here enables the inputs again.
    for (QWidget *input : inputs)
        input->setEnabled(false);
}
