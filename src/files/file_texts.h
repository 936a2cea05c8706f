// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the image file prompts and results in the help box.
#pragma once

#include <array>
#include <string_view>

namespace qt::file_text {

// Rows 18 to 22 of the save prompt.
inline constexpr std::array<std::string_view, 5> save_prompt = {
    "   Please enter write file name :",
    "   ----------------------------------------------",
    "   You can't use special characters for file name .",
    "   You can use alphapt [A..Z] and numeric [0..9]  .",
    "   File will be saved in the USER directory .",
};
// Rows 18 to 21 of the load prompt; row 22 is written apart, without padding.
inline constexpr std::array<std::string_view, 4> load_prompt = {
    "   Please enter read  file name :",
    "   ----------------------------------------------",
    "   You can't use special characters for file name .",
    "   You can use alphanumberic [A..Z] and numeric [0..9]  .",
};
inline constexpr std::string_view load_prompt_last = "   File will be saved .";

inline constexpr std::string_view write_complete = "Write file complete  !";
inline constexpr std::string_view write_failure = "Write file failure  !";
inline constexpr std::string_view not_found = "File name cannot be found !";
inline constexpr std::string_view damaged = "File is damaged  !";

}  // namespace qt::file_text
