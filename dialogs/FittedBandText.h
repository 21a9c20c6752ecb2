#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class QLabel;

// A band of the home view shows the installation's name or address in large type. A text
// that does not fit the band on one line wraps, and while the wrapped lines still do not
// fit, the type gets smaller, so the whole text stays readable at the window's size.
namespace bandtext {

// The largest pixel size from designed down to smallest at which text, word-wrapped,
// fits area in font; smallest when none does.
int fittingPixelSize(QFont font, const QString &text, const QSize &area, int designed, int smallest);

// Sets the label's font to the fitting size for its text and its current size.
void fitLabel(QLabel *label, int designed, int smallest);

} // namespace bandtext
