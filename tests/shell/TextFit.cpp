/*
 * Lists, as messages, the texts of a window that do not fit the room they are given. cutTexts
 * walks every visible child widget and sends it to a check chosen by its type. Each check measures
 * the shown text with the widget's font metrics, adds fixed allowances for frames, icons and
 * padding, and compares the total with the widget's room. Separately, any widget that bears text
 * and sticks out of a parent is reported. Every check appends to one shared list, so an empty
 * result means nothing was found.
 */
#include "TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QToolButton>

namespace {

// The fewest characters an edit box must show for a typed word to be read.
constexpr int ReadableChars = 8;

QString nameOf(const QWidget *w, const QString &text)
{
    // Uses the object name, or the class name when there is none, followed by at most 40
    // characters of the text in quotes.
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return QString("%1 \"%2\"").arg(name, text.left(40));
}

// A button's or a label's mnemonic marker is not drawn.
QString shownText(const QString &text)
{
    QString shown = text;
    // A doubled ampersand is parked in a placeholder while single markers are removed, then
    // restored as one '&'. For example, "&Save && Close" becomes "Save & Close".
    shown.replace(QLatin1String("&&"), QLatin1String("\x01"));
    shown.remove('&');
    shown.replace('\x01', '&');
    return shown;
}

int advance(const QWidget *w, const QString &text) { return w->fontMetrics().horizontalAdvance(text); }

QString tooWide(const QWidget *w, const QString &text, int needed, int room)
{
    return QString("%1 needs %2 px, has %3").arg(nameOf(w, text)).arg(needed).arg(room);
}

void checkLabel(const QLabel *label, QStringList &out)
{
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return;
    // The room is the contents rectangle shrunk by the label's margin on each side.
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    if (label->wordWrap()) {
        // A wrapping label grows in height rather than width, so the height it needs at its
        // current width is compared with its height.
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
            out << QString("%1 wraps to %2 px high, has %3").arg(nameOf(label, label->text())).arg(needed).arg(label->height());
        return;
    }
    // QLabel's own measure of its text, rich text included.
    const QSize needed = label->minimumSizeHint() - QSize(label->width() - room.width(), label->height() - room.height());
    if (needed.width() > room.width())
        out << tooWide(label, label->text(), needed.width(), room.width());
}

void checkButton(const QAbstractButton *button, QStringList &out)
{
    const QString text = shownText(button->text());
    if (text.isEmpty())
        return;
    if (auto *tool = qobject_cast<const QToolButton *>(button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        // A text-beside-icon button adds the icon's width plus a 4 px gap; the other text styles
        // add nothing for the icon.
        const int icon = tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon ? tool->iconSize().width() + 4 : 0;
        const int needed = advance(tool, text) + icon + 4;
        if (needed > tool->width())
            out << tooWide(tool, text, needed, tool->width());
        return;
    }
    if (qobject_cast<const QPushButton *>(button)) {
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int needed = advance(button, text) + icon + 8;
        if (needed > button->width())
            out << tooWide(button, text, needed, button->width());
        return;
    }
    // Check boxes and radio buttons: the indicator and the text, without the style's
    // minimum widths.
    if (button->sizeHint().width() > button->width())
        out << tooWide(button, text, button->sizeHint().width(), button->width());
}

void checkLineEdit(const QLineEdit *edit, QStringList &out)
{
    const QMargins margins = edit->textMargins();
    // The frame counts on both sides, plus 4 px inside. For example, a box 100 px wide with a 2 px
    // frame and no margins has 92 px of room.
    const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    const int room = edit->width() - 2 * frame - 4 - margins.left() - margins.right();
    // Password and other hidden echo modes are not measured.
    const QString text = edit->echoMode() == QLineEdit::Normal ? edit->text() : QString();
    if (!text.isEmpty() && advance(edit, text) > room)
        out << tooWide(edit, text, advance(edit, text), room);
    // A box of its own the person types into (not a spin box's or a combo box's).
    const bool ownBox = !qobject_cast<QAbstractSpinBox *>(edit->parentWidget())
                        && !qobject_cast<QComboBox *>(edit->parentWidget());
    // For example, an average character width of 7 px requires 56 px of room.
    const int readable = edit->fontMetrics().averageCharWidth() * ReadableChars;
    if (ownBox && !edit->isReadOnly() && room < readable)
        out << QString("%1 shows %2 px of typing, fewer than %3 characters").arg(nameOf(edit, text)).arg(room).arg(ReadableChars);
}

void checkComboBox(const QComboBox *combo, QStringList &out)
{
    // An editable combo box's text lies in its child line edit, which the walk reaches on its own.
    if (combo->isEditable())
        return; // its line edit is checked as a line edit
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = combo->hasFrame();
    option.currentText = combo->currentText();
    // The style gives the text field of a non-editable combo box, excluding the arrow.
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const int needed = advance(combo, combo->currentText());
    if (needed > field.width())
        out << tooWide(combo, combo->currentText(), needed, field.width());
}

void checkHeader(const QHeaderView *header, QStringList &out)
{
    const QAbstractItemModel *model = header->model();
    if (!model)
        return;
    // The header margin counts on both sides of the text.
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString text = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        // A vertical header's text has the whole header width as its room.
        const int room = header->orientation() == Qt::Horizontal ? header->sectionSize(section) : header->width();
        const int needed = advance(header, text) + margin;
        if (needed > room)
            out << QString("%1 heading %2").arg(nameOf(header, text)).arg(tooWide(header, text, needed, room));
    }
}

void checkGroupBox(const QGroupBox *group, QStringList &out)
{
    const QString text = shownText(group->title());
    // 12 px is allowed for the frame around the title.
    const int needed = advance(group, text) + 12;
    if (!text.isEmpty() && needed > group->width())
        out << tooWide(group, text, needed, group->width());
}

// Charts and other drawn scenes shorten a label that has no room with an ellipsis.
void checkScene(const QGraphicsView *view, QStringList &out)
{
    if (!view->scene())
        return;
    // Every item of the scene is checked, not only the items in view.
    for (const QGraphicsItem *item : view->scene()->items()) {
        if (!item->isVisible())
            continue;
        QString text;
        // QGraphicsItem is not a QObject, so dynamic_cast is used instead of qobject_cast.
        if (auto *rich = dynamic_cast<const QGraphicsTextItem *>(item))
            text = rich->toPlainText();
        else if (auto *plain = dynamic_cast<const QGraphicsSimpleTextItem *>(item))
            text = plain->text();
        if (text.contains(QChar(0x2026)) || text.contains(QLatin1String("...")))
            out << QString("%1 draws a shortened label \"%2\"").arg(nameOf(view, QString())).arg(text);
    }
}

// A widget of the window that one of its parents cuts: part of it lies outside a parent's
// rectangle. Inside a scroll area's viewport the person scrolls to it, so that is no cut.
bool cutByParent(const QWidget *w, const QWidget *window)
{
    // The widget's rectangle in window coordinates, compared with each parent in turn.
    QRect rect(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        // Stops once p is the viewport of a scroll area.
        if (qobject_cast<const QAbstractScrollArea *>(p->parentWidget()))
            return false;
        const QRect parentRect(p == window ? QPoint(0, 0) : p->mapTo(window, QPoint(0, 0)), p->size());
        if (!parentRect.contains(rect))
            return true;
        if (p == window)
            return false;
    }
    return false;
}

bool hasText(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return !label->text().isEmpty() && label->pixmap().isNull();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return !button->text().isEmpty();
    // Line edits and combo boxes count as bearing text even when they are empty.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w);
}

} // namespace

QStringList cutTexts(QWidget *window)
{
    QStringList out;
    // findChildren returns all descendants, not only direct children.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->width() <= 0)
            continue;
        // Only the first matching type is checked, so the order of this chain decides which check
        // a widget gets.
        if (auto *label = qobject_cast<QLabel *>(w))
            checkLabel(label, out);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            checkButton(button, out);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            checkLineEdit(edit, out);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            checkComboBox(combo, out);
        else if (auto *header = qobject_cast<QHeaderView *>(w))
            checkHeader(header, out);
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            checkGroupBox(group, out);
        else if (auto *view = qobject_cast<QGraphicsView *>(w))
            checkScene(view, out);
        // The parent cut is checked for every widget that bears text, whichever check ran above.
        if (hasText(w) && cutByParent(w, window))
            out << QString("%1 is cut by its parent").arg(nameOf(w, QString()));
    }
    return out;
}
