// SPDX-License-Identifier: GPL-3.0-or-later
// The only code that reaches an FTDI chip: libftdi1 (and libusb for what the attached devices
// are). A block is written as one stream, submitted whole, while its samples are read as the
// chip returns them, so the chip never waits for the host between its bytes.
#include "platform/ftdi_usb.h"

#include <libftdi1/ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace qt {

namespace {

// A run of empty reads this long (each ends with the latency timer) is a chip that stopped.
constexpr int latency_ms = 2;
// Counts empty reads in a row: at 2 ms each, the adapter is given up after about two seconds of
// silence.
constexpr int empty_reads_allowed = 1000;
constexpr unsigned chunk_bytes = 64 * 1024;

std::string id_text(std::uint16_t vid, std::uint16_t pid) {
    // Two ids of four digits, the colon and the closing zero need 10 characters, as in
    // "0403:6014".
    std::array<char, 12> text{};
    (void)std::snprintf(text.data(), text.size(), "%04x:%04x", vid, pid);
    return text.data();
}

// The libftdi type is turned into a name and looked up in bitbang_chips(), so the names here must
// match that table's; nullopt when no entry carries the name.
std::optional<BitBangChip> chip_of_type(ftdi_chip_type type) {
    const std::string_view name = type == TYPE_232H    ? "FT232H"
                                  : type == TYPE_2232H ? "FT2232H"
                                  : type == TYPE_R     ? "FT232R"
                                                       : "";
    for (const BitBangChip& chip : bitbang_chips())
        if (chip.name == name) return chip;
    return std::nullopt;
}

// What an open failure means for the person at the keyboard.
std::string open_failure(int code, const std::string& what, ftdi_context* ctx) {
    // Copied out of the context, which the caller frees after this returns.
    const std::string error = ftdi_get_error_string(ctx);
    if (code == -3) return what + ": no such adapter attached";
    if (code == -4)
        return what + ": " + error +
               " (no permission? install the package's udev rule and join the plugdev group)";
    if (code == -5) return what + ": " + error + " (another program holds it)";
    return what + ": " + error;
}

// Owns an open libftdi context from construction on. start() must have put the chip in synchronous
// bit-bang mode before exchange() is used, because exchange() counts on one byte coming back for
// each byte sent.
class FtdiChip final : public SyncBitBang {
public:
    FtdiChip(ftdi_context* ctx, const BitBangChip& chip, std::string device)
        : ctx_(ctx), chip_(chip), device_(std::move(device)) {}
    // The order matters: leaving bit-bang mode needs the device still open, and closing it needs
    // the context still there.
    ~FtdiChip() override {
        (void)ftdi_disable_bitbang(ctx_);
        (void)ftdi_usb_close(ctx_);
        ftdi_free(ctx_);
    }
    // A copy would close and free the same context a second time.
    FtdiChip(const FtdiChip&) = delete;
    FtdiChip& operator=(const FtdiChip&) = delete;

    const BitBangChip& chip() const override { return chip_; }
    std::string device() const override { return device_; }

    std::optional<std::string> start(std::uint8_t output_mask, std::uint32_t rate_hz) override {
        // The chain stops at the first call that fails, so the error string returned below belongs
        // to that call. The flush comes last so that bytes left from before do not shift the first
        // exchange's samples.
        if (ftdi_set_latency_timer(ctx_, latency_ms) < 0 ||
            ftdi_write_data_set_chunksize(ctx_, chunk_bytes) < 0 ||
            ftdi_read_data_set_chunksize(ctx_, chunk_bytes) < 0 ||
            ftdi_set_bitmode(ctx_, output_mask, BITMODE_SYNCBB) < 0 ||
            // After the bit mode: libftdi then asks for the bit-bang rate, not a baud rate.
            ftdi_set_baudrate(ctx_, static_cast<int>(rate_hz)) < 0 || ftdi_tcioflush(ctx_) < 0)
            return std::string(ftdi_get_error_string(ctx_));
        return std::nullopt;
    }

    // Returns nothing on success, or the first fault met. The write is only submitted here and
    // finishes while the loop reads, because the chip cannot go on clocking out bytes once its
    // receive buffer is full.
    std::optional<std::string> exchange(std::span<const std::uint8_t> out,
                                        std::vector<std::uint8_t>& in) override {
        in.resize(out.size());
        // libftdi does not write through the pointer; its submit call just takes it unqualified.
        auto* bytes = const_cast<unsigned char*>(out.data());  // NOLINT(cppcoreguidelines-pro-type-const-cast)
        ftdi_transfer_control* writing =
            ftdi_write_data_submit(ctx_, bytes, static_cast<int>(out.size()));
        // No transfer was started, so there is none to wait for or free.
        if (writing == nullptr) return "usb write failed: " + std::string(ftdi_get_error_string(ctx_));
        std::optional<std::string> fault;
        std::size_t got = 0;
        int empty = 0;
        while (got < in.size() && !fault) {
            // A read may bring back less than asked: with 100 bytes sent and 62 returned, the next
            // read asks for the remaining 38 and stores them from offset 62.
            const int n = ftdi_read_data(ctx_, in.data() + got, static_cast<int>(in.size() - got));
            if (n < 0)
                fault = "usb read failed: " + std::string(ftdi_get_error_string(ctx_));
            else if (n == 0 && ++empty > empty_reads_allowed)
                fault = "the adapter stopped answering";
            else if (n > 0)
                empty = 0;
            // A negative n is an error code, and max() keeps it out of the count.
            got += static_cast<std::size_t>(std::max(n, 0));
        }
        // Called after a read fault too, since it is what waits for the submitted write and frees
        // its transfer. A read fault already noted is kept over the write's.
        if (ftdi_transfer_data_done(writing) < 0 && !fault)
            fault = "usb write failed: " + std::string(ftdi_get_error_string(ctx_));
        return fault;
    }

private:
    ftdi_context* ctx_;
    BitBangChip chip_;
    std::string device_;
};

}  // namespace

