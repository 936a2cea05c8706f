// SPDX-License-Identifier: GPL-3.0-or-later
// What stands between the program and a pager: the ports, this user's access to them, the
// cradle, and what one read pass finds in it. It shows no setting and writes nothing.
#include <algorithm>
#include <array>
#include <cstdint>

#include "app/cradle.h"
#include "app/options.h"
#include "app/shell.h"
#include "app/usb_gpio_backends.h"
#include "core/agent_file.h"
#include "core/shown_text.h"
#include "core/state.h"
#include "get/lines.h"
#include "link/passes.h"
#include "platform/ppdev_port.h"

namespace qt {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view name = "probe";

// The command's exit status. Trouble met while listing the ports is printed but does not count
// here; only the chosen device decides.
enum Status { answered = 0, no_answer = 1, trouble = 2 };

constexpr std::string_view no_ports =
    "no parallel port: none of /dev/parport* is there (load the parport_pc and ppdev modules: "
    "sudo modprobe -a parport_pc ppdev)";
constexpr std::string_view usb_printer_cannot =
    ": a USB printer device; it cannot drive the cradle's lines (the cradle needs a parallel "
    "port, /dev/parportN)";
constexpr std::string_view nothing_answered_text =
    "no answer: every byte read 0xFF (no pager in the cradle, or the cradle is not connected)";
constexpr std::string_view askew_text =
    "the pager answered only in part: its agent code reads FF FF (it may lie askew in the "
    "cradle)";
constexpr std::string_view blank_text = "a blank pager (agent code 00): any agent may program it";
constexpr std::string_view line_low_text =
    "no answer: the data line reads low with the bus free (the cable may be unplugged, or the "
    "port's inputs do not follow the cradle)";

constexpr std::string_view no_device =
    ": no such device (a cradle is /dev/parportN, sim:FILE or empty; see qtprog probe --help)";
constexpr std::string_view no_pager_file =
    ": the simulated cradle holds no pager yet; the first read, verify or program makes one, a "
    "blank pager (check the name if you meant a pager kept already)";

// The usblp driver's nodes are /dev/usb/lpN.
bool usb_printer(const std::string& device) {
    // Judged by the path alone, so the device need not exist: "/dev/usb/lp0" matches, "/dev/lp0"
    // does not.
    return fs::path(device).parent_path().filename() == "usb" &&
           fs::path(device).filename().string().starts_with("lp");
}

std::vector<std::string> nodes(const fs::path& dir, std::string_view prefix) {
    std::vector<std::string> found;
    std::error_code ec;
    // With ec given, a folder that cannot be opened yields an empty range instead of an exception,
    // so a missing one means no nodes.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().filename().string().starts_with(prefix))
            found.push_back(entry.path().string());
    // Directory order is unspecified. The sort is by text, which puts parport10 before parport2.
    std::sort(found.begin(), found.end());
    return found;
}

// Each port is opened and claimed as the program would, and at once let go. What stands in
// the way is trouble, on err; a port that can be used is a finding.
void list_ports(Shell& shell) {
    const auto ports = nodes(shell.dev, "parport");
    if (ports.empty()) shell.err << no_ports << "\n";
    for (const auto& port : ports) {
        // opened lives for one turn of the loop, so a port is released before the next is tried
        // and before the cradle itself is opened.
        auto opened = PpdevPort::open(port);
        if (const auto* error = std::get_if<PpdevPort::Error>(&opened))
            shell.err << error->line << "\n";
        else
            shell.out << port << ": this user may open and claim it\n";
    }
    for (const auto& printer : nodes(shell.dev / "usb", "lp"))
        shell.err << printer << usb_printer_cannot << "\n";
}

// The USB adapters and GPIO chips there are, each opened as the cradle would open it.
void list_adapters(Shell& shell) {
    auto adapters = list_ftdi();
    if (const auto* why = std::get_if<std::string>(&adapters)) {
        shell.err << "USB: " << *why << "\n";
        return;
    }
    const auto& found = std::get<std::vector<FtdiFound>>(adapters);
    if (found.empty()) shell.err << "no FTDI adapter attached\n";
    for (const FtdiFound& one : found) {
        if (one.refused)
            shell.err << "ftdi " << one.where << ": " << *one.refused << "\n";
        else
            shell.out << "ftdi " << one.where << " (" << shown_text(one.chip) << "): this user may open it\n";
    }
}

void list_gpio(Shell& shell) {
    const auto chips = list_gpio_chips(shell.dev.string());
    if (chips.empty()) shell.err << "no GPIO chip: none of " << (shell.dev / "gpiochip*").string() << " is there\n";
    for (const GpioFound& one : chips) {
        if (one.refused)
            shell.err << *one.refused << "\n";
        else
            shell.out << one.path << " (" << shown_text(one.chip) << "): this user may open it\n";
    }
}

// Prints the line and hands the status back, so that a caller can report and return in one
// statement.
Status say(std::ostream& to, std::string_view line, Status status) {
    to << line << "\n";
    return status;
}

std::string hex(std::uint8_t byte) { return format("%02X", unsigned{byte}); }

// The read as the programming and the pager read judge it.
Status report_answer(Shell& shell, const PassEnd& end,
                     const std::array<std::uint8_t, pager_bytes>& got) {
    const ConstPagerBytes bytes(got.data(), pager_bytes);
    const std::uint8_t code = got[pager_agent_code];
    // The order of these tests matters: a port fault comes first, then a pass that was not
    // complete, then an unread agent code. Only after them is the code byte taken as the pager's
    // own.
    if (end.port_fault) return say(shell.err, "port: " + *end.port_fault, trouble);
    if (heard(end, bytes) != Outcome::complete)
        return say(shell.out, end.line_free ? nothing_answered_text : line_low_text, no_answer);
    if (agent_code_unread(bytes)) return say(shell.out, askew_text, no_answer);
    // Answered before the agent file is loaded, so recognising a blank pager does not depend on
    // that file.
    if (code == 0) return say(shell.out, blank_text, answered);
    std::array<std::uint8_t, 128> agent_file{};
    // A missing agent file is no failure here: the pager did answer, so its code is shown without
    // a comparison and the status stays answered.
    if (auto why = load_agent_file(agent_file)) {
        shell.out << "a pager locked to agent code " << hex(code)
                  << " (no agent of this folder to compare with: " << *why << ")\n";
    } else if (code == agent_file[pw::password2]) {
        shell.out << "a pager locked to this folder's agent (agent code " << hex(code) << ")\n";
    } else {
        shell.out << "a pager locked to another agent (agent code " << hex(code)
                  << "; this folder's agent is " << hex(agent_file[pw::password2])
                  << "): this agent can neither read nor program it\n";
    }
    return answered;
}

}  // namespace

