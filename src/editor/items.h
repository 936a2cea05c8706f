// SPDX-License-Identifier: GPL-3.0-or-later
// The items of the settings screen, as the item editor dispatches them.
#pragma once

#include <array>
#include <string_view>

#include "core/system.h"

namespace qt {

struct EditorItem {
    void (*help)(System& sys, int id);  // writes the help box lines
    void (*edit)(System& sys, int id);  // ENTER on the item
    int col;                            // the value cell's screen column
};

// The item with this id, or none.
const EditorItem* find_item(int id);

using HelpLines = std::array<std::string_view, 5>;
// The first count help lines from the help box's top row (all five: the whole box), in the
// help text colour.
void write_help(System& sys, const HelpLines& lines, int count = 5);

}  // namespace qt
