#pragma once

#include "GuiHarness.h"

#include <QPoint>
#include <QStringList>

// Window-relative places of the view's controls, from the layout: 3-px margins, a 70-px
// title strip and button column, the 25-px navigator at the bottom of the work area.
struct ViewGeometry {
    int width = 0;
    int height = 0;
    int menuBar = 0;

    QPoint navigatorButton(int index, int visibleButtons) const
    {
        const int left = 3 + 3 + 70 + 3 + 4;
        const int right = width - 3 - 3 - 4;
        const int step = (right - left) / visibleButtons;
        return {left + step * index + step / 2, height - 3 - 3 - 4 - 12};
    }
    // The first cell of the first data row, below the search box (24 px) and the header
    // (20 px), half a row (10 px) down.
    // Just inside the first column, which is as wide as its content.
    QPoint firstCell() const { return {3 + 3 + 70 + 3 + 4 + 40 + 10, menuBar + 3 + 3 + 70 + 3 + 1 + 24 + 20 + 10}; }
    QPoint searchBox() const { return {3 + 3 + 70 + 3 + 4 + 40 + 30, menuBar + 3 + 3 + 70 + 3 + 1 + 12}; }
    QPoint closeButton() const { return {3 + 3 + 35, height - 3 - 3 - 3 - 35}; }
    // The users view's "Salin hak akses…" button, at the right end of the title strip.
    QPoint copyRightsButton() const { return {width - 3 - 3 - 4 - 50, menuBar + 3 + 3 + 35}; }
};

inline ViewGeometry geometryOf(const GuiHarness &gui, const QString &window)
{
    ViewGeometry g;
    const QStringList lines = gui.xdotool({"getwindowgeometry", "--shell", window}).split('\n');
    for (const QString &line : lines) {
        if (line.startsWith("WIDTH="))
            g.width = line.mid(6).toInt();
        if (line.startsWith("HEIGHT="))
            g.height = line.mid(7).toInt();
    }
    g.menuBar = 18;
    return g;
}
