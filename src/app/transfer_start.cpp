// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/transfer_start.h"

#include <unistd.h>

#include <algorithm>
#include <ostream>

#include "app/agent_password.h"
#include "app/capcode_list_file.h"
#include "app/cradle.h"
#include "app/image_args.h"
#include "core/agent_file.h"
#include "platform/stop_signals.h"

namespace qt {

// Builds a TransferStart from the command line, or returns a status at the first step that fails.
// The order is arguments, cradles named twice, image file, capcode list, agent file, password, and
// the rigs last, so a refused password leaves the cradles unopened. Rigs opened before a later one
// fails are released with the local TransferStart that owns them. The caller then passes a rig to
// log_in, which copies the shared agent bytes and the image into that rig's own state.
std::variant<TransferStart, int> start_transfer(const Args& args, Shell& shell,
                                                std::string_view command) {
    auto parsed = parse_transfer_args(args, shell, command);
    if (const int* answered = std::get_if<int>(&parsed)) return *answered;
    TransferStart s;
    s.args = std::get<TransferArgs>(std::move(parsed));
    if (auto twice = same_cradle_twice(shell.backends, s.args.cradles))
        return usage_error(shell, command, *twice);
    const auto fail = [&](const std::string& line) {
        shell.err << "qtprog " << command << ": " << line << "\n";
        return trouble;
    };
    if (!s.args.file.empty()) {
        s.file = read_image_bytes(shell, command, s.args.file);
        if (!s.file) return trouble;
    }
    if (!s.args.capcodes.empty()) {
        auto rows = load_capcode_list(s.args.capcodes);
        if (const auto* error = std::get_if<std::string>(&rows)) return fail(*error);
        s.list = std::get<std::vector<ListRow>>(std::move(rows));
    }
    if (auto error = load_agent_file(s.old_13)) return fail(*error);
    // From the password prompt on, a stop signal ends the command with the terminal put back.
    stop_on_signals();
    if (auto error = check_agent_password(s.old_13, s.args.password_fd)) return fail(*error);
    // With no cradle named, devices holds just args.cradle, so it is never empty; CradleRig::open
    // is told through named which of the two cases it has.
    const bool named = !s.args.cradles.empty();
    const std::vector<std::string> devices =
        named ? s.args.cradles : std::vector<std::string>{s.args.cradle};
    for (const auto& device : devices) {
        auto rig = CradleRig::open(shell.backends, device, named,
                                   {.unit_us = s.args.link_delay_us}, s.args.wiring);
        if (auto* error = std::get_if<std::string>(&rig)) return fail(*error);
        s.rigs.push_back(std::move(std::get<std::unique_ptr<CradleRig>>(rig)));
    }
    return s;
}

// The order matters: the file is copied last and over the whole of old_12, so with a file the
// agent code byte set here gives way to the file's own. Without a file the agent's code stays.
void log_in(CradleRig& rig, const TransferStart& s, const std::optional<ImageFileBytes>& file) {
    State& st = rig.st();
    st.old_13 = s.old_13;
    st.old_12[field::agent_code.byte] = s.old_13[pw::password2];
    rig.cradle().take_bases();
    st.MUTL = 2;
    if (!file) return;
    // The file's bytes are laid out as old_12 first and tail directly after it, so tail's copy
    // starts at offset old_12.size().
    std::copy_n(file->begin(), st.old_12.size(), st.old_12.begin());
    std::copy_n(file->begin() + static_cast<std::ptrdiff_t>(st.old_12.size()), st.tail.size(),
                st.tail.begin());
}

bool progress_shown() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace qt