int probe_command(const Args& args, Shell& shell) {
    const auto parsed = parse_subcommand(args, shell, name);
    if (const int* answered = std::get_if<int>(&parsed)) return *answered;
    const Options& o = std::get<Options>(parsed);
    if (!o.files.empty())
        return usage_error(shell, name, "unknown argument " + in_quotes(o.files[0]));
    const std::string& device = o.cradle;

    // A name that no prefix of the back-end table takes is a device's path.
    const CradleBackend* row = backend_for(shell.backends, device);
    const bool path = row != nullptr && row->prefix.empty();
    // The machine's ports, and the modules that make them, matter to a parallel port only.
    const bool parport = path && fs::path(device).filename().string().starts_with("parport");
    if (parport) list_ports(shell);
    if (row != nullptr && row->open == open_ftdi_cradle) list_adapters(shell);
    if (row != nullptr && row->open == open_gpio_cradle) list_gpio(shell);
    if (usb_printer(device))
        return say(shell.err, shown_text(device) + std::string(usb_printer_cannot), trouble);
    std::error_code ec;
    if (path && !parport && !fs::exists(device, ec))
        return say(shell.err, "cradle " + shown_text(device) + std::string(no_device), trouble);
    auto cradle =
        open_cradle({.table = shell.backends, .device = device, .wiring = o.wiring}, shell.clock);
    if (const auto* error = std::get_if<std::string>(&cradle))
        return say(shell.err, "cradle: " + *error, trouble);
    shell.out << "cradle " << shown_text(device) << ": opened; one read pass\n";
    // A simulated pager that has no file yet reads as a blank one: a mistyped name would too.
    const std::string file = device.starts_with(sim_prefix) ? device.substr(sim_prefix.size()) : "";
    if (!file.empty() && !fs::exists(file, ec))
        return say(shell.out, "no pager file " + shown_text(file) + std::string(no_pager_file),
                   no_answer);
    return probe_cradle(*std::get<std::unique_ptr<Cradle>>(cradle), shell);
}

int probe_cradle(Cradle& cradle, Shell& shell) {
    std::array<std::uint8_t, pager_bytes> got{};
    cradle.take_bases();
    const PassEnd end = read_pass(cradle, PagerBytes(got.data(), pager_bytes));
    return report_answer(shell, end, got);
}

}  // namespace qt
