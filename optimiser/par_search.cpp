// Workers share the best structure; the calling thread keeps time and shows progress.
#include "optimiser/par_search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "optimiser/density_model.h"
#include "optimiser/game_check.h"
#include "optimiser/local_search.h"
#include "optimiser/simp.h"

namespace zorvant::par {

namespace {

using Clock = std::chrono::steady_clock;

// Exact solves one restart's local search may spend before the next restart begins: from a SIMP
// start, and from the best structure with a new member added (a kick of the iterated local search).
constexpr long kRestartBudget = 6000;
constexpr long kKickBudget = 1500;
// Until this share of the search time every other restart starts from SIMP, so that the best
// structure comes from a good layout; after it, one restart in kLaterSimpEvery does, and the rest
// kick the best.
constexpr double kExploreShare = 0.3;
constexpr int kLaterSimpEvery = 4;
// The share of the search time after which the first worker polishes the best structure whenever it
// has changed: the polish's steepest descent over every single change and the pairs of the best
// ones turns the kicks' new layouts into their local optimum.
constexpr double kPolishShare = 0.5;
// SIMP's filter radius (cells): below 1.7 the densities of some levels rank no layout that wins
// before most of the board is in; above 2.7 the members come out too thick.
constexpr double kLeastRadius = 1.7;
constexpr double kMostRadius = 2.7;
// The range of SIMP's displacement target, as shares of the level's limit: targets near the limit
// give layouts close to the final material, from which the discrete search ends lower.
constexpr double kLeastTarget = 0.8;
// A threshold of SIMP's densities with more blocks than this, or this many times the best
// structure's, is a layout the local search would spend its whole budget on in vain.
constexpr int kMostStartBlocks = 600;
constexpr int kFarFromBest = 3;
// The span of the members a kick adds, in cells.
constexpr int kLeastMember = 3;
constexpr int kLongestMember = 14;

std::size_t At(int i) { return static_cast<std::size_t>(i); }

struct Shared {
    std::mutex mutex;
    SearchResult best;
    std::string activity = "starting";
    long version = 0;
    Clock::time_point start = Clock::now();
    std::atomic<bool> stop{false};
    long evaluations = 0;

    void Offer(const Candidate& candidate, const std::string& activity_text) {
        const std::lock_guard<std::mutex> lock(mutex);
        activity = activity_text;
        const bool better = !best.found || candidate.evaluation.blocks < best.evaluation.blocks ||
                            (candidate.evaluation.blocks == best.evaluation.blocks &&
                             candidate.evaluation.max_disp < best.evaluation.max_disp);
        if (!better) return;
        best.found = true;
        best.design = candidate.design;
        best.evaluation = candidate.evaluation;
        best.seconds_to_best = std::chrono::duration<double>(Clock::now() - start).count();
        ++version;
    }
    void Failed(const std::string& message) {
        const std::lock_guard<std::mutex> lock(mutex);
        ++best.failed_restarts;
        best.failure = message;
    }
    void Doing(const std::string& activity_text) {
        const std::lock_guard<std::mutex> lock(mutex);
        activity = activity_text;
    }
    std::optional<Design> Best() {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!best.found) return std::nullopt;
        return best.design;
    }
};

// Adds a new member to the design: a chain of cells, corner to corner or side by side, on the
// straight line from one of its blocks to another block some cells away. The design still wins
// (blocks were only added), and the pruning after it keeps the new load path or drops it.
Design WithMember(const Design& design, const StructureModel& model, std::mt19937_64& random) {
    std::vector<int> blocks;
    for (int e = 1; e <= kCells; ++e) {
        if (design.block[At(e)] != 0 || model.IsLevelCell(e)) blocks.push_back(e);
    }
    Design next = design;
    if (blocks.size() < 2) return next;
    std::uniform_int_distribution<std::size_t> pick(0, blocks.size() - 1);
    const int from = blocks[pick(random)];
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int to = blocks[pick(random)];
        const int dc = CellColumn(to) - CellColumn(from);
        const int dr = CellRow(to) - CellRow(from);
        const int steps = std::max(std::abs(dc), std::abs(dr));
        if (steps < kLeastMember || steps > kLongestMember) continue;
        int added = 0;
        for (int i = 1; i < steps; ++i) {
            const int c = CellColumn(from) + static_cast<int>(std::lround(static_cast<double>(dc * i) / steps));
            const int r = CellRow(from) + static_cast<int>(std::lround(static_cast<double>(dr * i) / steps));
            const int e = ElementNumber(c, r);
            if (next.block[At(e)] == 0 && !model.IsLevelCell(e)) {
                next.block[At(e)] = 1;
                ++added;
            }
        }
        if (added > 0) return next;
    }
    return next;
}

