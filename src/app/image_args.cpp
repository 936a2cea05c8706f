#include "app/image_args.h"

#include <algorithm>

#include "app/options.h"
#include "files/image_read.h"
#include "screen/screen_texts.h"

namespace qt {

namespace {

std::variant<ImageArgs, std::string> parsed_args(const Args& args, bool csv_allowed) {
    ImageArgs parsed;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
                range = arg.substr(arg.find('=') + 1);
            } else if (i + 1 < args.size()) {
                range = args[++i];
            }
            const auto band = band_named(range);
            if (!band)
                return "--band takes " + std::string(screen_text::bands[0]) + " or " +
                       std::string(screen_text::bands[1]) + ", not '" + range + "'";
            parsed.band = *band;
        } else {
            return "unknown option '" + arg + "'";
        }
    }
    return parsed;
}

}  // namespace

std::variant<ImageArgs, int> parse_image_args(const Args& args, Shell& shell,
                                              std::string_view command, bool csv_allowed) {
    auto parsed = parsed_args(args, csv_allowed);
    if (const auto* error = std::get_if<std::string>(&parsed))
        return usage_error(shell, command, *error);
    ImageArgs& a = std::get<ImageArgs>(parsed);
    if (a.help) {
        shell.out << command_usage(command);
        return 0;
    }
    return std::move(a);
}

std::optional<Image> read_image(Shell& shell, std::string_view command, const std::string& file) {
    const auto read = read_image_file(file);
    if (const auto* error = std::get_if<ImageReadError>(&read)) {
        shell.err << "qtprog " << command << ": " << file << ": " << describe(*error) << "\n";
        return std::nullopt;
    }
    const auto& bytes = std::get<ImageFileBytes>(read);
    Image image{};
    std::copy_n(bytes.begin(), image.size(), image.begin());
    return image;
}

std::size_t name_width(const std::vector<Setting>& settings) {
    std::size_t width = 0;
    for (const auto& setting : settings) width = std::max(width, setting_name(setting).size());
    return width;
}

}  // namespace qt
