#include "core/batch.h"

#include <algorithm>

namespace qt {

Batch::Batch(std::vector<ListRow> list, bool allow_duplicates, Records* records)
    : list_(std::move(list)), allow_duplicates_(allow_duplicates), records_(records) {}

bool Batch::list_sets_capcode2() const {
    return std::any_of(list_.begin(), list_.end(),
                       [](const ListRow& row) { return row.capcode2.has_value(); });
}

std::optional<BatchTake> Batch::first_free(const State& st) const {
    if (!has_list()) return BatchTake{capcode_get(st.old_12, 1), nullptr};
    const ProgrammedIndex* log = records_ != nullptr ? &records_->programmed() : nullptr;
    for (const ListRow& row : list_) {
        const bool programmed = done_here_.contains(row.capcode1) ||
                                (log != nullptr && log->find(row.capcode1) != nullptr);
        if (!programmed && !in_hand_.contains(&row)) return BatchTake{row.capcode1, &row};
    }
    return std::nullopt;
}

std::optional<BatchTake> Batch::take(State& st) {
    const std::lock_guard lock(mutex_);
    auto taken = first_free(st);
    if (!taken || taken->row == nullptr) return taken;
    capcode_set(st.old_12, 1, taken->row->capcode1);
    if (taken->row->capcode2) capcode_set(st.old_12, 2, *taken->row->capcode2);
    in_hand_.insert(taken->row);
    return taken;
}

std::optional<Programmed> Batch::earlier(const State& st, std::uint32_t capcode1) {
    if (allow_duplicates_ || !one_capcode_each(st)) return std::nullopt;
    const std::lock_guard lock(mutex_);
    if (records_ != nullptr) {
        if (const Programmed* found = records_->programmed().find(capcode1)) return *found;
    }
    if (done_here_.contains(capcode1)) return Programmed{};
    return std::nullopt;
}

void Batch::done(const BatchTake& taken, Outcome outcome, bool written, std::time_t when) {
    const std::lock_guard lock(mutex_);
    in_hand_.erase(taken.row);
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
