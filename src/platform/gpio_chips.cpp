// SPDX-License-Identifier: GPL-3.0-or-later
// The only code that reaches a GPIO chip: libgpiod 1.6. The lines a cradle requested are
// released when it goes, and the chip closed; the kernel releases them too when the process
// ends by a signal, since they belong to the chip's open descriptor.
#include "platform/gpio_chips.h"

#include <gpiod.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

namespace qt {

namespace {

// Wraps libgpiod behind GpioChip and lists the chips found under a device directory. Opening a
// chip gives a GpiodChip that owns the handle; lines must be requested from it before they can be
// set or read, and it remembers them by offset until they are released. Its request, set and get
// calls answer 0 or an errno value, while opening and listing turn errno into text for the user.
constexpr const char* consumer = "qtprog";

std::string open_failure(const std::string& name, int err) {
    std::string why = "gpio chip " + name + ": " + std::strerror(err);
    if (err == EACCES) why += " (install the package's udev rule and join the plugdev group)";
    return why;
}

// lines_ holds just the lines this object has requested. The gpiod_line pointers belong to the
// chip and are not valid after it is closed.
class GpiodChip final : public GpioChip {
public:
    explicit GpiodChip(gpiod_chip* chip) : chip_(chip) {}
    ~GpiodChip() override {
        // Before the close, which frees the line objects these pointers refer to.
        for (auto& [offset, line] : lines_) gpiod_line_release(line);
        gpiod_chip_close(chip_);
    }
    GpiodChip(const GpiodChip&) = delete;
    GpiodChip& operator=(const GpiodChip&) = delete;

    std::string name() const override { return gpiod_chip_name(chip_); }
    unsigned line_count() const override { return gpiod_chip_num_lines(chip_); }

    int request_output(unsigned offset, bool level) override {
        // The request carries the starting level, so the line becomes an output already at that
        // level.
        return request(offset, [level](gpiod_line* line) {
            return gpiod_line_request_output(line, consumer, level ? 1 : 0);
        });
    }
    int request_input(unsigned offset) override {
        return request(offset,
                       [](gpiod_line* line) { return gpiod_line_request_input(line, consumer); });
    }
    int set(unsigned offset, bool level) override {
        gpiod_line* line = requested(offset);
        // A line not requested through this object is refused without a call to libgpiod.
        if (line == nullptr) return EPERM;
        return gpiod_line_set_value(line, level ? 1 : 0) < 0 ? errno : 0;
    }
    // level is written only on success; on an error the caller's value stays as it was.
    int get(unsigned offset, bool& level) override {
        gpiod_line* line = requested(offset);
        if (line == nullptr) return EPERM;
        const int value = gpiod_line_get_value(line);
        if (value < 0) return errno;
        level = value != 0;
        return 0;
    }
    void release(unsigned offset) override {
        if (gpiod_line* line = requested(offset)) gpiod_line_release(line);
        // Forgetting the line keeps the destructor from releasing it again. For an offset never
        // requested this does nothing.
        lines_.erase(offset);
    }

private:
    template <typename Request>
    int request(unsigned offset, Request call) {
        // Getting the line only looks it up; call() is what claims it from the kernel. It is
        // recorded after that succeeds, so a refused line, for instance one another program holds,
        // never enters lines_.
        gpiod_line* line = gpiod_chip_get_line(chip_, offset);
        if (line == nullptr) return errno;
        if (call(line) < 0) return errno;
        lines_[offset] = line;
        return 0;
    }
    gpiod_line* requested(unsigned offset) const {
        const auto at = lines_.find(offset);
        return at == lines_.end() ? nullptr : at->second;
    }

    gpiod_chip* chip_;
    std::map<unsigned, gpiod_line*> lines_;
};

}  // namespace

bool gpio_built() { return true; }

std::variant<std::unique_ptr<GpioChip>, std::string> open_gpio_chip(const std::string& name) {
    // Cleared so that an old error is not reported: if the lookup fails without setting errno, the
    // answer becomes ENOENT.
    errno = 0;
    gpiod_chip* chip = gpiod_chip_open_lookup(name.c_str());
    if (chip == nullptr) return open_failure(name, errno != 0 ? errno : ENOENT);
    return std::make_unique<GpiodChip>(chip);
}

std::vector<GpioFound> list_gpio_chips(const std::string& dev) {
    std::vector<GpioFound> found;
    std::error_code ec;
    // With the error code passed in, a directory that cannot be opened gives an empty list, not an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(dev, ec)) {
        const std::string path = entry.path().string();
        if (!entry.path().filename().string().starts_with("gpiochip")) continue;
        GpioFound one{path, {}, {}};
        errno = 0;
        if (gpiod_chip* chip = gpiod_chip_open(path.c_str())) {
            one.chip = std::string(gpiod_chip_name(chip)) + " [" + gpiod_chip_label(chip) + "], " +
                       std::to_string(gpiod_chip_num_lines(chip)) + " lines";
            gpiod_chip_close(chip);
        } else {
            // A chip this user may not open is still listed, with the reason in place of its
            // description.
            one.refused = open_failure(path, errno != 0 ? errno : ENOENT);
        }
        found.push_back(std::move(one));
    }
    // Directory order is unspecified, so the list is sorted. The comparison is by text: gpiochip10
    // comes before gpiochip2.
    std::sort(found.begin(), found.end(),
              [](const GpioFound& a, const GpioFound& b) { return a.path < b.path; });
    return found;
}

}  // namespace qt