void Work(const SearchOptions& options, int job, Shared& shared) {
    StructureModel model(options.level);
    std::mt19937_64 random(options.seed * 1000003ULL + static_cast<std::uint64_t>(job));
    const auto keep_going = [&shared] { return !shared.stop.load(); };
    const std::string name = options.jobs > 1 ? "worker " + std::to_string(job + 1) + ": " : std::string();
    int restart = 0;
    long evaluations = 0;
    std::optional<Design> polished;
    while (keep_going()) {
        const std::string prefix = name + "restart " + std::to_string(restart + 1) + ": ";
        LocalSearch search(model, random(), keep_going,
                           [&](const Candidate& c, const std::string& activity) { shared.Offer(c, prefix + activity); });
        const std::optional<Design> best = shared.Best();
        // The last part of the time goes to a thorough finish of the best structure (worker 1 only).
        const double elapsed = std::chrono::duration<double>(Clock::now() - shared.start).count();
        const bool polish = job == 0 && best && elapsed >= kPolishShare * options.seconds && polished != best;
        // A restart that fails (a solve refused, say) is told at the end; the others go on.
        try {
            const int simp_every = elapsed < kExploreShare * options.seconds ? 2 : kLaterSimpEvery;
            if (polish) {
                shared.Doing(prefix + "polishing the best");
                polished = *best;  // not polished again should the polish fail
                polished = search.Polish({*best, model.Evaluate(*best)}).design;
            } else if (!best || restart % simp_every == job % simp_every) {
                // SIMP with a filter radius, a penalty and a displacement target that vary between restarts.
                shared.Doing(prefix + "SIMP");
                DensityModel board(model);
                SimpSettings settings;
                settings.filter_radius = std::uniform_real_distribution<double>(kLeastRadius, kMostRadius)(random);
                settings.penalty = restart % 3 == 2 ? 4.0 : 3.0;
                settings.target = model.Level().DispLimit * std::uniform_real_distribution<double>(kLeastTarget, 1.0)(random);
                const std::vector<double> density = RunSimp(board, settings, keep_going);
                shared.Doing(prefix + "threshold of the SIMP densities");
                const Candidate start = search.Threshold(density);
                const int blocks = start.evaluation.blocks;
                if (blocks <= kMostStartBlocks && (!best || blocks <= kFarFromBest * best->Count())) {
                    shared.Doing(prefix + "local search from SIMP");
                    search.SetBudget(search.Evaluations() + kRestartBudget);
                    search.Improve(start.design);
                }
            } else {
                shared.Doing(prefix + "local search from the best, a member added");
                search.SetBudget(kKickBudget);
                search.Improve(WithMember(*best, model, random));
            }
        } catch (const std::exception& error) {
            shared.Failed(error.what());
        }
        evaluations += search.Evaluations();
        ++restart;
    }
    const std::lock_guard<std::mutex> lock(shared.mutex);
    shared.evaluations += evaluations;
}

std::string ProgressText(const Shared& shared, double elapsed) {
    std::ostringstream line;
    line << SecondsText(elapsed) << " s  ";
    if (shared.best.found) {
        line << "best " << shared.best.evaluation.blocks << " blocks, MaxDisp " << MaxDispText(shared.best.evaluation.max_disp);
    } else {
        line << "no winning structure yet";
    }
    line << "  " << shared.activity;
    return line.str();
}

}  // namespace

SearchResult FindPar(const SearchOptions& options, const std::atomic<bool>& interrupted, ProgressLine& progress) {
    Shared shared;
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(options.jobs));
    for (int job = 0; job < options.jobs; ++job) workers.emplace_back(Work, std::cref(options), job, std::ref(shared));
    long shown = -1;
    while (true) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - shared.start).count();
        const bool done = elapsed >= options.seconds || interrupted.load();
        {
            const std::lock_guard<std::mutex> lock(shared.mutex);
            progress.Show(ProgressText(shared, elapsed), shared.version != shown);
            shown = shared.version;
        }
        if (done) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    shared.stop.store(true);
    for (std::thread& worker : workers) worker.join();
    SearchResult result = shared.best;
    result.evaluations = shared.evaluations;
    return result;
}

}  // namespace zorvant::par
