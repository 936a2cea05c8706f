// qtprog: the agent's pager programmer.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/cradle.h"
#include "app/options.h"
#include "app/program.h"
#include "core/agent_file.h"
#include "platform/linux_clock.h"
#include "platform/program_end.h"
#include "platform/terminal/terminal.h"

namespace {

int fail(const std::string& line) {
    std::cerr << "qtprog: " << line << "\n";
    return 1;
}

int run(const qt::Options& options) {
    using namespace qt;
    State st(options.default_pin);
    if (auto error = load_agent_file(st.old_13)) return fail(*error);

    LinuxClock clock;
    auto cradle = open_cradle(options.cradle, options.cradle_named, options.link_delay_us,
                              options.port_log, clock);
    if (const auto* error = std::get_if<std::string>(&cradle)) return fail(*error);
    Port& port = *std::get<std::unique_ptr<Port>>(cradle);
    if (auto why = Terminal::unusable()) return fail(*why);

    int status = 1;
    {
        Terminal terminal;
        Console console(0x07);
        console.set_presenter(&terminal.presenter());
        Keyboard keyboard(terminal.keys(), console);
        Platform pf{console, keyboard, clock, terminal.speaker(), port};
        System sys{st, pf, options.link_delay_us};
        status = run_program(sys);
    }
    if (auto line = unreached(port)) fail(*line);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qt;
    const ParseResult parsed = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "qtprog: " << *error << "\n" << usage_text;
        return 1;
    }
    if (const auto* info = std::get_if<Info>(&parsed)) {
        std::cout << (*info == Info::help ? std::string(usage_text)
                                          : "qtprog " QTPROG_VERSION "\n");
        return 0;
    }
    // Unwinding puts the terminal back before the message goes out.
    try {
        return run(std::get<Options>(parsed));
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
