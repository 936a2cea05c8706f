// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"
#include "editor/grid.h"
#include "get/colours.h"
#include "platform/program_end.h"
#include "screen/batch_line.h"
#include "screen/settings_screen.h"

namespace qt {

// Logs in, then redraws the menu, frame and batch line from scratch before each call of tst_key.
// The loop has no exit of its own: a ProgramEnd thrown below it reaches run_program, which returns
// its status.
void main_loop(System& sys) {
    Console& con = sys.pf.console;
    for (;;) {
        con.set_attr(colour::screen);
        con.clear();
        con.set_attr(colour::screen);
        disp_menu(sys);
        draw_outer_frame(sys);
        draw_batch_line(sys);
        tst_key(sys);
    }
}

int run_program(System& sys) {
    try {
        login(sys);
        main_loop(sys);
    } catch (const ProgramEnd& end) {
        sys.pf.console.flush();
        return end.status;
    }
}

}  // namespace qt
