#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

namespace widgets {

// A form's font as its layout names it: every control of the form inherits it unless it
// sets one of its own.
inline void setFormFont(QWidget *form, const QString &family, int pointSize)
{
    QFont font(family);
    font.setPointSize(pointSize);
    form->setFont(font);
}

} // namespace widgets
