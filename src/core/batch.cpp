// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/batch.h"

#include <algorithm>

namespace qt {

// Hands out capcodes to programmings that may run side by side, and keeps count of how they end.
// Each programming calls take, which claims a list row or a place in the stepped sequence, and
// later done, which frees the claim and records the result. A claim whose programming did not
// complete becomes available again. The public methods that touch this changing state lock the
// mutex, while first_free, next_step and set_step expect their caller to hold it. Claimed rows are
// tracked by address, so the list must not change after construction.
Batch::Batch(std::vector<ListRow> list, bool allow_duplicates, Records* records)
    : list_(std::move(list)), allow_duplicates_(allow_duplicates), records_(records) {}

bool Batch::list_sets_capcode2() const {
    return std::any_of(list_.begin(), list_.end(),
                       [](const ListRow& row) { return row.capcode2.has_value(); });
}

void Batch::step(Stepping stepping, const State& first) {
    const std::lock_guard lock(mutex_);
    stepping_ = stepping;
    first_ = first;
}

// The lowest returned place goes out before a new one. With places 0, 1 and 2 taken and 1
// returned, the next is 1 and then 3.
std::uint64_t Batch::next_step() const {
    return steps_returned_.empty() ? steps_taken_ : *steps_returned_.begin();
}

// Capcode 1 counts on in 21 bits; capcode 2 runs through its group of eight, as the screen's
// stepping does, from where m1 stood.
void Batch::set_step(State& st, std::uint64_t k) const {
    constexpr std::uint64_t wrap = 1u << 21;
    if (stepping_.capcode1)
        capcode_set(st.old_12, 1,
                    static_cast<std::uint32_t>((capcode_get(first_.old_12, 1) + k) % wrap));
    if (stepping_.capcode2) {
        const std::uint64_t m = static_cast<std::uint64_t>(first_.m1);
        // The group's base, with wrap * 8 added so that the unsigned subtraction cannot drop below
        // zero. From capcode 1003 with m1 at 3 the base is 1000 modulo wrap; k = 6 gives m1 = 1
        // and capcode 1001.
        const std::uint64_t group = capcode_get(first_.old_12, 2) + wrap * 8 - m;
        st.m1 = static_cast<std::int16_t>((m + k) % 8);
        capcode_set(st.old_12, 2,
                    static_cast<std::uint32_t>((group + static_cast<std::uint64_t>(st.m1)) % wrap));
    }
}

void Batch::next_capcodes(State& st) const {
    const std::lock_guard lock(mutex_);
    set_step(st, next_step());
}

std::optional<BatchTake> Batch::first_free(const State& st) const {
    if (!has_list()) {
        if (!stepping_.capcode1 && !stepping_.capcode2)
            return BatchTake{capcode_get(st.old_12, 1), nullptr};
        // Steps a copy, so that looking ahead through next leaves the caller's image alone.
        State next = st;
        const std::uint64_t k = next_step();
        set_step(next, k);
        return BatchTake{capcode_get(next.old_12, 1), nullptr, k};
    }
    const ProgrammedIndex* log = records_ != nullptr ? &records_->programmed() : nullptr;
    for (const ListRow& row : list_) {
        // done_here_ also covers a run without a log, where nothing else remembers the finished
        // capcodes.
        const bool programmed = done_here_.contains(row.capcode1) ||
                                (log != nullptr && log->find(row.capcode1) != nullptr);
        if (!programmed && !in_hand_.contains(&row)) return BatchTake{row.capcode1, &row};
    }
    return std::nullopt;
}

// Finding and claiming happen under one lock, so two cradles cannot get the same row or step.
std::optional<BatchTake> Batch::take(State& st) {
    const std::lock_guard lock(mutex_);
    auto taken = first_free(st);
    if (taken && taken->row == nullptr && (stepping_.capcode1 || stepping_.capcode2)) {
        set_step(st, taken->step);
        // Erase finds nothing when the step is a new one; only then does the counter move on.
        if (!steps_returned_.erase(taken->step)) ++steps_taken_;
    }
    if (!taken || taken->row == nullptr) return taken;
    capcode_set(st.old_12, 1, taken->row->capcode1);
    // A row without a capcode 2 leaves the one in the image.
    if (taken->row->capcode2) capcode_set(st.old_12, 2, *taken->row->capcode2);
    in_hand_.insert(taken->row);
    return taken;
}

std::optional<Programmed> Batch::earlier(const State& st, std::uint32_t capcode1) {
    if (allow_duplicates_ || !one_capcode_each(st)) return std::nullopt;
    const std::lock_guard lock(mutex_);
    if (records_ != nullptr) {
        // The log is asked first because its entry carries the time and backup that done_here_
        // lacks.
        if (const Programmed* found = records_->programmed().find(capcode1)) return *found;
    }
    if (done_here_.contains(capcode1)) return Programmed{};
    return std::nullopt;
}

void Batch::done(const BatchTake& taken, Outcome outcome, bool written, std::time_t when) {
    const std::lock_guard lock(mutex_);
    // A failed row is now free and not in done_here_, so the next take can offer it again.
    in_hand_.erase(taken.row);
    if (outcome != Outcome::complete && (stepping_.capcode1 || stepping_.capcode2))
        steps_returned_.insert(taken.step);
    if (outcome == Outcome::complete) {
        done_here_.insert(taken.capcode1);
        ++tally_.programmed;
    } else if (written) {
        ++tally_.failed;
    } else {
        ++tally_.refused;
    }
    last_ = BatchResult{taken.capcode1, outcome, when};
}

BatchTally Batch::tally() const {
    const std::lock_guard lock(mutex_);
    return tally_;
}

std::optional<BatchResult> Batch::last() const {
    const std::lock_guard lock(mutex_);
    return last_;
}

std::optional<BatchTake> Batch::next(const State& st) const {
    const std::lock_guard lock(mutex_);
    return first_free(st);
}

}  // namespace qt
