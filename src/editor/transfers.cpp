// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/transfers.h"

#include "link/transfer.h"
#include "screen/transfer_screen.h"

namespace qt {

namespace {

TransferContext context(System& sys) {
    return {.st = sys.st,
            .cradle = sys.pf.cradle,
            .clock = sys.pf.clock,
            .records = sys.records,
            .batch = sys.batch,
            .cradle_name = sys.cradle};
}

}  // namespace

void getepr(System& sys) {
    TransferContext cx = context(sys);
    (void)read_pager(cx, *screen_view(sys));
}

void getepr1(System& sys) {
    TransferContext cx = context(sys);
    (void)verify_pager(cx, *screen_view(sys));
}

void outepr(System& sys) {
    TransferContext cx = context(sys);
    (void)program_pager(cx, *screen_view(sys));
}

}  // namespace qt
