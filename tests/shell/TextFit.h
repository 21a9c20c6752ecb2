#pragma once

#include <QStringList>

class QWidget;

// What a person sees cut in a window: every visible label, button, box, combo box, group
// title and column or row heading whose text is wider (or, wrapped, taller) than the room
// it is drawn in, every text widget a parent cuts off, every edit box too narrow to read a
// word typed into it, and every chart label drawn shortened ("…"). One line per fault,
// naming the widget by its object name (or its class and text).
QStringList cutTexts(QWidget *window);
