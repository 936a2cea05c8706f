// SPDX-License-Identifier: GPL-3.0-or-later
// qtprog program: SPACE from the shell, once, or hands-free for each pager put in the cradle,
// from one or several cradles that share one capcode sequence, one guard and one log.
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>

#include "app/pool_batch.h"
#include "app/shell_report.h"
#include "app/shell_texts.h"
#include "app/shell_view.h"
#include "app/transfer_start.h"
#include "app/watch_status.h"
#include "core/batch.h"
#include "core/shown_text.h"
#include "files/image_files.h"
#include "files/records.h"
#include "files/safe_write.h"
#include "link/passes.h"
#include "link/watch.h"
#include "platform/program_end.h"

namespace qt {

namespace {

constexpr std::string_view name = "program";

// An outcome after which no pager of this batch can go out: each would end the same, or
// without its records.
bool batch_stuck(Outcome outcome) {
    switch (outcome) {
        case Outcome::duplicate_cancelled:
        case Outcome::list_done:
        case Outcome::all_ff_image:
        case Outcome::capcode_outside:
        case Outcome::backup_failure:
        case Outcome::log_failure:
        case Outcome::capcode_past:
        case Outcome::held: return true;
        default: return false;
    }
}

// What a capcode list file is as the run took it, to tell when someone edits it meanwhile.
struct ListStamp {
    struct stat st {};
    bool operator==(const ListStamp& other) const {
        return st.st_dev == other.st.st_dev && st.st_ino == other.st.st_ino &&
               st.st_size == other.st.st_size && st.st_mtim.tv_sec == other.st.st_mtim.tv_sec &&
               st.st_mtim.tv_nsec == other.st.st_mtim.tv_nsec;
    }
};

std::optional<ListStamp> list_stamp(const std::string& file) {
    ListStamp stamp;
    if (file.empty() || ::stat(file.c_str(), &stamp.st) != 0) return std::nullopt;
    return stamp;
}

// What the cradles of one run share besides the batch and the records: the image file that
// goes on from the next capcode, the pagers still wanted, and the run's end.
class Run {
public:
    Run(const TransferArgs& args, Batch& batch, const State& first,
        std::vector<std::string> run_files)
        : args_(args),
          batch_(batch),
          next_(first),
          run_files_(std::move(run_files)),
          list_(list_stamp(args.capcodes)) {}

    // A pager may start: the count is not reached with those in hand, and the capcode list
    // is as the run read it (an edited list is not half taken: the batch ends and says so).
    bool start_pager() {
        const std::lock_guard lock(mutex_);
        if (!over_ && list_ && list_stamp(args_.capcodes) != list_) {
            list_changed_ = true;
            over_ = true;
        }
        if (over_ || count_in_hand()) return false;
        ++in_hand_;
        return true;
    }
    // Until start_pager may say yes, or the run is over: the pagers in hand end, and a cradle
    // whose pager ends always tells, so the wait is never the last one.
    void wait_for_room() {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return over_ || !count_in_hand(); });
    }
    // `lost`: a line of its transfer could not be written, which ends the batch as failed.
    void pager_ended(Outcome outcome, bool lost) {
        const std::lock_guard lock(mutex_);
        --in_hand_;
        if (outcome == Outcome::complete && !lost) {
            ++complete_;
        } else {
            all_complete_ = false;
        }
        // A list is done once no row is left, nor one in hand that may fail and come back.
        if (batch_stuck(outcome) || lost || (args_.count && complete_ >= *args_.count) ||
            (batch_.has_list() && in_hand_ == 0 && !batch_.next(next_)))
            over_ = true;
        // An image refused for its own capcode 1 was never stepped: its file stays as it is.
        if ((args_.step1 || args_.step2) && outcome != Outcome::capcode_outside) save_next();
        room_.notify_all();
    }
    void end() {
        const std::lock_guard lock(mutex_);
        over_ = true;
        room_.notify_all();
    }
    bool over() {
        const std::lock_guard lock(mutex_);
        return over_;
    }
    bool all_complete() {
        const std::lock_guard lock(mutex_);
        return all_complete_;
    }
    bool saved() {
        const std::lock_guard lock(mutex_);
        return saved_;
    }
    Batch& batch() { return batch_; }
    bool past() {
        const std::lock_guard lock(mutex_);
        return past_;
    }
    bool list_changed() {
        const std::lock_guard lock(mutex_);
        return list_changed_;
    }

private:
    // The pagers in hand could make up the count: one more might program a pager too many.
    bool count_in_hand() const { return args_.count && complete_ + in_hand_ >= *args_.count; }

