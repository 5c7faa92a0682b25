// Workers share the best structure; the calling thread keeps time and shows progress.
#include "optimiser/par_search.h"

#include <chrono>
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
// start, and from the best structure with a patch cleared. A short local search after a patch is
// cleared is enough: the blocks it wins come in the pruning right after the repair, and more
// perturbations of the best win more than longer trading after each.
constexpr long kRestartBudget = 6000;
constexpr long kPerturbationBudget = 800;
// Until this share of the search time every other restart starts from SIMP, so that the best
// structure comes from a good layout; after it, one restart in kLaterSimpEvery does, and the rest
// perturb the best.
constexpr double kExploreShare = 0.3;
constexpr int kLaterSimpEvery = 4;
// The share of the search time after which the best structure is polished.
constexpr double kPolishShare = 0.8;
// The range of SIMP's displacement target, as shares of the level's limit: targets near the limit
// give layouts close to the final material, from which the discrete search ends lower.
constexpr double kLeastTarget = 0.8;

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

// Clears the blocks within `radius` cells of a random block of the design.
Design Perturbed(const Design& design, std::mt19937_64& random) {
    std::vector<int> blocks;
    for (int e = 1; e <= kCells; ++e) {
        if (design.block[At(e)] != 0) blocks.push_back(e);
    }
    Design next = design;
    if (blocks.empty()) return next;
    const int centre = blocks[std::uniform_int_distribution<std::size_t>(0, blocks.size() - 1)(random)];
    const int radius = std::uniform_int_distribution<int>(1, 3)(random);
    for (const int e : blocks) {
        const int dc = CellColumn(e) - CellColumn(centre);
        const int dr = CellRow(e) - CellRow(centre);
        if (dc * dc + dr * dr <= radius * radius) next.block[At(e)] = 0;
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
                settings.filter_radius = std::uniform_real_distribution<double>(1.2, 3.0)(random);
                settings.penalty = restart % 3 == 2 ? 4.0 : 3.0;
                settings.target = model.Level().DispLimit * std::uniform_real_distribution<double>(kLeastTarget, 1.0)(random);
                const std::vector<double> density = RunSimp(board, settings, keep_going);
                shared.Doing(prefix + "threshold of the SIMP densities");
                const Candidate start = search.Threshold(density);
                shared.Doing(prefix + "local search from SIMP");
                search.SetBudget(search.Evaluations() + kRestartBudget);
                search.Improve(start.design);
            } else {
                shared.Doing(prefix + "local search from the best, a patch cleared");
                search.SetBudget(kPerturbationBudget);
                search.Improve(Perturbed(*best, random));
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
