#pragma once

#include <QString>

#include <initializer_list>

class QDateEdit;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The pieces the read-only views with filters (the session history, the change trail) are
// made of, so that they look and behave alike.

// The view's margins and its title strip with the close button as the first row
// of the returned layout; the caller adds the filter strip, the message line and the grids
// below, in that order (the order in which they are made is the order Tab walks).
QVBoxLayout *readViewLayout(QWidget *view, const QString &title, QToolButton *&closeButton);

// The line under the filters that says what the view is doing or what is wrong, as plain
// text ("lblPesan"); hidden until there is something to say.
QLabel *addMessageLine(QVBoxLayout &layout, QWidget *view);

// The range of days a view reads ("dtDari", "dtSampai"): the last `days` days up to today
// at first, each with a calendar to pick from.
struct DayRange {
    QDateEdit *from;
    QDateEdit *to;
};
DayRange dayRangeEdits(QWidget *strip, int days);

// Says `text` on the message line, which is shown while there is something to say.
void say(QLabel &messageLine, const QString &text);

// What a view says when its table cannot be read: the problem on the message line, and the
// filters and grids it names disabled, since no change of them could read anything.
void sayUnusable(QLabel &messageLine, const QString &problem, std::initializer_list<QWidget *> inputs);
