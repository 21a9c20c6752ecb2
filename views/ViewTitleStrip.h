#pragma once

#include <QString>

class QFrame;
class QToolButton;
class QWidget;

// The strip across the top of a read-only view: its close button (object name "btn_close",
// returned through closeButton) and its title in large bold type.
QFrame *viewTitleStrip(QWidget *parent, const QString &title, QToolButton *&closeButton);
