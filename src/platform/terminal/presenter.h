// Shows the console model on the current curses screen, sending only the cells that changed.
#pragma once

#include <array>

#include "platform/console.h"
#include "platform/terminal/colours.h"

namespace qt {

class CursesPresenter final : public Presenter {
public:
    static constexpr int min_cols = 80;
    static constexpr int min_rows = 24;  // row 25 is left out on a 24-row terminal

    explicit CursesPresenter(ColourDepth depth);

    void show(const Console& console) override;
    // The terminal changed size or lost its content: show everything again.
    void redraw();
    bool too_small() const;

private:
    void paint(const Console& console);
    void show_size_notice();

    std::array<CellStyle, 256> styles_{};
    std::array<Cell, std::size_t{Console::cols} * Console::rows> shown_{};
    bool stale_ = true;  // shown_ does not match the terminal
    bool notice_shown_ = false;
    unsigned bells_seen_ = 0;
    const Console* last_ = nullptr;
};

}  // namespace qt