bool ftdi_built() { return true; }

// On success the context passes to the returned FtdiChip; on each failure after ftdi_new() it is
// freed here and the reason returned.
std::variant<std::unique_ptr<SyncBitBang>, std::string> open_ftdi(const FtdiName& name) {
    ftdi_context* ctx = ftdi_new();
    if (ctx == nullptr) return std::string("libftdi1 could not start");
    std::vector<std::pair<std::uint16_t, std::uint16_t>> ids;
    // Reading pid after testing only vid relies on parse_ftdi_name(), which sets both or neither.
    if (name.vid)
        ids.emplace_back(*name.vid, *name.pid);
    else
        for (const BitBangChip& chip : bitbang_chips()) ids.emplace_back(chip.vid, chip.pid);
    // A null serial makes libftdi accept any serial number.
    const char* serial = name.serial.empty() ? nullptr : name.serial.c_str();
    // Stays the answer when no id was named and each of the known ones turns out not to be
    // attached.
    std::string why = "no FT232H, FT2232H or FT232R attached";
    for (const auto& [vid, pid] : ids) {
        std::string where = id_text(vid, pid);
        if (serial != nullptr)
            where += " serial " + name.serial;
        else if (name.index > 0)
            where += " #" + std::to_string(name.index);
        const std::string what = "ftdi " + where;
        // The index counts among the devices that match the ids and the serial, from 0.
        const int code = ftdi_usb_open_desc_index(ctx, vid, pid, nullptr, serial, name.index);
        // Only "not found" moves on to the next known id. Any other error means that an adapter is
        // there but cannot be used, and it is reported at once.
        if (code == -3 && !name.vid) continue;
        if (code < 0) {
            why = open_failure(code, what, ctx);
            break;
        }
        // The type is known only once the device is open: the ids alone do not prove which chip is
        // behind them.
        const auto chip = chip_of_type(ctx->type);
        if (!chip) {
            why = what + ": not an FT232H, FT2232H or FT232R, the chips this cradle runs on";
            (void)ftdi_usb_close(ctx);
            // Leaves the loop for the ftdi_free() below, which is why only the device is closed
            // here.
            break;
        }
        return std::make_unique<FtdiChip>(ctx, *chip, std::string(chip->name) + " " + where);
    }
    ftdi_free(ctx);
    return why;
}

std::variant<std::vector<FtdiFound>, std::string> list_ftdi() {
    ftdi_context* ctx = ftdi_new();
    if (ctx == nullptr) return std::string("libftdi1 could not start");
    ftdi_device_list* list = nullptr;
    // Vendor and product 0: every id libftdi knows as FTDI's.
    const int count = ftdi_usb_find_all(ctx, &list, 0, 0);
    if (count < 0) {
        // The text is copied before the context that holds it is freed.
        std::string why = ftdi_get_error_string(ctx);
        ftdi_free(ctx);
        return why;
    }
    std::vector<FtdiFound> found;
    for (ftdi_device_list* at = list; at != nullptr; at = at->next) {
        // Zeroed so that the ids are defined, and print as 0000:0000, should the call fill nothing
        // in.
        libusb_device_descriptor desc{};
        (void)libusb_get_device_descriptor(at->dev, &desc);
        FtdiFound one;
        one.where = "bus " + std::to_string(libusb_get_bus_number(at->dev)) + " device " +
                    std::to_string(libusb_get_device_address(at->dev)) + ", " +
                    id_text(desc.idVendor, desc.idProduct);
        // Only the description and serial are asked for; the null pointer with length 0 skips the
        // manufacturer.
        std::array<char, 128> description{}, serial{};
        // Reading the strings opens the device: what fails here fails for the cradle too.
        if (ftdi_usb_get_strings(ctx, at->dev, nullptr, 0, description.data(),
                                 static_cast<int>(description.size()), serial.data(),
                                 static_cast<int>(serial.size())) < 0)
            one.refused = std::string(ftdi_get_error_string(ctx)) +
                          " (install the package's udev rule and join the plugdev group)";
        else
            one.chip = std::string(description.data()) + ", serial " + serial.data();
        // An adapter whose strings cannot be read is still listed, with refused set and chip left
        // empty.
        found.push_back(std::move(one));
    }
    // The list goes before the context, since its devices belong to the context's USB session.
    ftdi_list_free(&list);
    ftdi_free(ctx);
    return found;
}

}  // namespace qt
