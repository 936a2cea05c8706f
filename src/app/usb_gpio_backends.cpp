// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/usb_gpio_backends.h"

#include "core/shown_text.h"
#include "platform/ftdi_cradle.h"
#include "platform/gpio_cradle.h"

namespace qt {

namespace {

// These cradles have no port whose accesses a log could show; and their names are quoted by
// the messages below them, so a name with what a terminal would act on is refused here.
std::optional<std::string> refused(const CradleRequest& request, const char* kind) {
    // A name passes only if shown_text gives it back unchanged; the message quotes it through
    // in_quotes.
    if (shown_text(request.name, request.name.size()) != request.name)
        return "--cradle: " + in_quotes(request.name) + " is no name of a cradle on " + kind;
    if (!request.tap) return std::nullopt;
    return std::string("--port-log logs a parallel port's accesses; a cradle on ") + kind +
           " has none";
}

}  // namespace

// An empty name stands for default_pin_wiring. For an unknown one the message lists the names of
// the rows in pin_wirings(), joined by ", ", so a new row shows up there by itself.
std::variant<PinWiring, std::string> wiring_named(const std::string& name) {
    if (auto row = find_pin_wiring(name.empty() ? default_pin_wiring : name)) return *row;
    std::string names;
    for (const PinWiring& row : pin_wirings())
        names += (names.empty() ? "" : ", ") + std::string(row.name);
    return "--wiring " + shown_text(name) + ": no such wiring (there are " + names + ")";
}

// Each step yields its value or a string with the reason, and the first string becomes the result.
// Options, wiring and name are judged before open_ftdi is called, so a mistyped one is answered
// without opening the adapter.
OpenedCradle open_ftdi_cradle(const CradleRequest& request) {
    if (auto why = refused(request, "an FTDI chip")) return *why;
    auto wiring = wiring_named(request.wiring);
    if (auto* why = std::get_if<std::string>(&wiring)) return *why;
    auto name = parse_ftdi_name(request.name);
    if (auto* why = std::get_if<std::string>(&name)) return *why;
    auto chip = open_ftdi(std::get<FtdiName>(name));
    if (auto* why = std::get_if<std::string>(&chip)) return *why;
    // Ownership of the chip is handed over here, so chip must not be used after this call.
    auto cradle = FtdiCradle::start(std::move(std::get<std::unique_ptr<SyncBitBang>>(chip)),
                                    std::get<PinWiring>(wiring), request.phases);
    if (auto* why = std::get_if<std::string>(&cradle)) return *why;
    return std::unique_ptr<Cradle>(std::move(std::get<std::unique_ptr<FtdiCradle>>(cradle)));
}

// Takes the same path as open_ftdi_cradle, but the name parses into a chip name and its pins, and
// the cradle is also given the request's clock.
OpenedCradle open_gpio_cradle(const CradleRequest& request) {
    if (auto why = refused(request, "GPIO lines")) return *why;
    auto wiring = wiring_named(request.wiring);
    if (auto* why = std::get_if<std::string>(&wiring)) return *why;
    auto parsed = parse_gpio_cradle(request.name);
    if (auto* why = std::get_if<std::string>(&parsed)) return *why;
    // chip_name and pins refer into parsed, which has to stay alive and unchanged until the cradle
    // is started.
    const auto& [chip_name, pins] = std::get<std::pair<std::string, GpioPins>>(parsed);
    auto chip = open_gpio_chip(chip_name);
    if (auto* why = std::get_if<std::string>(&chip)) return *why;
    auto cradle = GpioCradle::start(std::move(std::get<std::unique_ptr<GpioChip>>(chip)), pins,
                                    std::get<PinWiring>(wiring), request.phases, request.clock);
    if (auto* why = std::get_if<std::string>(&cradle)) return *why;
    return std::unique_ptr<Cradle>(std::move(std::get<std::unique_ptr<GpioCradle>>(cradle)));
}

// Two names of one adapter cannot be told apart before it is opened; the same name can.
std::optional<std::string> ftdi_identity(const std::string& name) { return "ftdi " + name; }
// The identity is the chip without its pins, so two names with different pins on one chip compare
// equal. A name that does not parse has no identity; open_gpio_cradle is where its reason is told.
std::optional<std::string> gpio_identity(const std::string& name) {
    auto parsed = parse_gpio_cradle(name);
    if (std::holds_alternative<std::string>(parsed)) return std::nullopt;
    return "gpio " + std::get<std::pair<std::string, GpioPins>>(parsed).first;
}

}  // namespace qt
