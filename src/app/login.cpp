// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <string>

#include "app/program.h"
#include "get/colours.h"
#include "get/get.h"
#include "get/lines.h"
#include "platform/program_end.h"

namespace qt {

namespace {

// Draws the login screen and lets the agent through after at most two tries at the password.
// password_matches reads the typed pairs and compares them with the bytes in old_13; a second
// mismatch restores the starting colours, clears the screen and ends the program with status 1. A
// match copies the first password byte into old_12 as the agent code, has the cradle take its
// bases and sets MUTL to 2.
constexpr std::string_view title = " QT-650 & QT-640 PAGER PROGRAMMER(AGENT) VER4.2";
constexpr std::string_view first_prompt = "PLEASE ENTER YOUR PASSWORD2:";
constexpr std::string_view again_prompt = "PLEASE AGAIN ENTER YOUR PASSWORD2:";
constexpr std::string_view wrong = " IS WRONG PASSWORD .";
// The typed password is a secret: the wrong-password line masks it.
constexpr std::string_view masked_password = "******";

// Three pairs of hexadecimal digits, compared with the agent password of the file.
bool password_matches(System& sys) {
    bool match = true;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t typed = get_keyh_secret(sys, 2);
        // A mismatch does not leave the loop, so all three pairs are asked for and the typist
        // cannot tell which one was wrong.
        if (typed != sys.st.old_13[pw::password2 + i]) match = false;
    }
    return match;
}

}  // namespace

void login(System& sys) {
    Console& con = sys.pf.console;
    con.clear();
    con.set_attr(colour::title);
    write_at(con, 14, 1, title);
    write_at(con, 13, 2, std::string(49, '='));
    write_at(con, 13, 10, first_prompt);
    // The prompt is 28 characters long from column 13, so column 41 is the first cell after it,
    // where the typing starts.
    put_at(con, 41, 10, " ");
    con.go_to(41, 10);
    if (!password_matches(sys)) {
        put_at(con, 13, 10, masked_password);
        con.write(wrong);
        write_at(con, 13, 11, again_prompt);
        if (!password_matches(sys)) {
            con.set_attr(con.start_attr());
            con.clear();
            // The steps below are those of a successful login, so this call must not return.
            end_program(1);
        }
    }
    sys.st.old_12[field::agent_code.byte] = sys.st.old_13[pw::password2];
    sys.pf.cradle.take_bases();
    sys.st.MUTL = 2;
}

}  // namespace qt
