// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/capcode_list_file.h"

#include "core/shown_text.h"
#include "platform/whole_file.h"

namespace qt {

namespace {
constexpr std::size_t list_limit = std::size_t{16} << 20;  // far more than a list of pagers
}  // namespace

std::variant<std::vector<ListRow>, std::string> load_capcode_list(const std::string& file) {
    const std::string name = shown_text(file);
    // The limit caps how many bytes come back, so a list that fills it may have been cut off. The
    // size check below refuses such a buffer before a truncated row can be parsed.
    const auto read = read_regular_file(file, list_limit);
    if (const int* fault = std::get_if<int>(&read)) return name + ": " + read_fault_text(*fault);
    const auto& bytes = std::get<std::vector<std::uint8_t>>(read);
    if (bytes.size() > list_limit - 1) return name + ": more than 16 MiB: no capcode list";
    auto parsed = parse_capcode_list(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // A line number above 0 goes between the name and the text, as in "list.txt:3: what"; 0 gives
    // "list.txt: what".
    if (const auto* error = std::get_if<ListError>(&parsed))
        return name + (error->line > 0 ? ":" + std::to_string(error->line) : "") + ": " +
               error->what;
    return std::get<std::vector<ListRow>>(std::move(parsed));
}

}  // namespace qt