    // The image file goes on from the capcodes the next pager would get.
    // Past 2097151 there is no next capcode to keep: the file stays as it was.
    void save_next() {
        if (!batch_.next_capcodes(next_)) {
            past_ = true;
            return;
        }
        saved_ = safe_write(args_.file, image_file_bytes(next_), run_files_) && saved_;
    }

    std::mutex mutex_;
    std::condition_variable room_;  // a pager ended, or the run
    const TransferArgs& args_;
    Batch& batch_;
    State next_;
    std::vector<std::string> run_files_;  // of every cradle
    unsigned complete_ = 0;
    unsigned in_hand_ = 0;
    bool over_ = false;
    bool all_complete_ = true;
    bool saved_ = true;
    bool past_ = false;
    std::optional<ListStamp> list_;
    bool list_changed_ = false;
};

// A watched cradle's transfer: the shell's view, whose progress and end the cradle's line tells.
class WatchView final : public TransferView {
public:
    WatchView(ShellView& shown, WatchStatus& status, std::size_t cradle)
        : shown_(shown), status_(status), cradle_(cradle) {}

    Progress pass(Pass pass) override {
        return
            [this, pass](int block) { status_.progress(cradle_, pass, block + 1, pager_blocks); };
    }
    void refused(Refusal why, const std::optional<std::string>& fault) override {
        shown_.refused(why, fault);
    }
    void result(Operation op, Outcome outcome, const std::optional<std::string>& fault) override {
        shown_.result(op, outcome, fault);
    }
    void record_lost(const std::optional<std::string>& store_fault) override {
        shown_.record_lost(store_fault);
    }
    bool program_again(std::uint32_t capcode1, const Programmed& earlier) override {
        return shown_.program_again(capcode1, earlier);
    }
    bool take_over(const Unfinished& claim) override { return shown_.take_over(claim); }
    void stepped(std::uint32_t word) override { shown_.stepped(word); }
    void ended(const TransferEnd& end) override {
        shown_.ended(end);
        status_.ended(cradle_, end.outcome);
    }

private:
    ShellView& shown_;
    WatchStatus& status_;
    std::size_t cradle_;
};

// `shown` tells whether a line of the transfer was lost to the log, `report` whether one was
// lost on stdout: either ends the batch once the image file went on.
Outcome program_one(CradleRig& rig, TransferView& view, const ShellView& shown, Run& run,
                    Records* records, ShellReport& report) {
    TransferContext cx = rig.context(records, &run.batch());
    cx.cradle_name = rig.name();
    Outcome outcome = Outcome::stopped;
    try {
        outcome = program_pager(cx, view);
    } catch (const ProgramEnd&) {
        run.pager_ended(Outcome::stopped, shown.lost() || report.lines_lost());
        throw;
    }
    run.pager_ended(outcome, shown.lost() || report.lines_lost());
    return outcome;
}

// One cradle under watch: each pager put in is programmed once, then taken out. A pager put in
// while the others in hand may make up the count waits for them, then is looked for again.
void watch_cradle(CradleRig& rig, std::size_t cradle, ShellReport& report, Run& run,
                  WatchStatus& status, Records* records) {
    CradleWatch watch(rig.cradle(), rig.looking_clock());
    const unsigned unit_us = rig.cradle().phases().unit_us;
    const auto over = [&run] { return run.over(); };
    const auto empty = [&status, cradle] { status.waiting(cradle); };
    try {
        while (watch.wait_for_pager(over, empty)) {
            if (!run.start_pager()) {
                status.held(cradle);
                run.wait_for_room();
                continue;
            }
            ShellView shown(report, cradle, Operation::program, unit_us);
            WatchView view(shown, status, cradle);
            (void)program_one(rig, view, shown, run, records, report);
            if (!watch.wait_until_taken_out(over)) break;
        }
    } catch (const ProgramEnd&) {
        run.end();  // a stop signal: every cradle ends at its next wait
    } catch (const std::exception& e) {
        report.trouble(cradle, e.what());
        run.end();
    }
}

}  // namespace

