// Workers share the best structure; the calling thread keeps time and shows progress.
#include "optimiser/par_search.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "optimiser/annealing.h"
#include "optimiser/density_model.h"
#include "optimiser/elite_pool.h"
#include "optimiser/game_check.h"
#include "optimiser/kicks.h"
#include "optimiser/local_search.h"
#include "optimiser/simp.h"
#include "optimiser/truss_walk.h"

namespace zorvant::par {

namespace {

using Clock = std::chrono::steady_clock;

// In a run with rounds (see SearchOptions::round_seconds), the second round begins with walks over
// trusses (see TrussWalk) from the star for this share of it, in this many walks one after another;
// the best structure they find gets the long local search, and the round's walk over cells starts
// from it rather than from the best kept structure. The later rounds walk from the best of all, so
// that SIMP's layouts (the first round's) and the trusses' are compared after a whole round's search
// of each: on level 4 the trusses' layouts have fewer blocks before the walk over cells and more
// after it. (In 300 s runs, 8 a level, this ended level 2 at 113 to 121 blocks, 115.8 on average,
// and level 4 at 74.9 on average, where SIMP's layouts alone ended them at 116.7 (6 runs, lowest 115)
// and 75.4 (10 runs); it ended level 5 at 90 to 93 (5 runs), once at its par, and levels 1 and 3 as
// before. A walk over trusses before the screening of a 60 s run, whose one walk over cells needs all
// its time, ended level 2 3.0 blocks lower on average over 15 runs and level 4 2.7 higher; so a run
// of one round has none.)
constexpr double kTrussShare = 0.3;
constexpr int kTrussWalks = 3;
// The first share of the search time screens SIMP layouts: many SIMP runs, each threshold given
// only a short local search. The count it reaches ranks the layouts well enough (the
// best count after a long local search almost always comes from one of the four best screened),
// so the long local search and the kicks go to the six best only (six did better than four or
// eight in 60 s runs). With joint moves among the kicks, screening for 15 % of the time left more to
// the kicks and did better over six seeds of 60 s runs than a quarter or a tenth.
constexpr double kScreenShare = 0.15;
// SIMP's full 60 iterations: its projection sharpens in stages over them (before the projection,
// 30 gave as good layouts).
constexpr int kScreenIterations = 60;
constexpr long kScreenBudget = 800;
constexpr std::size_t kPoolSize = 6;
// A run that screened few layouts (a slow or loaded machine) keeps one for every this many, so that
// the long local searches of the kept ones leave time for the kicks.
constexpr int kScreensPerKept = 2;
// Exact solves of the long local search a screened layout gets once, and of the local search after
// a kick (a new member added to a pool member: the iterated local search).
constexpr long kDeepBudget = 6000;
constexpr long kKickBudget = 1500;
// After the screening, each worker gives the best structure it holds the long local search and
// then anneals it until this share of the time; the time left goes to the kicks and the polish.
// (In 60 s runs, annealing at one block until 90 % of the time ended levels 1, 2, 4 and 5 at 78.0,
// 121.2, 77.5 and 93.8 blocks on average over six seeds, against 80.6, 130.2, 80.0 and 96.2 for the
// kicks alone, but level 3, whose par the kicks and the polish find, at 36 to 39 against 35. Until
// 70 % at a temperature in proportion to the blocks, as now, 18 runs a level ended levels 1, 2, 4
// and 5 at 78.0, 120.9, 77.9 and 93.4, and three of level 3 at 35 or 36; ending at 60 % or 85 % did
// no better.)
constexpr double kAnnealEnd = 0.7;
// Until this share of the time the pool's members get their long local search in turn; the ones
// still without it then leave, so that a slow or loaded machine still gets to the kicks.
constexpr double kDeepenShare = 0.5;
// A pool member whose kicks have not improved it this many times in a row gets one more new member
// per kick (up to kMostKickMembers), and a budget that grows with them: a single member is then
// pruned away again by the local search it starts.
constexpr int kStaleKicks = 6;
constexpr int kMostKickMembers = 3;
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

// What a kick does to a pool member. Its first kicks after it improved all add members; once this
// many in a row have failed, each kick is of one of the four kinds at random. (In 60 s runs, waiting
// for two failed kicks did better than moving joints in half of all kicks from the start; over 40 to
// 80 runs a level, the four kinds ended level 2 about one block and level 4 about three blocks lower
// than members and joints alone, and levels 1 and 5 as low.)
enum class Kick { Members, JointMoved, RegionRebuilt, Union };
constexpr std::array<Kick, 4> kKicks{Kick::Members, Kick::JointMoved, Kick::RegionRebuilt, Kick::Union};
constexpr int kGeometryKickStale = 2;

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
        if (best.found && !Better(candidate.evaluation, best.evaluation)) return;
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

// How many new members a kick of a pool member adds, after `stale` kicks that did not improve it.
int KickMembers(int stale) { return std::min(1 + stale / kStaleKicks, kMostKickMembers); }

struct KickedDesign {
    Design design;
    int members = 1;  // the new members of a kick that adds them (KickMembers); it sets the budget of any kick
};

// Kicks the pool member of rank `pick` as the schedule above draws it; `doing` hears what the kick
// did, for the progress line.
KickedDesign Kicked(const ElitePool& pool, std::size_t pick, const StructureModel& model, std::mt19937_64& random,
                    const std::function<void(const std::string&)>& doing) {
    const Elite& elite = pool.Member(pick);
    KickedDesign kicked{elite.candidate.design, KickMembers(elite.stale)};
    Kick kick = Kick::Members;
    if (elite.stale >= kGeometryKickStale) {
        kick = kKicks[std::uniform_int_distribution<std::size_t>(0, kKicks.size() - 1)(random)];
    }
    if (kick == Kick::Union && pool.Size() < 2) kick = Kick::Members;
    switch (kick) {
        case Kick::Members:
            doing(std::to_string(kicked.members) + (kicked.members == 1 ? " member" : " members") + " added");
            for (int m = 0; m < kicked.members; ++m) kicked.design = WithMember(kicked.design, model, random);
            break;
        case Kick::JointMoved:
            doing("a joint moved");
            kicked.design = WithJointMoved(kicked.design, model, random);
            break;
        case Kick::RegionRebuilt:
            doing("a region rebuilt");
            kicked.design = WithRegionRebuilt(kicked.design, model, random);
            break;
        case Kick::Union: {
            doing("another's members added");
            std::size_t other = std::uniform_int_distribution<std::size_t>(0, pool.Size() - 2)(random);
            if (other >= pick) ++other;
            kicked.design = WithUnion(kicked.design, pool.Member(other).candidate.design, random);
            break;
        }
    }
    return kicked;
}

// kTrussWalks walks over trusses from the star, one after another until `end` (seconds of the
// search), each one's best structure given the long local search; the best of those that win.
std::optional<Candidate> WalkTrusses(StructureModel& model, std::mt19937_64& random, Shared& shared, const std::string& name,
                                     double end, long& evaluations) {
    const auto elapsed_now = [&shared] { return std::chrono::duration<double>(Clock::now() - shared.start).count(); };
    std::optional<Candidate> best;
    for (int walk_number = 0; walk_number < kTrussWalks && !shared.stop.load(); ++walk_number) {
        const double begin = elapsed_now();
        const double walk_end = begin + (end - begin) / (kTrussWalks - walk_number);
        const std::string walking = name + "truss walk " + std::to_string(walk_number + 1);
        const std::string prefix = walking + ": ";
        shared.Doing(walking);
        try {
            TrussWalk walk(model, TrussWalkSettings{}, random());
            const Candidate found = walk.Run([&] { return (elapsed_now() - begin) / (walk_end - begin); },
                                             [&] { return !shared.stop.load() && elapsed_now() < walk_end; },
                                             [&](const Candidate& c, const std::string&) { shared.Offer(c, walking); });
            evaluations += walk.Evaluations();
            LocalSearch search(model, random(), [&shared] { return !shared.stop.load(); },
                               [&](const Candidate& c, const std::string& activity) { shared.Offer(c, prefix + activity); });
            search.SetBudget(kDeepBudget);
            const Candidate done = search.Improve(found.design);
            evaluations += search.Evaluations();
            if (search.Wins(done.evaluation) && (!best || Better(done.evaluation, best->evaluation))) best = done;
        } catch (const std::exception& error) {
            shared.Failed(error.what());
        }
    }
    return best;
}

void Work(const SearchOptions& options, int job, Shared& shared) {
    StructureModel model(options.level);
    std::mt19937_64 random(options.seed * 1000003ULL + static_cast<std::uint64_t>(job));
    const auto keep_going = [&shared] { return !shared.stop.load(); };
    const std::string name = options.jobs > 1 ? "worker " + std::to_string(job + 1) + ": " : std::string();
    int restart = 0;
    long evaluations = 0;
    std::optional<Design> polished;
    ElitePool pool(kPoolSize);
    int screened = 0;  // screened layouts that won
    bool started = !options.start;  // the given structure has had its long local search
    bool annealed = false;  // in this round
    const int rounds = std::max(1, static_cast<int>(options.seconds / options.round_seconds));
    const double round_length = options.seconds / rounds;
    int round = 0;
    const auto elapsed_now = [&shared] { return std::chrono::duration<double>(Clock::now() - shared.start).count(); };
    const bool trusses = !options.start && rounds > 1;
    bool trusses_walked = false;
    std::optional<Candidate> truss_best;  // where the second round's walk over cells starts
    while (keep_going()) {
        const std::string prefix = name + "restart " + std::to_string(restart + 1) + ": ";
        LocalSearch search(model, random(), keep_going,
                           [&](const Candidate& c, const std::string& activity) { shared.Offer(c, prefix + activity); });
        const std::optional<Design> best = shared.Best();
        const double elapsed = std::chrono::duration<double>(Clock::now() - shared.start).count();
        if (const int now = std::min(rounds - 1, static_cast<int>(elapsed / round_length)); now != round) {
            round = now;
            annealed = false;
        }
        const double round_start = round * round_length;
        const double share = (elapsed - round_start) / round_length;  // of this round
        if (trusses && round == 1 && !trusses_walked) {
            trusses_walked = true;
            truss_best = WalkTrusses(model, random, shared, name, round_start + kTrussShare * round_length, evaluations);
            if (truss_best) pool.Offer(*truss_best, true);
            continue;
        }
        const bool screening = round == 0 && share < kScreenShare && !options.start;
        // The second half of the time also goes to a thorough finish of the best structure (worker 1 only).
        const bool polish = job == 0 && best && share >= kPolishShare && polished != best;
        // A restart that fails (a solve refused, say) is told at the end; the others go on.
        try {
            if (!started) {
                shared.Doing(prefix + "local search from the given structure");
                started = true;
                search.SetBudget(kDeepBudget);
                const Candidate done = search.Improve(*options.start);
                if (search.Wins(done.evaluation)) pool.Offer(done, true);
            } else if (!annealed && !pool.Empty() && !screening && share < kAnnealEnd) {
                annealed = true;
                if (!pool.Member(0).deepened) {
                    shared.Doing(prefix + "local search before annealing");
                    pool.MarkDeepened(0);
                    search.SetBudget(kDeepBudget);
                    const Candidate done = search.Improve(pool.Member(0).candidate.design);
                    pool.Update(0, search.Wins(done.evaluation) ? done : pool.Member(0).candidate);
                }
                const Candidate from = round == 1 && truss_best ? *truss_best : pool.Member(0).candidate;
                shared.Doing(prefix + "annealing");
                const double begin = elapsed_now();
                const double end = round_start + kAnnealEnd * round_length;
                Annealing annealing(model, AnnealSettings{}, random());
                const Candidate done = annealing.Run(
                    from, [&] { return (elapsed_now() - begin) / (end - begin); },
                    [&] { return keep_going() && elapsed_now() < end; },
                    [&](const Candidate& c, const std::string& activity) { shared.Offer(c, prefix + activity); });
                evaluations += annealing.Evaluations();
                pool.Offer(done, true);
            } else if (polish) {
                shared.Doing(prefix + "polishing the best");
                polished = *best;  // not polished again should the polish fail
                const Candidate done = search.Polish({*best, model.Evaluate(*best)});
                polished = done.design;
                pool.Offer(done, true);
            } else if (pool.Empty() || screening) {
                // SIMP with a filter radius, a penalty and a displacement target that vary between restarts.
                shared.Doing(prefix + "SIMP");
                DensityModel board(model);
                SimpSettings settings;
                settings.filter_radius = std::uniform_real_distribution<double>(kLeastRadius, kMostRadius)(random);
                settings.penalty = restart % 3 == 2 ? 4.0 : 3.0;
                settings.target = model.Level().DispLimit * std::uniform_real_distribution<double>(kLeastTarget, 1.0)(random);
                settings.iterations = kScreenIterations;
                const std::vector<double> density = RunSimp(board, settings, keep_going);
                shared.Doing(prefix + "threshold of the SIMP densities");
                const Candidate start = search.Threshold(density);
                const int blocks = start.evaluation.blocks;
                if (blocks <= kMostStartBlocks && (!best || blocks <= kFarFromBest * best->Count())) {
                    shared.Doing(prefix + "local search from SIMP");
                    search.SetBudget(search.Evaluations() + kScreenBudget);
                    const Candidate done = search.Improve(start.design);
                    if (search.Wins(done.evaluation)) {
                        pool.Offer(done, false);
                        ++screened;
                    }
                }
            } else {
                pool.KeepBest(std::clamp<std::size_t>(static_cast<std::size_t>(screened / kScreensPerKept), 1, kPoolSize));
                if (share >= kDeepenShare) pool.KeepDeepened();
                // The best of all workers (or of this one's polish) joins the pool.
                if (best && !pool.Holds(*best)) pool.Offer({*best, model.Evaluate(*best)}, true);
                const std::optional<std::size_t> undeepened = pool.FirstUndeepened();
                const std::size_t pick = undeepened ? *undeepened : pool.PickForKick(random);
                const Elite elite = pool.Member(pick);
                Candidate done;
                if (undeepened) {
                    shared.Doing(prefix + "local search from a screened layout");
                    pool.MarkDeepened(pick);
                    search.SetBudget(kDeepBudget);
                    done = search.Improve(elite.candidate.design);
                } else {
                    const KickedDesign kicked = Kicked(pool, pick, model, random, [&](const std::string& what) {
                        std::string text = prefix;
                        text += "local search from a kept structure, ";
                        text += what;
                        shared.Doing(text);
                    });
                    search.SetBudget(kKickBudget * (1 + (kicked.members - 1) / 2));
                    done = search.Improve(kicked.design);
                }
                pool.Update(pick, search.Wins(done.evaluation) ? done : elite.candidate);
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
