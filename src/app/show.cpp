// qtprog show: every setting of image files, as the settings screen names and shows them.
#include <string>

#include "app/image_args.h"
#include "app/options.h"

namespace qt {

namespace {

constexpr std::string_view name = "show";

// RFC 4180: a field with a comma, a quote or a line break goes in quotes, its quotes doubled.
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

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
        std::string line = setting_name(setting);
        line.resize(width, ' ');
        shell.out << line << " - " << setting_text(setting) << "\n";
    }
}

}  // namespace

int show_command(const Args& args, Shell& shell) {
    const auto parsed = parse_image_args(args, true);
    if (const auto* error = std::get_if<std::string>(&parsed))
        return usage_error(shell, name, *error);
    const ImageArgs& a = std::get<ImageArgs>(parsed);
    if (a.help) {
        shell.out << command_usage(name);
        return 0;
    }
    if (a.files.empty()) return usage_error(shell, name, "no image file named");

    if (a.csv) csv_header(shell, settings_of(initial_image(0), a.band));
    int status = 0;
    bool first = true;
    for (const auto& file : a.files) {
        const auto image = read_image(shell, name, file);
        if (!image) {
            status = 1;
            continue;
        }
        const auto settings = settings_of(*image, a.band);
        if (a.csv) {
            csv_row(shell, file, settings);
            continue;
        }
        if (a.files.size() > 1) shell.out << (first ? "" : "\n") << "==> " << file << " <==\n";
        first = false;
        lines(shell, settings);
    }
    return status;
}

}  // namespace qt