int program_command(const Args& args, Shell& shell) {
    auto started = start_transfer(args, shell, name);
    if (const int* status = std::get_if<int>(&started)) return *status;
    TransferStart& s = std::get<TransferStart>(started);
    const TransferArgs& a = s.args;
    if (auto conflict = pool_conflict(a)) return usage_error(shell, name, *conflict);
    FileRecords records;
    Records* kept = a.records ? &records : nullptr;
    // With a pool, the batch is the pool's, over this station's own records; its faults go
    // to stderr as they happen, from whichever cradle meets them.
    std::mutex said;
    std::optional<PoolBatch> pool;
    if (a.pool_named) {
        auto opened = open_pool(a.pool, records, [&](const std::string& line) {
            const std::lock_guard lock(said);
            shell.err << line << "\n";
        });
        if (const auto* why = std::get_if<std::string>(&opened)) {
            shell.err << "qtprog " << name << ": " << *why << "\n";
            return 2;
        }
        pool = std::get<PoolBatch>(std::move(opened));
        s.list = std::move(pool->list);
    }
    BatchStore* store = a.records ? &records : nullptr;
    if (pool) store = pool->store.get();
    Batch batch(std::move(s.list), a.allow_duplicates, store, a.station);
    std::vector<std::string> names, run_files;
    for (auto& rig : s.rigs) {
        log_in(*rig, s, s.file);
        names.push_back(rig->name());
        run_files.insert(run_files.end(), rig->run_files().begin(), rig->run_files().end());
    }
    batch.step({a.step1, a.step2}, s.rigs.front()->st());
    Run run(a, batch, s.rigs.front()->st(), run_files);
    std::string tally;
    {
        ShellReport report(name, shell.out, shell.err, names, a.csv, progress_shown());
        if (batch.has_list()) report.capcode_list(pool ? "the pool's list" : a.capcodes, batch.rows());
        for (const Unfinished& claim : batch.store().unfinished())
            report.trouble(0, "capcode 1 " + std::to_string(claim.capcode1) +
                                  " is held by an unfinished claim of " +
                                  shown_text(claim.by.station) + " " + shown_text(claim.by.cradle) +
                                  " since " + shown_text(claim.time));
        if (a.watch) report.watching();
        if (report.lines_lost()) return not_complete;  // not even the header went out
        if (!a.watch) {
            try {
                ShellView view(report, 0, Operation::program, a.link_delay_us);
                if (run.start_pager())
                    (void)program_one(*s.rigs.front(), view, view, run, kept, report);
            } catch (const ProgramEnd&) {
            }
        } else {
            WatchStatus status(names, [&report](std::size_t cradle, const std::string& line) {
                report.progress(cradle, line);
            });
            {
                std::vector<std::jthread> cradles;
                for (std::size_t i = 0; i < s.rigs.size(); ++i)
                    cradles.emplace_back(watch_cradle, std::ref(*s.rigs[i]), i, std::ref(report),
                                         std::ref(run), std::ref(status), kept);
            }
            tally = status.tally();
        }
        if (!run.saved())
            report.trouble(0, shown_text(a.file) + ": the next capcodes could not be saved");
        if (run.past())
            report.trouble(0, shown_text(a.file) + ": " + shell_text::said(Outcome::capcode_past));
        if (run.list_changed())
            report.trouble(0, shown_text(a.capcodes) +
                                  " changed during the run: the batch ends; run it "
                                  "again to take the list as it is now");
    }
    // Where the cradles' lines were, which the report takes away; also after a stop signal.
    if (a.watch && progress_shown()) shell.err << "qtprog " << name << ": " << tally << "\n";
    const bool whole = run.all_complete() && run.saved() && !run.past() && !run.list_changed();
    return whole ? all_complete : not_complete;
}

}  // namespace qt
