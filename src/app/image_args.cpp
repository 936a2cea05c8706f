// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/image_args.h"

#include <algorithm>
#include <array>

#include "core/agent_file.h"
#include "core/shown_text.h"
#include "files/image_read.h"
#include "link/passes.h"
#include "screen/screen_texts.h"

namespace qt {

namespace {

// Reads image files for the subcommands and warns when their contents look doubtful.
// read_image_bytes fetches the file or prints why it cannot; read_image builds on it, copies the
// working image out of the bytes and asks doubt_of for a reason to warn. The bands table serves
// both doubt_of and warn_of_band, which read the frequency with a band's mutl and test it against
// that band's limits. A warning goes to err and does not hold the image back.
struct Band {
    int mutl;
    std::uint64_t low_hz, high_hz;
};
// Kept in the order of screen_text::bands, since warn_of_band uses one index for both tables. It
// also finds the other band as 1 - i, which holds for two rows and no more.
constexpr std::array<Band, 2> bands = {{{2, 137000000, 174000000}, {3, 450000000, 466000000}}};

// Both limits are inclusive, and an image that gives no frequency for this mutl counts as outside.
bool in_band(const Image& image, const Band& band) {
    const auto hz = frequency_of_image(image, band.mutl);
    return hz && *hz >= band.low_hz && *hz <= band.high_hz;
}

// A pager's frequency lies in one of its two bands, read in that band.
bool frequency_in_a_band(const Image& image) {
    return std::any_of(bands.begin(), bands.end(),
                       [&](const Band& band) { return in_band(image, band); });
}

// What makes a file that reads as an image doubtful, shown as it is all the same: the agent
// password file, or a frequency that no pager of either band has.
std::optional<std::string> doubt_of(const std::string& file, const Image& image) {
    // The agent file is tested first, so it is named for what it is even when its bytes would also
    // fail the frequency test.
    if (is_agent_file(file)) return "this is the agent password file in use, not an image file";
    if (!frequency_in_a_band(image))
        return "no plausible pager image: its frequency lies outside both bands (" +
               std::string(screen_text::bands[0]) + " and " + std::string(screen_text::bands[1]) +
               " MHz)";
    return std::nullopt;
}

}  // namespace

namespace {
std::string named(std::string_view command, const std::string& file) {
    return "qtprog " + std::string(command) + ": " + shown_text(file) + ": ";
}
}  // namespace

std::optional<ImageFileBytes> read_image_bytes(Shell& shell, std::string_view command,
                                               const std::string& file) {
    const auto read = read_image_file(file);
    if (const auto* error = std::get_if<ImageReadError>(&read)) {
        // The error line is written in pieces: the hint about a simulated pager may follow on the
        // same line, and the line break comes last in either case.
        shell.err << named(command, file) << describe(*error);
        // The simulated cradle keeps a pager's memory, half an image file.
        if (error->kind == ImageReadError::too_short && error->got == pager_bytes)
            shell.err << ": a simulated pager's memory (--cradle sim:FILE), not an image file; "
                         "qtprog read --cradle sim:FILE -o IMAGE makes one of it";
        shell.err << "\n";
        return std::nullopt;
    }
    return std::get<ImageFileBytes>(read);
}

std::optional<Image> read_image(Shell& shell, std::string_view command, const std::string& file) {
    const auto bytes = read_image_bytes(shell, command, file);
    if (!bytes) return std::nullopt;
    Image image{};
    // Takes the first image.size() bytes of the file, so ImageFileBytes must hold at least that
    // many.
    std::copy_n(bytes->begin(), image.size(), image.begin());
    if (auto doubt = doubt_of(file, image))
        shell.err << named(command, file) << "warning: " << *doubt << "\n";
    return image;
}

void warn_of_band(Shell& shell, std::string_view command, const std::string& file,
                  const Image& image, int band) {
    // Warns when the image fails the band shown and passes the other. With band 2, an image that
    // reads as 460000000 under mutl 3 but lies outside 137-174 MHz under mutl 2 is told to use the
    // second band. One outside both gets no line here, as doubt_of covers it.
    for (std::size_t i = 0; i < bands.size(); ++i) {
        if (bands[i].mutl != band || in_band(image, bands[i]) || !in_band(image, bands[1 - i]))
            continue;
        shell.err << named(command, file) << "warning: the frequency lies outside --band "
                  << screen_text::bands[i] << "; --band " << screen_text::bands[1 - i]
                  << " shows it right\n";
    }
}

// An empty list gives 0.
std::size_t name_width(const std::vector<Setting>& settings) {
    std::size_t width = 0;
    for (const auto& setting : settings) width = std::max(width, setting_name(setting).size());
    return width;
}

}  // namespace qt
