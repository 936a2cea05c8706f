// SPDX-License-Identifier: GPL-3.0-or-later
// The help texts of the pager option items, as the help box shows them.
#pragma once

#include <array>
#include <string_view>

namespace qt::option_text {

// Holds the help box text for the option items as constant data: each entry pairs an item number
// with five screen rows. The views point at string literals, which live as long as the program, so
// an entry can be copied or kept without owning anything. Sentences are broken across rows by hand
// in the table, as in item 25, whose list of periods starts on row 20 and ends on row 21.
struct Help {
    int id;
    // The position picks the row: index 0 is row 18, index 4 is row 22.
    std::array<std::string_view, 5> lines;  // rows 18 to 22
};

// Find an entry by its id, not by subtracting 25: that works up to item 35 at index 10, but there
// is no item 36, so item 37 sits at index 11 and item 38 at index 12. The size is fixed by hand:
// one entry too many fails to compile, while one too few leaves a last entry with id 0.
inline constexpr std::array<Help, 13> help = {{
    {25,
     {"        [ Out Of Service Area(Out Of Range) ]",
      " Press ENTER , you can change the Out Of Service function",
      " and can select the Out Of Service timer period ( 1/2/5/10", " /Disable) minutes .", ""}},
    {26,
     {"        [    POCSAG Signal Rate  ]",
      " Press ENTER , you can change the POCSAG signal baud rate.", "",
      " You can select either ( 512/ 1200 /2400 ) bps .", ""}},
    {27,
     {"        [       Mail Alert       ]",
      " Press ENTER , you can change the page to give an alerty.", "",
      " When it received a new mail drop message  .", ""}},
    {28,
     {"        [    Power Up Logo       ]", " Press ENTER , you can change the Power Up Logo .", "",
      " This item has two options :  'KESTRA' or 'DISABLE' display .", ""}},
    {29,
     {"        [   Pager Manual Write   ]", "      Press ENTER to change the Manual-Write  .",
      "      ON  : Pager Manual Write enable  .", "      OFF : Pager Manual Write disable .", ""}},
    {30,
     {"        [   Sequential Lockout   ]",
      " Press ENTER , you can change the Lock out the Sequential", " function .",
      " You can select the Sequential lockout period (disable/30/60", " /120/240 seconds) ."}},
    {31,
     {"        [ POCSAG Signal Polarity ]",
      " Press ENTER , you can change the POCSAG signal polarity.", "",
      " This item has two options , 'NORMAL' or 'INVERTED' polarity.", ""}},
    {32,
     {"        [      Reminder Alert    ]",
      " Press ENTER , you can change the Reminder Alert function",
      " and can select the Reminder alert timer period ( Disable / 2",
      "  / 10 minutes / 1 hour ) .", ""}},
    {33,
     {"        [   Date Display Format  ]",
      " Press ENTER , you can change the Date display format .", "",
      " Date can displayed in(MM-DD-YY) or in(DD-MM-YY)style.", ""}},
    {34,
     {"        [  Table of Country Code  ]",
      " Press ENTER ,you can change the Table of Country Code.", "",
      " You can select either ('ENGLISH'/'SPANISH'/'FRENCH'", " /'PORTUGUESE/RUSSIA') ."}},
    {35,
     {"         [   Password Code Of Pager ]", "      1. Press ENTER to change the PASSWORD CODE .",
      "", "      2. Please input Password code ( 4 dec digit ).", ""}},
    // The tab is one character cell on the console.
    {37,
     {"        [    FREQUENCY OF PAGER     ]", "", "   Press ENTER to change the frequency\t.", "",
      ""}},
    {38,
     {"        [     DEFAULT OF PAGER   ]", "", "   you can select (137-174 / 450-466 )  MHz.", "",
      ""}},
}};

}  // namespace qt::option_text
