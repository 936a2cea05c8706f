// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/picture.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

namespace qt::test {

namespace {

// The few CP437 glyphs the pictures use, as their UTF-8 look-alikes.
struct Glyph {
    std::uint8_t cp437;
    const char* utf8;
};
constexpr std::array<Glyph, 10> glyphs = {{
    {0xC4, "─"},
    {0xB3, "│"},
    {0xDA, "┌"},
    {0xBF, "┐"},
    {0xC0, "└"},
    {0xD9, "┘"},
    {0x1E, "▲"},
    {0x1F, "▼"},
    {0x11, "◄"},
    {0x10, "►"},
}};

// ASCII bytes pass through and each listed glyph shrinks to one byte, so the length of the result
// is the number of screen cells: "│A" goes in as 4 bytes and comes out as 2, 0xB3 and 0x41.
std::string to_cp437(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        bool found = false;
        for (const Glyph& g : glyphs) {
            const std::string_view s = g.utf8;
            // compare stops at the end of the string, so a sequence cut short matches no glyph and
            // ends in the throw below.
            if (utf8.compare(i, s.size(), s) == 0) {
                out += static_cast<char>(g.cp437);
                i += s.size();
                found = true;
                break;
            }
        }
        if (!found) throw std::runtime_error("picture: a character without a CP437 glyph: " + utf8);
    }
    return out;
}

std::string between_bars(const std::string& line) {
    if (line.size() < 2 || line.front() != '|' || line.back() != '|')
        throw std::runtime_error("picture: a row not between two '|': " + line);
    // Only the outer bars go: a '|' within the row stays, and "||" gives an empty row.
    return line.substr(1, line.size() - 2);
}

}  // namespace

Picture load_picture(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    Picture picture;
    // '~' is in the legend from the start, as the -1 that picture_differences passes over.
    std::map<char, int> legend{{'~', -1}};
    std::vector<std::string> attr_rows;
    std::string section, line;
    while (std::getline(in, line)) {
        // Tested before the section is looked at, so neither '#' nor '[' can serve as a legend
        // key. Rows may hold both, since they begin with '|'.
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            section = line;
        } else if (section == "[legend]") {
            // Two hex digits are read from index 2: "a 1F" gives key 'a' the value 31. A second
            // line for the same key replaces the first.
            legend[line[0]] = std::stoi(line.substr(2, 2), nullptr, 16);
        } else if (section == "[characters]") {
            picture.chars.push_back(to_cp437(between_bars(line)));
        } else if (section == "[attributes]") {
            attr_rows.push_back(between_bars(line));
        }
    }
    // Keys are looked up only after the whole file has been read, so the legend may also stand
    // below the attribute rows.
    for (const std::string& row : attr_rows) {
        std::vector<int> attrs;
        for (char key : row) {
            auto it = legend.find(key);
            if (it == legend.end())
                throw std::runtime_error("picture: no legend for key " + std::string(1, key));
            attrs.push_back(it->second);
        }
        picture.attrs.push_back(attrs);
    }
    if (picture.chars.size() != picture.attrs.size())
        throw std::runtime_error("picture: character and attribute rows differ in number");
    // Together with the row count check, this lets picture_differences use one pair of indexes for
    // both chars and attrs.
    for (std::size_t r = 0; r < picture.chars.size(); ++r)
        if (picture.chars[r].size() != picture.attrs[r].size())
            throw std::runtime_error("picture: row " + std::to_string(r + 1) + " differs in width");
    return picture;
}

std::string picture_differences(const Console& con, const Picture& picture, int col, int row) {
    std::string out;
    char line[96];
    for (std::size_t r = 0; r < picture.chars.size(); ++r) {
        for (std::size_t c = 0; c < picture.chars[r].size(); ++c) {
            const int x = col + static_cast<int>(c);
            const int y = row + static_cast<int>(r);
            const Cell& cell = con.cell(x, y);
            // A plain char may be signed, and 0xC4 would then be -60 instead of 196.
            const auto want_ch = static_cast<unsigned char>(picture.chars[r][c]);
            const int want_attr = picture.attrs[r][c];
            // Character and attribute are excused separately, so a cell with '~' in one section is
            // still checked for the other.
            const bool ch_ok = want_ch == '~' || cell.ch == want_ch;
            const bool attr_ok = want_attr < 0 || cell.attr == want_attr;
            if (ch_ok && attr_ok) continue;
            (void)std::snprintf(
                line, sizeof line, "col %d row %d: 0x%02X in 0x%02X, expected 0x%02X in 0x%02X\n",
                x, y, cell.ch, cell.attr, want_ch, static_cast<unsigned>(want_attr & 0xFF));
            // In this line an attribute that is not compared shows as 0xFF (-1 masked) and such a
            // character as 0x7E, the '~' itself.
            out += line;
        }
    }
    return out;
}

}  // namespace qt::test
