// SPDX-License-Identifier: GPL-3.0-or-later
// qtprog show: every setting of image files, as the settings screen names and shows them.
#include <string>

#include "app/image_args.h"
#include "app/options.h"
#include "core/shown_text.h"
#include "get/lines.h"

namespace qt {

namespace {

// Prints the settings of image files to shell.out, either as one "name - value" line per setting
// or, with a.csv, as a table with a row per file. Both forms take their settings from settings_of
// for the chosen band, which is what ties the table's columns to its header. A file that cannot be
// read sets the status to 1 and the loop goes on with the next one. print_settings gives the line
// form to callers that already hold an image.
constexpr std::string_view name = "show";

void csv_header(Shell& shell, const std::vector<Setting>& settings) {
    shell.out << "File";
    for (const auto& setting : settings) shell.out << "," << csv_field(setting_name(setting));
    shell.out << "\n";
}

void csv_row(Shell& shell, const std::string& file, const std::vector<Setting>& settings) {
    shell.out << csv_field(file);
    for (const auto& setting : settings) shell.out << "," << csv_field(setting_text(setting));
    shell.out << "\n";
}

void lines(Shell& shell, const std::vector<Setting>& settings) {
    const std::size_t width = name_width(settings);
    for (const auto& setting : settings) {
        shell.out << padded(setting_name(setting), width) << " - " << setting_text(setting) << "\n";
    }
}

}  // namespace

void print_settings(Shell& shell, const Image& image, int band) {
    lines(shell, settings_of(image, band));
}

int show_command(const Args& args, Shell& shell) {
    const auto parsed = parse_subcommand(args, shell, name);
    if (const int* answered = std::get_if<int>(&parsed)) return *answered;
    const Options& a = std::get<Options>(parsed);
    if (a.files.empty()) return usage_error(shell, name, "no image file named");

    // The header is built from initial_image(0) and not from a file, so it is printed even when no
    // file can be read.
    if (a.csv) csv_header(shell, settings_of(initial_image(0), a.band));
    int status = 0;
    bool first = true;
    for (const auto& file : a.files) {
        const auto image = read_image(shell, name, file);
        if (!image) {
            status = 1;
            continue;
        }
        if (a.band_named) warn_of_band(shell, name, file, *image, a.band);
        const auto settings = settings_of(*image, a.band);
        if (a.csv) {
            csv_row(shell, file, settings);
            continue;
        }
        // first stays true until a file has been printed, so a blank line comes only between
        // printed files: if the first of two is unreadable, the output still starts at "==>".
        if (a.files.size() > 1)
            shell.out << (first ? "" : "\n") << "==> " << shown_text(file) << " <==\n";
        first = false;
        lines(shell, settings);
    }
    return status;
}

}  // namespace qt
