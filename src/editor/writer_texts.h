// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the wholesale password writer and of its item's help box.
#pragma once

#include <string_view>

namespace qt::writer_text {

// Supplies the fixed wording that the password writer draws on its menu screen, in its prompt row
// and in its item's help box. The prompts share one row, so each is blanked before another takes
// its place.
inline constexpr std::string_view help_title = "     [   PC PASSWORD WRITER PROGRAM  ]";
inline constexpr std::string_view help_enter =
    "     Press ENTER ,you can into (PC PASSWORD WRITER PROGRAM) . ";

inline constexpr std::string_view title = "     PC PASSWORD WRITER PROGRAM    ";
inline constexpr std::string_view rule = "===================================== ";
inline constexpr std::string_view password1 = "      1 .WHOLESALE PASSWORD1 :  ";
inline constexpr std::string_view select = "   select functionuse key words :";
inline constexpr std::string_view change = "          1) CHANGE WHOLESALE PASSWORD1";
inline constexpr std::string_view write = "  SPACE_BAR) WRITER PASSWORD  TO QT315P1.DAT FILES";
inline constexpr std::string_view quit = "        F10) QUIT";
inline constexpr std::string_view menu_prompt =
    "    Input key words to select function , F10->Quit      ";

// Takes 45 cells from column 8, so the code and the typed digits start at column 53; a refused
// entry blanks 53 cells, which leaves 8 for them.
inline constexpr std::string_view change_prompt = "    Please input PASSWORD1 ( 4 Dec digit ) : ";
inline constexpr std::string_view same_password = " Err or input !";
inline constexpr std::string_view write_error = " Write file error !";

inline constexpr const char* file_name = "QT315P1.DAT";

}  // namespace qt::writer_text
