// SPDX-License-Identifier: GPL-3.0-or-later
// Every sequence that xterm, tmux and the Linux console send for the PC's keys, as their
// terminfo entries list them and as xterm encodes modifiers, typed on a pty: each is one key
// with the PC's code, whichever of the three terminal types ncurses was started for.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "unit/pty_terminal.h"

namespace qt {
namespace {

using test::PtyTerminal;

struct Pc {
    std::uint16_t code, shift, ctrl, alt;
};

// The PC's codes of the keys with modifiers (the BIOS gives ALT before CTRL before SHIFT).
const std::map<std::string, Pc>& pc_keys() {
    static const std::map<std::string, Pc> keys = {
        {"F1", {0x3B00, 0x5400, 0x5E00, 0x6800}},  {"F2", {0x3C00, 0x5500, 0x5F00, 0x6900}},
        {"F3", {0x3D00, 0x5600, 0x6000, 0x6A00}},  {"F4", {0x3E00, 0x5700, 0x6100, 0x6B00}},
        {"F5", {0x3F00, 0x5800, 0x6200, 0x6C00}},  {"F6", {0x4000, 0x5900, 0x6300, 0x6D00}},
        {"F7", {0x4100, 0x5A00, 0x6400, 0x6E00}},  {"F8", {0x4200, 0x5B00, 0x6500, 0x6F00}},
        {"F9", {0x4300, 0x5C00, 0x6600, 0x7000}},  {"F10", {0x4400, 0x5D00, 0x6700, 0x7100}},
        {"F11", {0x8500, 0x8700, 0x8900, 0x8B00}}, {"F12", {0x8600, 0x8800, 0x8A00, 0x8C00}},
        {"UP", {0x4800, 0x4800, 0x8D00, 0x9800}},  {"DN", {0x5000, 0x5000, 0x9100, 0xA000}},
        {"LFT", {0x4B00, 0x4B00, 0x7300, 0x9B00}}, {"RIT", {0x4D00, 0x4D00, 0x7400, 0x9D00}},
        {"HOM", {0x4700, 0x4700, 0x7700, 0x9700}}, {"END", {0x4F00, 0x4F00, 0x7500, 0x9F00}},
        {"PRV", {0x4900, 0x4900, 0x8400, 0x9900}}, {"NXT", {0x5100, 0x5100, 0x7600, 0xA100}},
        {"IC", {0x5200, 0x5200, 0x9200, 0xA200}},  {"DC", {0x5300, 0x5300, 0x9300, 0xA300}},
    };
    return keys;
}

// xterm's modifier parameter m: m - 1 holds SHIFT 1, ALT 2, CTRL 4.
std::uint16_t with_modifier(const Pc& pc, int m) {
    const int bits = m - 1;
    if ((bits & 2) != 0) return pc.alt;
    if ((bits & 4) != 0) return pc.ctrl;
    return (bits & 1) != 0 ? pc.shift : pc.code;
}

// The PC key of a terminfo key capability, or nothing for one that is no PC key.
std::optional<std::uint16_t> pc_of_capability(const std::string& term, const std::string& cap) {
    static const std::map<std::string, std::uint16_t> plain = {
        {"kcuu1", 0x4800},
        {"kcud1", 0x5000},
        {"kcub1", 0x4B00},
        {"kcuf1", 0x4D00},
        {"khome", 0x4700},
        {"kend", 0x4F00},
        {"kpp", 0x4900},
        {"knp", 0x5100},
        {"kich1", 0x5200},
        {"kdch1", 0x5300},
        {"kri", 0x4800},
        {"kind", 0x5000},
        {"kbs", 0x0E08},
        {"kcbt", 0x0F00},
        {"kcbt2", 0x0F00},
        {"kent", 0x1C0D},
        {"kbeg", 0x4C00},
        {"kp5", 0x4C00},
        // The keypad in transmit mode is the PC keypad with Num Lock on.
        {"ka1", 0x4737},
        {"ka2", 0x4838},
        {"ka3", 0x4939},
        {"kb1", 0x4B34},
        {"kb2", 0x4C35},
        {"kb3", 0x4D36},
        {"kc1", 0x4F31},
        {"kc2", 0x5032},
        {"kc3", 0x5133},
        {"kpZRO", 0x5230},
        {"kpDOT", 0x532E},
        {"kpADD", 0x4E2B},
        {"kpSUB", 0x4A2D},
        {"kpMUL", 0x372A},
        {"kpDIV", 0x352F},
        {"kpCMA", 0xFFFF},
    };
    if (term == "linux" && cap == "kb2") return 0x4C00;  // its keypad 5 with Num Lock off
    if (auto it = plain.find(cap); it != plain.end()) return it->second;
    if (cap.size() > 2 && cap[0] == 'k' && cap[1] == 'f') {
        const int n = std::stoi(cap.substr(2));
        auto f = [](int i) { return pc_keys().at("F" + std::to_string(i)); };
        // The Linux console's F13..F20 are its SHIFT+F3..F10.
        if (term == "linux") return n <= 12 ? f(n).code : f(n - 10).shift;
        if (n <= 12) return f(n).code;
        if (n <= 24) return f(n - 12).shift;
        if (n <= 48) return f((n - 25) % 12 + 1).ctrl;  // CTRL, CTRL+SHIFT
        return f((n - 49) % 12 + 1).alt;                // ALT, ALT+SHIFT
    }
    // kUP, kUP3 .. kUP7 and the like: SHIFT, then xterm's modifier parameter.
    for (const auto& [name, pc] : pc_keys()) {
        if (cap.rfind("k" + name, 0) != 0 || name[0] == 'F') continue;
        const std::string rest = cap.substr(1 + name.size());
        if (rest.empty()) return pc.shift;
        if (rest.size() == 1 && rest[0] >= '3' && rest[0] <= '8')
            return with_modifier(pc, rest[0] - '0');
    }
    return std::nullopt;
}

// infocmp's escapes: \E, ^X, \\, \^, \, and the like.
std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '^' && i + 1 < s.size()) {
            out += s[i + 1] == '?' ? '\x7f' : static_cast<char>(s[i + 1] & 0x1F);
            ++i;
        } else if (s[i] == '\\' && i + 1 < s.size()) {
            const char c = s[++i];
            out += c == 'E' ? '\x1b' : c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

struct Sequence {
    std::string origin;
    std::string bytes;
    std::uint16_t pc;
};

std::vector<Sequence> terminfo_keys(const std::string& term) {
    std::vector<Sequence> out;
    const std::string command = "infocmp -1 -x " + term;
    // NOLINTNEXTLINE(cert-env33-c): the terminal descriptions are what the test checks against
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        std::string entry(line);
        const auto start = entry.find_first_not_of(" \t");
        const auto eq = entry.find('=');
        if (start == std::string::npos || eq == std::string::npos || entry[start] != 'k') continue;
        const std::string cap = entry.substr(start, eq - start);
        const std::string value = entry.substr(eq + 1, entry.rfind(',') - eq - 1);
        if (cap == "kmous" || cap == "kspd") continue;  // the mouse and the suspend character
        const auto pc = pc_of_capability(term, cap);
        EXPECT_TRUE(pc.has_value()) << term << " " << cap << ": no PC key known for it";
        std::string origin = term;
        origin += ' ';
        origin += cap;
        if (pc) out.push_back({std::move(origin), unescape(value), *pc});
    }
    return out;
}

// xterm's encoding of every modifier: ESC [ 1 ; m P for F1, ESC [ 15 ; m ~ for F5 ...
std::vector<Sequence> xterm_modified_keys() {
    const std::pair<std::string, std::string> forms[] = {
        {"F1", "1;%P"},   {"F2", "1;%Q"},   {"F3", "1;%R"},  {"F4", "1;%S"},  {"F5", "15;%~"},
        {"F6", "17;%~"},  {"F7", "18;%~"},  {"F8", "19;%~"}, {"F9", "20;%~"}, {"F10", "21;%~"},
        {"F11", "23;%~"}, {"F12", "24;%~"}, {"UP", "1;%A"},  {"DN", "1;%B"},  {"RIT", "1;%C"},
        {"LFT", "1;%D"},  {"HOM", "1;%H"},  {"END", "1;%F"}, {"IC", "2;%~"},  {"DC", "3;%~"},
        {"PRV", "5;%~"},  {"NXT", "6;%~"},
    };
    std::vector<Sequence> out;
    for (const auto& [name, form] : forms)
        for (int m = 2; m <= 8; ++m) {
            std::string bytes = "\x1b[" + form;
            bytes.replace(bytes.find('%'), 1, std::to_string(m));
            out.push_back({"xterm " + name + " m=" + std::to_string(m), bytes,
                           with_modifier(pc_keys().at(name), m)});
        }
    // Out of keypad transmit mode, and the keypad keys terminfo does not name.
    const Sequence more[] = {
        {"xterm Up", "\x1b[A", 0x4800},       {"xterm Down", "\x1b[B", 0x5000},
        {"xterm Right", "\x1b[C", 0x4D00},    {"xterm Left", "\x1b[D", 0x4B00},
        {"xterm Home", "\x1b[H", 0x4700},     {"xterm End", "\x1b[F", 0x4F00},
        {"xterm keypad 5", "\x1b[E", 0x4C00}, {"keypad 0", "\x1bOp", 0x5230},
        {"keypad 2", "\x1bOr", 0x5032},       {"keypad 4", "\x1bOt", 0x4B34},
        {"keypad 6", "\x1bOv", 0x4D36},       {"keypad 8", "\x1bOx", 0x4838},
        {"keypad *", "\x1bOj", 0x372A},       {"keypad +", "\x1bOk", 0x4E2B},
        {"keypad -", "\x1bOm", 0x4A2D},       {"keypad .", "\x1bOn", 0x532E},
        {"keypad /", "\x1bOo", 0x352F},       {"keypad ENTER", "\x1bOM", 0x1C0D},
        {"keypad =", "\x1bOX", 0xFFFF},
    };
    out.insert(out.end(), std::begin(more), std::end(more));
    return out;
}

class KeySequences : public PtyTerminal, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeySequences, EachIsOneKeyWithItsPcCode) {
    std::vector<Sequence> all = xterm_modified_keys();
    for (const char* term : {"xterm-256color", "tmux-256color", "linux"}) {
        const std::vector<Sequence> listed = terminfo_keys(term);
        EXPECT_GT(listed.size(), 20u) << "infocmp lists too few keys for " << term;
        all.insert(all.end(), listed.begin(), listed.end());
    }
    start(80, 25, GetParam());
    for (const Sequence& s : all) {
        type(s.bytes);
        const std::uint16_t got = keys_->next();
        EXPECT_EQ(got, s.pc) << s.origin << ": wanted 0x" << std::hex << s.pc << ", got 0x" << got;
        while (keys_->waiting())
            ADD_FAILURE() << s.origin << ": a second key 0x" << std::hex << keys_->next();
    }
}

INSTANTIATE_TEST_SUITE_P(StartedAs, KeySequences,
                         ::testing::Values("xterm-256color", "tmux-256color", "linux"));

}  // namespace
}  // namespace qt
