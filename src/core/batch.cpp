// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/batch.h"

#include <algorithm>

#include "core/image.h"
#include "core/memory_store.h"
#include "platform/host_name.h"

namespace qt {

// Gives each programming the capcodes it writes, from a list, a stepped sequence or the image
// itself, and follows it to its end. take() picks a row or place and sets the working image,
// claim() asks the store to hold that capcode 1, and done() or lost() closes what take() opened.
// With stepping here, step() has to come first, since places count from its image. The sets of
// rows in hand, live claims and returned places are changed under mutex_, while claiming and
// finishing call the store outside it, so other cradles can go on.
Batch::Batch(std::vector<ListRow> list, bool allow_duplicates, BatchStore* store,
             std::string station)
    : list_(std::move(list)),
      allow_duplicates_(allow_duplicates),
      own_store_(store == nullptr ? std::make_unique<MemoryStore>() : nullptr),
      store_(store == nullptr ? own_store_.get() : store),
      station_(station.empty() ? host_name() : std::move(station)) {}

bool Batch::list_sets_capcode2() const {
    return std::any_of(list_.begin(), list_.end(),
                       [](const ListRow& row) { return row.capcode2.has_value(); });
}

// Ids count from 1, so id 3 is list_[2]; id 0, which stands for no row, gives null.
const ListRow* Batch::row(int id) const {
    return id >= 1 && id <= rows() ? &list_[static_cast<std::size_t>(id - 1)] : nullptr;
}

void Batch::step(Stepping stepping, const State& first) {
    const std::lock_guard lock(mutex_);
    stepping_ = stepping;
    first_ = first;
    first_set_ = true;
    // A run of one pager each keeps its group of eight: where it started is the store's.
    if (stepping.capcode2) {
        // With a group that started at 1000 and capcode 2 at 1003, m1 becomes 3, and group_of()
        // can get back to 1000. When the store knows no start, m1 stays as the image has it.
        const std::uint32_t c2 = capcode_get(first.old_12, 2);
        if (const auto start = store_->group_start(c2))
            first_.m1 = static_cast<std::int16_t>(c2 - *start);
    }
}

// Returned places go out before new ones, lowest first. After places 0 to 4 were taken and 2 came
// back, the answer is 2, then 5.
std::uint64_t Batch::next_step() const {
    return steps_returned_.empty() ? steps_taken_ : *steps_returned_.begin();
}

// Looks at the next place without using it up, and leaves st untouched when the capcodes run out.
bool Batch::next_capcodes(State& st) const {
    const std::lock_guard lock(mutex_);
    const Stepped next = step_capcodes(first_, stepping_, next_step());
    if (!next.in_range()) return false;
    set_capcodes(st, stepping_, next);
    return true;
}

void Batch::set_row(State& st, const ListRow& row) const {
    capcode_set(st.old_12, 1, row.capcode1);
    if (row.capcode2) {
        // st may still hold the capcode 2 of an earlier row, so a row without one gets it from the
        // image given to step(). If step() was not called, st keeps what it has.
        capcode_set(st.old_12, 2, *row.capcode2);
    } else if (first_set_) {
        capcode_set(st.old_12, 2, capcode_get(first_.old_12, 2));
    }
}

namespace {

BatchTake take_of(std::uint32_t capcode1, int row, std::uint64_t step = 0) {
    BatchTake taken;
    taken.capcode1 = capcode1;
    taken.row = row;
    taken.step = step;
    return taken;
}

}  // namespace

// Chooses without marking anything as taken, so next() can share it with take(), which does the
// marking. The caller holds mutex_.
std::optional<BatchTake> Batch::first_free(const State& st) const {
    if (!has_list()) {
        if (!stepping()) return take_of(capcode_get(st.old_12, 1), 0);
        const std::uint64_t k = next_step();
        return take_of(static_cast<std::uint32_t>(step_capcodes(first_, stepping_, k).capcode1),
                       0, k);
    }
    std::vector<std::uint32_t> capcodes;
    std::vector<int> ids;
    for (const ListRow& row : list_) {
        // A row taken but not yet claimed, or a capcode completed without a claim, is known only
        // here, so the store cannot leave it out.
        if (rows_in_hand_.contains(row.row) || done_here_.contains(row.capcode1)) continue;
        capcodes.push_back(row.capcode1);
        ids.push_back(row.row);
    }
    const auto free = store_->first_free(capcodes);
    if (!free) return std::nullopt;
    // The store answers with an index into the candidates, not into the list. With rows 2 and 4
    // left of four, index 1 means ids[1], which is row 4.
    return take_of(capcodes[*free], ids[*free]);
}

// Holds mutex_ from choice to marking, so two cradles cannot get the same row or place.
std::optional<BatchTake> Batch::take(State& st) {
    const std::lock_guard lock(mutex_);
    if (past_ || (!has_list() && past_at_ && *past_at_ == capcode_get(st.old_12, 1)))
        return std::nullopt;
    // An image whose own capcode 1 no pager can hold is refused as it is: stepping it on
    // would tell the operator the capcodes ran out.
    if (const std::uint32_t own = capcode_get(first_.old_12, 1);
        !has_list() && stepping() && (own < capcode_min || own > capcode_max))
        return take_of(capcode_get(st.old_12, 1), 0);
    if (!has_list() && stepping()) {
        // A capcode an unfinished claim holds goes to no pager: its place is passed by.
        for (;;) {
            const std::uint64_t k = next_step();
            // Only a place that was never out moves the count on. With place 2 returned and five
            // taken, the first turn uses 2 and leaves the count at 5; the next uses 5 and makes it
            // 6.
            if (!steps_returned_.erase(k)) ++steps_taken_;
            const Stepped stepped = step_capcodes(first_, stepping_, k);
            if (!stepped.in_range()) {
                // past_ is not cleared again, so later calls stop at the top of take().
                past_ = true;
                return std::nullopt;
            }
            const auto c1 = static_cast<std::uint32_t>(stepped.capcode1);
            // Asked only when capcode 1 steps; otherwise pagers share one capcode 1 and a claim on
            // it could not be stepped around. The place is used up already, so the next turn moves
            // on instead of finding it again.
            if (stepping_.capcode1 && !claimed_here_.contains(c1) &&
                store_->look_up(c1).claim)
                continue;
            set_capcodes(st, stepping_, stepped);
            BatchTake taken = take_of(c1, 0, k);
            // Has to follow set_capcodes(), because group_of() reads the capcode 2 now in st.
            taken.group = group_of(st);
            return taken;
        }
    }
    // The screen's first programming with capcode 2 stepping takes up the group of eight where
    // the store says it started, as the shell's stepping does from its image.
    if (!stepping() && st.flagm == 0 && !group_read_) {
        // Set before the store is asked, so the question is put once even if there is no start to
        // find.
        group_read_ = true;
        const std::uint32_t c2 = capcode_get(st.old_12, 2);
        if (const auto start = store_->group_start(c2))
            st.m1 = static_cast<std::int16_t>(c2 - *start);
    }
    auto taken = first_free(st);
    if (taken) taken->group = group_of(st);
    if (!taken || taken->row == 0) return taken;
    set_row(st, *row(taken->row));
    // Keeps the row from other cradles until done() or lost() gives it back.
    rows_in_hand_.insert(taken->row);
    return taken;
}

// Capcode 2 can step through the batch's own stepping or through the screen's flagm of 0; with
// neither there is no group. The start is capcode 2 less its offset m1: 1003 with m1 at 3 gives
// 1000.
std::optional<std::uint32_t> Batch::group_of(const State& st) const {
    if (!stepping_.capcode2 && st.flagm != 0) return std::nullopt;
    return capcode_get(st.old_12, 2) - static_cast<std::uint32_t>(st.m1);
}

bool Batch::past(const State& st) const {
    const std::lock_guard lock(mutex_);
    return past_ || (!has_list() && past_at_ && *past_at_ == capcode_get(st.old_12, 1));
}

void Batch::stepped_past(const State& st) {
    const std::lock_guard lock(mutex_);
    // The capcode is kept rather than a flag, so changing capcode 1 in the image lets take() go
    // on.
    past_at_ = capcode_get(st.old_12, 1);
}

std::optional<Programmed> Batch::earlier(const State& st, std::uint32_t capcode1) {
    if (allow_duplicates_ || !one_capcode_each(st)) return std::nullopt;
    if (auto found = store_->look_up(capcode1).programmed) return found;
    const std::lock_guard lock(mutex_);
    // The empty record says that the capcode went out in this run; no time or backup is kept for
    // it here.
    if (done_here_.contains(capcode1)) return Programmed{};
    return std::nullopt;
}

std::optional<ClaimRefusal> Batch::claim(BatchTake& taken, const State& st,
                                         const std::string& cradle, RecordNotes& notes,
                                         bool again) {
    if (!one_capcode_each(st)) return std::nullopt;
    ClaimRequest request;
    request.by = {station_, cradle};
    request.st = &st;
    request.row = taken.row;
    request.label = notes.label;
    request.again = again || allow_duplicates_;
    request.take_over = taken.take_over;
    request.group = taken.group;
    auto answer = store_->claim(request);
    // On a refusal taken.claim stays empty, so done() will not try to finish a claim that was
    // never given.
    if (const auto* refused = std::get_if<ClaimRefusal>(&answer)) return *refused;
    const std::lock_guard lock(mutex_);
    taken.claim = std::get<Claim>(answer);
    claimed_here_.insert(taken.capcode1);
    notes.claim = taken.claim->id;
    return std::nullopt;
}

bool Batch::done(const BatchTake& taken, Outcome outcome, bool written, std::time_t when,
                 const State& st, const RecordNotes& notes) {
    // The store finishes the claim before claimed_here_ forgets it. In the other order, a claim
    // still open in the store would look to left_over() like one from an earlier run.
    const bool recorded =
        !taken.claim || store_->finish(*taken.claim, outcome, st, notes);
    store_->count(outcome, written);
    const std::lock_guard lock(mutex_);
    claimed_here_.erase(taken.capcode1);
    if (!taken.claim && outcome == Outcome::complete) done_here_.insert(taken.capcode1);
    // The row is let go whatever the outcome, so a failed one can be offered again; a completed
    // one is held back by the store or by done_here_.
    rows_in_hand_.erase(taken.row);
    // A claim lost to another cradle holds its place for nobody here: it is not taken again.
    // This cradle's own left claim, refused as held, keeps its place: once released, it is the
    // next pager's, and an image file saved now goes on from it, not past it.
    const bool place_kept = outcome != Outcome::held || taken.take_over;
    if (outcome != Outcome::complete && place_kept && stepping() && !has_list())
        steps_returned_.insert(taken.step);
    last_ = BatchResult{taken.capcode1, outcome, when};
    return recorded;
}

// Without this the row would count as in hand, and be passed over, for the rest of the run.
void Batch::lost(const BatchTake& taken) {
    const std::lock_guard lock(mutex_);
    rows_in_hand_.erase(taken.row);
}

std::optional<Unfinished> Batch::left_over(const std::string& cradle) {
    const Claimant me{station_, cradle};
    for (const Unfinished& claim : store_->unfinished()) {
        if (claim.by != me) continue;
        const std::lock_guard lock(mutex_);
        // The store lists this cradle's live claims too; those in claimed_here_ belong to a
        // programming still going and are not left over.
        if (!claimed_here_.contains(claim.capcode1)) return claim;
    }
    return std::nullopt;
}

// Prepares the image and the take only; claim() must still follow, and take_over lets it ask for a
// capcode that this cradle holds already.
std::optional<BatchTake> Batch::take_over(const Unfinished& claim, State& st) {
    const std::lock_guard lock(mutex_);
    capcode_set(st.old_12, 1, claim.capcode1);
    if (claim.capcode2) capcode_set(st.old_12, 2, *claim.capcode2);
    if (claim.row != 0) rows_in_hand_.insert(claim.row);
    BatchTake taken = take_of(claim.capcode1, claim.row);
    taken.take_over = true;
    // A claim of this batch's own sequence takes its place in it.
    const auto c1 = static_cast<std::int64_t>(capcode_get(first_.old_12, 1));
    if (!has_list() && stepping_.capcode1 && claim.capcode1 >= c1) {
        // The distance in capcodes is the place: from 1000, a claim of 1005 is place 5. It is
        // removed from the returned places and the count raised to at least 6, so no other pager
        // is given it.
        taken.step = static_cast<std::uint64_t>(claim.capcode1 - c1);
        steps_returned_.erase(taken.step);
        steps_taken_ = std::max(steps_taken_, taken.step + 1);
    }
    return taken;
}

// No take() came before this, so the claim and notes are rebuilt from the store's entry and no row
// or place is given back. It counts as complete but not written.
bool Batch::settle(const Unfinished& claim, const State& st, std::time_t when) {
    RecordNotes notes;
    notes.row = claim.row;
    notes.label = claim.label;
    notes.claim = claim.id;
    const bool recorded =
        store_->finish(Claim{claim.id, claim.capcode1, claim.by}, Outcome::complete, st, notes);
    store_->count(Outcome::complete, false);
    const std::lock_guard lock(mutex_);
    last_ = BatchResult{claim.capcode1, Outcome::complete, when};
    return recorded;
}

int Batch::unfinished() const {
    const auto all = store_->unfinished();
    const std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(all.begin(), all.end(), [this](const Unfinished& c) {
        // The station is compared as well, since another station's claim may have the same capcode
        // 1 as one in hand here.
        return !(c.by.station == station_ && claimed_here_.contains(c.capcode1));
    }));
}

BatchTally Batch::tally() const { return store_->tally(); }

std::optional<BatchResult> Batch::last() const {
    const std::lock_guard lock(mutex_);
    return last_;
}

// For a stepped sequence this does not ask the store about claims, so take() may go on to a later
// place than the one named here.
std::optional<BatchTake> Batch::next(const State& st) const {
    const std::lock_guard lock(mutex_);
    return first_free(st);
}

}  // namespace qt
