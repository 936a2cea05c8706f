// SPDX-License-Identifier: GPL-3.0-or-later
// qtprog: the agent's pager programmer.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/capcode_list_file.h"
#include "app/cradle.h"
#include "app/options.h"
#include "app/pool_batch.h"
#include "app/program.h"
#include "app/shell.h"
#include "core/agent_file.h"
#include "files/records.h"
#include "platform/linux_clock.h"
#include "platform/program_end.h"
#include "platform/terminal/terminal.h"

namespace {

// Chooses between a subcommand, the help or version text, and the screen program. A first word
// that names a subcommand is handed the remaining arguments; otherwise the words are parsed as
// options and run() takes over. It loads the agent file, reads any capcode list and opens the
// cradle before the terminal is taken, so that their errors come out as plain lines on standard
// error.
int fail(const std::string& line) {
    std::cerr << "qtprog: " << line << "\n";
    return 1;
}

int run(const qt::Options& options, const std::vector<std::string>& command_line) {
    using namespace qt;
    State st(options.default_pin);
    if (auto error = load_agent_file(st.old_13)) return fail(*error);
    std::vector<ListRow> list;
    if (!options.capcodes.empty()) {
        auto rows = load_capcode_list(options.capcodes);
        if (const auto* error = std::get_if<std::string>(&rows)) {
            (void)fail(*error);
            return 2;  // as a usage error: no screen has started
        }
        list = std::get<std::vector<ListRow>>(std::move(rows));
    }

    if (auto conflict = pool_conflict(options)) {
        std::cerr << "qtprog: " << *conflict << "\n" << try_help();
        return 2;
    }
    // The pool is there before the screen starts, or the program does not start; its faults
    // later are kept for the end, when the terminal is the shell's again.
    FileRecords records;
    std::mutex said_mutex;
    std::string said;
    std::optional<PoolBatch> pool;
    if (options.pool_named) {
        auto opened = open_pool(options.pool, records, [&](const std::string& line) {
            const std::lock_guard lock(said_mutex);
            said = line;
        });
        if (const auto* why = std::get_if<std::string>(&opened)) {
            (void)fail(*why);
            return 2;
        }
        pool = std::get<PoolBatch>(std::move(opened));
        list = std::move(pool->list);
    }

    LinuxClock clock;
    auto opened = open_cradle({.table = cradle_backends(),
                               .device = options.cradle,
                               .named = options.cradle_named,
                               .phases = {.unit_us = options.link_delay_us},
                               .log_path = options.port_log,
                               .log_heading = port_log_heading(command_line, std::time(nullptr)),
                               .wiring = options.wiring},
                              clock);
    if (const auto* error = std::get_if<std::string>(&opened)) return fail(*error);
    Cradle& cradle = *std::get<std::unique_ptr<Cradle>>(opened);
    if (auto why = Terminal::unusable()) return fail(*why);

    int status = 1;
    {
        Terminal terminal;
        Console console(0x07);
        console.set_presenter(&terminal.presenter());
        Keyboard keyboard(terminal.keys(), console);
        Platform pf{console, keyboard, clock, terminal.speaker(), cradle};
        Records* kept = options.records ? &records : nullptr;
        BatchStore* store = options.records ? &records : nullptr;
        if (pool) store = pool->store.get();
        Batch batch(std::move(list), options.allow_duplicates, store, options.station);
        System sys{.st = st,
                   .pf = pf,
                   .records = kept,
                   .batch = &batch,
                   .batch_line = options.batch_line,
                   .cradle = options.cradle,
                   .run_files = cradle_files(options.cradle, options.port_log)};
        status = run_program(sys);
    }
    if (!said.empty()) std::cerr << "qtprog: the last fault of the pool: " << said << "\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qt;
    // A write past the file size limit then fails, and is reported, instead of killing the
    // program with the terminal left raw.
    (void)std::signal(SIGXFSZ, SIG_IGN);
    const Args args(argv + 1, argv + argc);
    if (!args.empty()) {
        if (auto command = find_subcommand(args.front())) {
            // A reader of stdout gone (| head -1) is a failed write the command reports, and
            // never ends a batch between a pager's line and its image file's rewrite.
            (void)std::signal(SIGPIPE, SIG_IGN);
            LinuxClock clock;
            Shell shell{std::cout, std::cerr, clock};
            return (*command)(Args(args.begin() + 1, args.end()), shell);
        }
    }
    const ParseResult parsed = parse_options(args);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "qtprog: " << *error << "\n" << try_help();
        return 2;  // as the subcommands: no screen has started
    }
    if (const auto* info = std::get_if<Info>(&parsed)) {
        std::cout << (*info == Info::help ? usage_text() : "qtprog " QTPROG_VERSION "\n");
        return 0;
    }
    // Unwinding puts the terminal back before the message goes out.
    try {
        return run(std::get<Options>(parsed), std::vector<std::string>(argv, argv + argc));
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
