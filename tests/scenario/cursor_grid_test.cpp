// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/grid.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

// The screen column of the value cell of grid cell x, y: the capcode rows have eight items,
// the others two, the password writer's cell standing apart.
int value_col(int x, int y) {
    constexpr int capcode_cols[8] = {16, 24, 28, 34, 55, 64, 68, 73};
    if (x <= 2) return capcode_cols[y];
    if (y % 2 == 0) return 28;
    return x == 8 ? 53 : 68;
}

Scenario& at(Scenario& s, int x, int y) {
    s.st.X1 = static_cast<std::int16_t>(x);
    s.st.Y1 = static_cast<std::int16_t>(y);
    return s.login();
}

struct Move {
    int x, y;
    std::uint16_t key;
    int want_x, want_y;
};

TEST(CursorGrid, Moves) {
    using namespace key;
    const Move moves[] = {
        // row 0: Up folds each capcode onto one item of the bottom row
        {0, 0, up, 9, 0},
        {0, 2, up, 9, 0},
        {0, 3, up, 9, 0},
        {0, 4, up, 9, 1},
        {0, 5, up, 9, 1},
        {0, 7, up, 9, 1},
        {0, 5, down, 1, 5},
        {0, 0, left, 0, 7},
        {0, 7, right, 0, 0},
        {0, 3, right, 0, 4},
        {0, 4, left, 0, 3},
        // row 1
        {1, 6, up, 0, 6},
        {1, 2, down, 2, 2},
        {1, 0, left, 1, 7},
        {1, 7, right, 1, 0},
        // row 2: Down folds onto the first two-item row
        {2, 7, up, 1, 7},
        {2, 0, down, 3, 0},
        {2, 3, down, 3, 0},
        {2, 4, down, 3, 1},
        {2, 6, down, 3, 1},
        {2, 7, down, 3, 1},
        {2, 0, left, 2, 7},
        {2, 7, right, 2, 0},
        // row 3: Up unfolds column 1 onto the capcode 6 number, all else onto capcode 5's
        {3, 1, up, 2, 4},
        {3, 0, up, 2, 0},
        {3, 3, up, 2, 0},
        {3, 5, up, 2, 0},
        {3, 7, up, 2, 0},
        {3, 5, down, 4, 5},
        {3, 1, right, 3, 2},
        {3, 2, right, 3, 3},
        {3, 7, right, 3, 0},
        {3, 0, left, 3, 7},
        // rows 4 to 8
        {4, 3, up, 3, 3},
        {4, 0, down, 5, 0},
        {6, 6, up, 5, 6},
        {7, 1, down, 8, 1},
        {8, 2, up, 7, 2},
        {8, 7, down, 9, 7},
        {6, 0, left, 6, 7},
        {7, 7, right, 7, 0},
        {8, 0, left, 8, 7},
        {5, 7, right, 5, 0},
        // row 9: Down wraps to the top row, the right item onto the capcode 2 number
        {9, 1, up, 8, 1},
        {9, 6, up, 8, 6},
        {9, 0, down, 0, 0},
        {9, 1, down, 0, 4},
        {9, 2, down, 0, 2},
        {9, 3, down, 0, 3},
        {9, 7, down, 0, 7},
        {9, 0, left, 9, 7},
        {9, 7, right, 9, 0},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(::testing::Message()
                     << "from " << m.x << "," << m.y << " key 0x" << std::hex << m.key);
        Scenario s;
        at(s, m.x, m.y).keys.add(m.key);
        ASSERT_EQ(s.run(), -1);
        EXPECT_EQ(s.st.X1, m.want_x);
        EXPECT_EQ(s.st.Y1, m.want_y);
        EXPECT_EQ(s.speaker.error_tones(), 0u);
        EXPECT_EQ(s.console.col(), value_col(m.want_x, m.want_y));
        EXPECT_EQ(s.console.row(), m.want_x + 4);
    }
}

// Every reachable cell parks the text cursor on its item's value cell, in 0x0E, and frames
// the help box.
TEST(CursorGrid, TextCursorWaitsOnTheValueCell) {
    for (int x = 0; x <= 9; ++x) {
        for (int y = 0; y <= 7; ++y) {
            SCOPED_TRACE(::testing::Message() << "cell " << x << "," << y);
            Scenario s;
            at(s, x, y);
            ASSERT_EQ(s.run(), -1);
            EXPECT_EQ(s.console.col(), value_col(x, y));
            EXPECT_EQ(s.console.row(), x + 4);
            EXPECT_EQ(s.console.attr(), 0x0E);
            EXPECT_EQ(s.text(4, 17, 1), "\xDA");
            EXPECT_EQ(s.text(75, 23, 1), "\xD9");
        }
    }
}

