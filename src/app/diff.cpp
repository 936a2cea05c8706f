// SPDX-License-Identifier: GPL-3.0-or-later
// qtprog diff: the settings that differ between two image files, as diff(1) answers.
#include "app/image_args.h"
#include "app/options.h"
#include "get/lines.h"

namespace qt {

namespace {

// Compares two image files setting by setting and prints a line for each one that differs.
// diff_command parses the arguments, reads both images and passes them to print_differences, whose
// answer becomes exit status 1 or 0. A file that cannot be read gives 2, after read_image has said
// why on err.
constexpr std::string_view name = "diff";

enum Status { same = 0, differ = 1, trouble = 2 };  // usage errors are trouble too

}  // namespace

bool print_differences(Shell& shell, const Image& was, const Image& is, int band) {
    // Both lists are paired by index below, so settings_of must give the same settings in the same
    // order for any image; the one band serves both.
    const auto old_settings = settings_of(was, band);
    const auto new_settings = settings_of(is, band);
    const std::size_t width = name_width(old_settings);
    bool differ = false;
    for (std::size_t i = 0; i < old_settings.size(); ++i) {
        const std::string a = setting_text(old_settings[i]);
        const std::string b = setting_text(new_settings[i]);
        // The printed texts are compared, not the raw bytes, so a difference that show would not
        // display is not reported.
        if (a == b) continue;
        shell.out << padded(setting_name(old_settings[i]), width) << " - " << a << " -> " << b
                  << "\n";
        differ = true;
    }
    return differ;
}

int diff_command(const Args& args, Shell& shell) {
    const auto parsed = parse_subcommand(args, shell, name);
    if (const int* answered = std::get_if<int>(&parsed)) return *answered;
    const Options& a = std::get<Options>(parsed);
    if (a.files.size() != 2)
        return usage_error(shell, name,
                           "two image files are compared, not " + std::to_string(a.files.size()));
    // Both files are read before either result is tested, so one run reports the faults of both.
    const auto old_image = read_image(shell, name, a.files[0]);
    const auto new_image = read_image(shell, name, a.files[1]);
    if (!old_image || !new_image) return trouble;

    return print_differences(shell, *old_image, *new_image, a.band) ? differ : same;
}

}  // namespace qt
