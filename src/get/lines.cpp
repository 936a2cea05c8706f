#include "get/lines.h"

namespace qt {

std::string padded(std::string_view text, std::size_t width, std::size_t indent) {
    std::string line(indent, ' ');
    line += text;
    if (line.size() < width) line.resize(width, ' ');
    return line;
}

std::string word_echo(std::uint32_t word) {
    return format("%8lx ", static_cast<unsigned long>(word));
}

void write_at(Console& con, int col, int row, std::string_view text) {
    con.go_to(col, row);
    con.write(text);
}

void put_at(Console& con, int col, int row, std::string_view text) {
    con.go_to(col, row);
    con.put(text);
}

}  // namespace qt
