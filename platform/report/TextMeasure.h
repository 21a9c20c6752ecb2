#pragma once

#include "ReportLayout.h"

namespace report {

// Width in millimetres that text needs in that font (widest line), measured at a fixed
// high resolution so the result does not depend on the screen.
double textWidthMm(const QString &text, const FontStyle &font);

// Height in millimetres that text needs in that font when wrapped at widthMm, with the
// same slack, so a box of that height never lets its last line run into what follows.
double textHeightMm(const QString &text, const FontStyle &font, double widthMm);

} // namespace report
