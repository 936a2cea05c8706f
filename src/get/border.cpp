// SPDX-License-Identifier: GPL-3.0-or-later
#include "get/colours.h"
#include "get/get.h"
#include "get/lines.h"

namespace qt {

// Draws a single-line frame whose corners lie on the given columns and rows, and leaves the frame
// colour set, so callers wanting another colour must set it afterwards.
void draw_border(System& sys, int startx, int endx, int starty, int endy) {
    Console& con = sys.pf.console;
    con.set_attr(colour::frame);
    for (int x = startx + 1; x <= endx - 1; ++x) {
        put_at(con, x, starty, "\xC4");
        put_at(con, x, endy, "\xC4");
    }
    // Corners are left out: rows 8 to 10 get sides on row 9 only.
    for (int y = starty + 1; y <= endy - 1; ++y) {
        put_at(con, startx, y, "\xB3");
        put_at(con, endx, y, "\xB3");
    }
    put_at(con, startx, starty, "\xDA");
    put_at(con, startx, endy, "\xC0");
    put_at(con, endx, starty, "\xBF");
    put_at(con, endx, endy, "\xD9");
}

}  // namespace qt
