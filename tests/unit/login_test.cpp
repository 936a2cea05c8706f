#include <gtest/gtest.h>

#include "support/scenario.h"

namespace qt::test {
namespace {

TEST(Login, RightPasswordReachesSettingsScreen) {
    Scenario s;
    s.login();
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.st.old_12[58], 0x12);
    EXPECT_EQ(s.text(15, 1, 48), "     QT-650 & QT-640  Pager Programmer VER4.2   ");
}

TEST(Login, F10EndsWithStatusOne) {
    Scenario s;
    s.login();
    s.keys.add(key::f10);
    EXPECT_EQ(s.run(), 1);
}

}  // namespace
}  // namespace qt::test
