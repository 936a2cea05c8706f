// qtprog diff: the settings that differ between two image files, as diff(1) answers.
#include "app/image_args.h"
#include "get/lines.h"

namespace qt {

namespace {

constexpr std::string_view name = "diff";

enum Status { same = 0, differ = 1, trouble = 2 };  // usage errors are trouble too

}  // namespace

int diff_command(const Args& args, Shell& shell) {
    const auto parsed = parse_image_args(args, shell, name, false);
    if (const int* answered = std::get_if<int>(&parsed)) return *answered;
    const ImageArgs& a = std::get<ImageArgs>(parsed);
    if (a.files.size() != 2)
        return usage_error(shell, name,
                           "two image files are compared, not " + std::to_string(a.files.size()));
    const auto old_image = read_image(shell, name, a.files[0]);
    const auto new_image = read_image(shell, name, a.files[1]);
    if (!old_image || !new_image) return trouble;

    const auto old_settings = settings_of(*old_image, a.band);
    const auto new_settings = settings_of(*new_image, a.band);
    const std::size_t width = name_width(old_settings);
    Status status = same;
    for (std::size_t i = 0; i < old_settings.size(); ++i) {
        const std::string was = setting_text(old_settings[i]);
        const std::string is = setting_text(new_settings[i]);
        if (was == is) continue;
        shell.out << padded(setting_name(old_settings[i]), width) << " - " << was << " -> " << is
                  << "\n";
        status = differ;
    }
    return status;
}

}  // namespace qt
