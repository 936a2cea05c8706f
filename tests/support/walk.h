// SPDX-License-Identifier: GPL-3.0-or-later
// Arrow keys that take the editor's cursor from its start cell (row 0, column 0) to a grid
// cell: down the rows first, then right along the row.
#pragma once

#include "support/scenario.h"

namespace qt::test {

inline Scenario& walk_to(Scenario& s, int x, int y) {
    for (int i = 0; i < x; ++i) s.keys.add(key::down);
    for (int i = 0; i < y; ++i) s.keys.add(key::right);
    return s;
}

}  // namespace qt::test
