// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/image_args.h"

#include <algorithm>

#include "app/options.h"
#include "core/agent_file.h"
#include "files/image_read.h"
#include "screen/screen_texts.h"

namespace qt {

namespace {

// Turns a command's arguments into options and file names, and reads image files with messages
// that carry the command and file name. Parsing here only returns an error text; parse_image_args
// prints it or the help and gives the caller an exit status instead of arguments. Reading has two
// levels: read_image_bytes reports a failure, and read_image builds on it, copies out the image
// and adds a warning when the content looks doubtful.
std::variant<ImageArgs, std::string> parsed_args(const Args& args, bool csv_allowed) {
    ImageArgs parsed;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone - is a file name, and after -- so is everything else: -- --csv gives a file
        // called --csv.
        if (!options || !arg.starts_with("-") || arg == "-") {
            parsed.files.push_back(arg);
        } else if (arg == "--") {
            options = false;
        } else if (arg == "--help") {
            if (auto error = nothing_after(args, i)) return *error;
            parsed.help = true;
        } else if (arg == "--csv" && csv_allowed) {
            parsed.csv = true;
        } else if (arg == "--band" || arg.starts_with("--band=")) {
            std::string range;
            if (arg != "--band") {
                // The value starts after the first =, so a later = stays part of it.
                range = arg.substr(arg.find('=') + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is consumed whatever it looks like, even one that starts with
                // a dash. If there is none, range stays empty and band_named judges it like other
                // text.
                range = args[++i];
            }
            const auto band = band_named(range);
            if (!band)
                return "--band takes " + std::string(screen_text::bands[0]) + " or " +
                       std::string(screen_text::bands[1]) + ", not '" + range + "'";
            // When the option is repeated, the last band wins.
            parsed.band = *band;
        } else {
            return "unknown option '" + arg + "'";
        }
    }
    return parsed;
}

// A pager's frequency lies in one of its two bands, read in that band.
bool frequency_in_a_band(const Image& image) {
    struct Band {
        int mutl;
        std::uint64_t low_hz, high_hz;
    };
    constexpr Band bands[] = {{2, 137000000, 174000000}, {3, 450000000, 466000000}};
    return std::any_of(std::begin(bands), std::end(bands), [&](const Band& band) {
        // The same image is decoded anew for each band, since the frequency depends on mutl. A
        // result counts only within the limits of the band it was decoded for, ends included: with
        // mutl 2, 174000000 passes and 174000001 does not.
        const auto hz = frequency_of_image(image, band.mutl);
        return hz && *hz >= band.low_hz && *hz <= band.high_hz;
    });
}

// What makes a file that reads as an image doubtful, shown as it is all the same: the agent
// password file, or a frequency that no pager of either band has.
std::optional<std::string> doubt_of(const std::string& file, const Image& image) {
    // Tested first, so for the agent password file this reason is given whatever its frequency
    // would be.
    if (is_agent_file(file)) return "this is the agent password file in use, not an image file";
    if (!frequency_in_a_band(image))
        return "no plausible pager image: its frequency lies outside both bands (" +
               std::string(screen_text::bands[0]) + " and " + std::string(screen_text::bands[1]) +
               " MHz)";
    return std::nullopt;
}

}  // namespace

// An int means the command has been answered already, and the caller should return it as its exit
// status.
std::variant<ImageArgs, int> parse_image_args(const Args& args, Shell& shell,
                                              std::string_view command, bool csv_allowed) {
    auto parsed = parsed_args(args, csv_allowed);
    if (const auto* error = std::get_if<std::string>(&parsed))
        return usage_error(shell, command, *error);
    if (std::get<ImageArgs>(parsed).help) {
        shell.out << command_usage(command);
        return 0;
    }
    return std::get<ImageArgs>(std::move(parsed));
}

namespace {
std::string named(std::string_view command, const std::string& file) {
    return "qtprog " + std::string(command) + ": " + file + ": ";
}
}  // namespace

// An empty result means the error is already printed, so callers add no message of their own.
std::optional<ImageFileBytes> read_image_bytes(Shell& shell, std::string_view command,
                                               const std::string& file) {
    const auto read = read_image_file(file);
    if (const auto* error = std::get_if<ImageReadError>(&read)) {
        shell.err << named(command, file) << describe(*error) << "\n";
        return std::nullopt;
    }
    return std::get<ImageFileBytes>(read);
}

std::optional<Image> read_image(Shell& shell, std::string_view command, const std::string& file) {
    const auto bytes = read_image_bytes(shell, command, file);
    if (!bytes) return std::nullopt;
    Image image{};
    // Takes image.size() bytes from the front, so ImageFileBytes must hold at least that many.
    std::copy_n(bytes->begin(), image.size(), image.begin());
    // A doubt does not stop the command. It goes to shell.err, which keeps it out of the results
    // on shell.out.
    if (auto doubt = doubt_of(file, image))
        shell.err << named(command, file) << "warning: " << *doubt << "\n";
    return image;
}

// Gives the column width for lining up the names; an empty list gives 0.
std::size_t name_width(const std::vector<Setting>& settings) {
    std::size_t width = 0;
    for (const auto& setting : settings) width = std::max(width, setting_name(setting).size());
    return width;
}

}  // namespace qt
