#pragma once

#include <QIcon>

namespace widgets {

// The glyphs of OK and Cancel buttons: a green tick and a red cross, drawn here. The
// style's standard icons come from the desktop's icon theme, whose first lookup scans the
// theme's folders (several milliseconds before the sign-in dialog can show) and whose
// pictures differ from one desktop to the next.
QIcon okGlyph();
QIcon cancelGlyph();

} // namespace widgets