// Keeps row 22 as it was at every moment the screen was shown.
class Row22 final : public Presenter {
public:
    void show(const Console& con) override {
        std::string text;
        std::vector<std::uint8_t> attrs;
        for (int col = 1; col <= Console::cols; ++col) {
            text += static_cast<char>(con.cell(col, 22).ch);
            attrs.push_back(con.cell(col, 22).attr);
        }
        shown.push_back({text, attrs});
    }
    struct Shot {
        std::string text;
        std::vector<std::uint8_t> attrs;
    };
    std::vector<Shot> shown;

    // The first moment the error response stood on the screen.
    const Shot* error_shown() const {
        for (const Shot& s : shown)
            if (s.text.substr(19, 14) == " Error input !") return &s;
        return nullptr;
    }
};

struct Refusal {
    int x, y;
    std::uint16_t key;
    const char* what;
};

TEST(CursorGrid, UnknownKeysGetTheErrorResponse) {
    const Refusal refusals[] = {
        {0, 0, key_of('a'), "a letter"},
        {4, 1, key_of('Z'), "an upper-case letter"},
        {2, 5, key::esc, "ESC"},
        {9, 1, key_of('5'), "a digit (keypad with Num Lock)"},
        {0, 3, 0x4000, "F6"},
        {1, 0, key::f1, "F1 off row 0"},
        {5, 3, key::f2, "F2 off row 0"},
        {9, 0, key::f1, "F1 on the bottom row"},
        {3, 1, key::f2, "F2 on the first two-item row"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        Scenario s;
        Row22 row22;
        s.console.set_presenter(&row22);
        at(s, r.x, r.y).keys.add(r.key);
        ASSERT_EQ(s.run(), -1);
        EXPECT_EQ(s.speaker.error_tones(), 1u);
        EXPECT_EQ(s.st.X1, r.x);
        EXPECT_EQ(s.st.Y1, r.y);
        EXPECT_EQ(s.st.flagc, 1);
        EXPECT_EQ(s.st.flagm, 1);
        const Row22::Shot* shot = row22.error_shown();
        ASSERT_NE(shot, nullptr);
        for (int col = 20; col <= 33; ++col)
            EXPECT_EQ(shot->attrs[static_cast<std::size_t>(col - 1)], 0x8E) << col;
        // The next pass redraws the help box over it.
        EXPECT_NE(s.text(20, 22, 14), " Error input !");
    }
}

TEST(CursorGrid, F1AndF2ToggleTheIncreasesOnRowZero) {
    Scenario s;
    at(s, 0, 5).keys.add(key::f1).add(key::f2).add(key::f2);
    ASSERT_EQ(s.run(), -1);
    EXPECT_EQ(s.st.flagc, 0);
    EXPECT_EQ(s.st.flagm, 1);
    EXPECT_EQ(s.text(30, 2, 3), "ON ");
    EXPECT_EQ(s.text(75, 2, 3), "OFF");
    EXPECT_EQ(s.st.X1, 0);
    EXPECT_EQ(s.st.Y1, 5);
    EXPECT_EQ(s.speaker.error_tones(), 0u);

    Scenario t;
    at(t, 0, 0).keys.add(key::f2).add(key::f1).add(key::f1);
    ASSERT_EQ(t.run(), -1);
    EXPECT_EQ(t.st.flagc, 1);
    EXPECT_EQ(t.st.flagm, 0);
    EXPECT_EQ(t.text(30, 2, 3), "OFF");
    EXPECT_EQ(t.text(75, 2, 3), "ON ");
}

// Every handler ends the program the same way: the start-up attribute back, a clear screen.
TEST(CursorGrid, F10EndsTheProgramFromEveryKindOfRow) {
    for (int x : {0, 1, 2, 3, 6, 9}) {
        SCOPED_TRACE(x);
        Scenario s;
        at(s, x, 1).keys.add(key::f10);
        EXPECT_EQ(s.run(), 1);
        EXPECT_EQ(s.console.attr(), 0x07);
        for (int row = 1; row <= Console::rows; ++row)
            for (int col = 1; col <= Console::cols; ++col)
                ASSERT_EQ(s.console.cell(col, row), (Cell{' ', 0x07})) << col << "," << row;
    }
}

// A cell without an item answers at once, without waiting for a key.
TEST(CursorGrid, CellWithoutItemGetsTheErrorResponseAtOnce) {
    Scenario s;
    s.st.X1 = 10;
    tst_key(s.sys);
    EXPECT_EQ(s.speaker.error_tones(), 1u);
    EXPECT_EQ(s.text(20, 22, 14), " Error input !");
    EXPECT_EQ(s.attr(20, 22), 0x8E);
}

}  // namespace
}  // namespace qt::test
