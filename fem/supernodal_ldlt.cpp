// Multifrontal LDL^T: each supernode's front gathers its columns of A and its children's updates,
// eliminates its own columns densely and passes the Schur complement up the elimination tree.
#include "fem/supernodal_ldlt.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

namespace fem {

namespace {

using Index = SupernodalLdlt::Index;
using Matrix = SupernodalLdlt::Matrix;
using DenseMap = Eigen::Map<Eigen::MatrixXd>;
using ConstDenseMap = Eigen::Map<const Eigen::MatrixXd>;

struct PatternRows {
    std::vector<Index> start;    // row k's columns j < k are columns[start[k] .. start[k + 1])
    std::vector<Index> columns;
};

// Blocks below the diagonal by block row: block K lists each block J < K that has an entry in K's rows.
PatternRows BlockRowsOfLower(const Matrix& lower, const std::vector<Index>& blocks) {
    const auto block_count = static_cast<Index>(blocks.size()) - 1;
    std::vector<Index> block_of(lower.cols(), 0);
    for (Index b = 0; b < block_count; ++b) std::fill(block_of.begin() + blocks[b], block_of.begin() + blocks[b + 1], b);
    PatternRows rows{std::vector<Index>(block_count + 1, 0), {}};
    std::vector<Index> mark(block_count, -1);
    std::vector<Index> next;
    for (const bool fill : {false, true}) {
        std::fill(mark.begin(), mark.end(), -1);
        for (Index b = 0; b < block_count; ++b) {
            for (Index j = blocks[b]; j < blocks[b + 1]; ++j) {
                for (Matrix::InnerIterator it(lower, j); it; ++it) {
                    const Index k = block_of[it.row()];
                    if (k <= b || mark[k] == b) continue;
                    mark[k] = b;
                    if (fill) {
                        rows.columns[next[k]++] = b;
                    } else {
                        ++rows.start[k + 1];
                    }
                }
            }
        }
        if (!fill) {
            for (Index k = 0; k < block_count; ++k) rows.start[k + 1] += rows.start[k];
            rows.columns.resize(rows.start[block_count]);
            next.assign(rows.start.begin(), rows.start.end() - 1);
        }
    }
    return rows;
}

// Parent of each block in the elimination tree, -1 at a root.
std::vector<Index> EliminationTree(const PatternRows& rows, Index n) {
    std::vector<Index> parent(n, -1);
    std::vector<Index> ancestor(n, -1);  // path-compressed shortcut towards the current root
    for (Index k = 0; k < n; ++k) {
        for (Index p = rows.start[k]; p < rows.start[k + 1]; ++p) {
            for (Index i = rows.columns[p]; i != -1 && i < k;) {
                const Index up = ancestor[i];
                ancestor[i] = k;
                if (up == -1) parent[i] = k;
                i = up;
            }
        }
    }
    return parent;
}

// Blocks in each block column of L, diagonal block included: block row k of L is the union of the
// tree paths from block row k's entries of A up to k.
std::vector<Index> ColumnCounts(const PatternRows& rows, const std::vector<Index>& parent, Index n) {
    std::vector<Index> count(n, 1);
    std::vector<Index> mark(n, -1);
    for (Index k = 0; k < n; ++k) {
        mark[k] = k;
        for (Index p = rows.start[k]; p < rows.start[k + 1]; ++p) {
            for (Index i = rows.columns[p]; mark[i] != k; i = parent[i]) {
                ++count[i];
                mark[i] = k;
            }
        }
    }
    return count;
}

// Factorisations of less work (multiply-adds, roughly) run on the calling thread alone: starting
// threads would cost more than they save.
constexpr double kParallelWork = 4e6;

Index FirstZero(const Eigen::Ref<const Eigen::VectorXd>& pivots) {
    Index k = 0;
    while (k < pivots.size() && pivots(k) != 0.0) ++k;
    return k;
}

// Supernodes with each subtree finished before its root: then the Schur complements a supernode
// waits for are the last ones left, and they can live on one stack.
std::vector<Index> Postorder(const std::vector<Index>& child_start, const std::vector<Index>& children,
                             const std::vector<Index>& parent) {
    const auto count = static_cast<Index>(parent.size());
    std::vector<Index> order;
    order.reserve(count);
    std::vector<std::pair<Index, Index>> path;  // supernode, next child to visit
    for (Index root = 0; root < count; ++root) {
        if (parent[root] != -1) continue;
        path.emplace_back(root, child_start[root]);
        while (!path.empty()) {
            auto& [s, next] = path.back();
            if (next < child_start[s + 1]) {
                const Index child = children[next++];
                path.emplace_back(child, child_start[child]);
            } else {
                order.push_back(s);
                path.pop_back();
            }
        }
    }
    return order;
}

}  // namespace

SupernodalLdlt::Stretch SupernodalLdlt::Measure(Index begin, Index end) const {
    Stretch stretch{begin, end, 0, 0, 0};
    Index stack_top = 0;
    for (Index i = begin; i < end; ++i) {
        const Index s = postorder_[i];
        TakeIn(stretch, s, stack_top);
        stack_top += PendingRows(s) * PendingRows(s);
        stretch.stack_size = std::max(stretch.stack_size, stack_top);
    }
    return stretch;
}

void SupernodalLdlt::TakeIn(Stretch& stretch, Index s, Index& stack_top) const {
    const Index columns = first_column_[s + 1] - first_column_[s];
    const Index front = row_start_[s + 1] - row_start_[s];
    stretch.widest_front = std::max(stretch.widest_front, front);
    stretch.largest_panel = std::max(stretch.largest_panel, front * columns);
    for (Index c = child_start_[s]; c < child_start_[s + 1]; ++c) stack_top -= PendingRows(children_[c]) * PendingRows(children_[c]);
}

// A large factorisation is shared out: the heaviest subtree is replaced by its children until there
// is one for each of the most threads or the heaviest is light (nested dissection's halves and
// quarters, on a board); those that still carry a fair share of the work become the subtrees
// eliminated side by side.
void SupernodalLdlt::ChooseSubtrees(const std::vector<Index>& parent) {
    subtrees_.clear();
    const auto supernodes = static_cast<Index>(postorder_.size());
    std::vector<double> work(supernodes, 0.0);  // of each supernode's subtree
    std::vector<Index> size(supernodes, 1);     // supernodes in it
    for (const Index s : postorder_) {
        const Index columns = first_column_[s + 1] - first_column_[s];
        const double m = static_cast<double>(row_start_[s + 1] - row_start_[s]);
        work[s] += m * m * static_cast<double>(columns);
        if (parent[s] != -1) {
            work[parent[s]] += work[s];
            size[parent[s]] += size[s];
        }
    }
    double total = 0.0;
    std::vector<Index> candidates;
    for (Index s = 0; s < supernodes; ++s) {
        if (parent[s] == -1) {
            candidates.push_back(s);
            total += work[s];
        }
    }
    if (total < kParallelWork) return;
    while (candidates.size() < kMostThreads) {
        const auto heaviest = std::max_element(candidates.begin(), candidates.end(), [&work](Index a, Index b) { return work[a] < work[b]; });
        const Index s = *heaviest;
        if (work[s] < total / (2 * kMostThreads) || child_start_[s] == child_start_[s + 1]) break;
        candidates.erase(heaviest);
        candidates.insert(candidates.end(), children_.begin() + child_start_[s], children_.begin() + child_start_[s + 1]);
    }
    std::vector<Index> position(supernodes, 0);
    for (Index i = 0; i < supernodes; ++i) position[postorder_[i]] = i;
    for (const Index s : candidates) {
        if (work[s] >= total / (8 * kMostThreads)) subtrees_.push_back(Measure(position[s] + 1 - size[s], position[s] + 1));
    }
    std::sort(subtrees_.begin(), subtrees_.end(), [](const Stretch& a, const Stretch& b) { return a.begin < b.begin; });
}

void SupernodalLdlt::Analyse(const Matrix& lower) {
    std::vector<Index> blocks(lower.cols() + 1);
    for (Index j = 0; j <= lower.cols(); ++j) blocks[j] = j;
    Analyse(lower, blocks);
}

void SupernodalLdlt::Analyse(const Matrix& lower, const std::vector<Index>& blocks) {
    size_ = lower.cols();
    const Index n = size_;
    const auto block_count = static_cast<Index>(blocks.size()) - 1;
    const PatternRows by_row = BlockRowsOfLower(lower, blocks);
    const std::vector<Index> parent = EliminationTree(by_row, block_count);
    const std::vector<Index> count = ColumnCounts(by_row, parent, block_count);

    // A block joins its predecessor's supernode when it is that block's only child's parent and
    // their structures below agree: then L's columns are dense together.
    std::vector<Index> children_of_block(block_count, 0);
    for (Index b = 0; b < block_count; ++b) {
        if (parent[b] != -1) ++children_of_block[parent[b]];
    }
    first_column_.clear();
    std::vector<Index> supernode_of_block(block_count, 0);
    std::vector<Index> last_block;
    for (Index b = 0; b < block_count; ++b) {
        const bool joins = b > 0 && parent[b - 1] == b && count[b - 1] == count[b] + 1 && children_of_block[b] == 1;
        if (!joins) {
            first_column_.push_back(blocks[b]);
            last_block.push_back(b);
        }
        last_block.back() = b;
        supernode_of_block[b] = static_cast<Index>(first_column_.size()) - 1;
    }
    const auto supernodes = static_cast<Index>(first_column_.size());
    first_column_.push_back(n);

    std::vector<Index> parent_supernode(supernodes, -1);
    child_start_.assign(supernodes + 1, 0);
    for (Index s = 0; s < supernodes; ++s) {
        const Index up = parent[last_block[s]];
        if (up != -1) {
            parent_supernode[s] = supernode_of_block[up];
            ++child_start_[parent_supernode[s] + 1];
        }
    }
    for (Index s = 0; s < supernodes; ++s) child_start_[s + 1] += child_start_[s];
    children_.resize(child_start_[supernodes]);
    {
        std::vector<Index> next(child_start_.begin(), child_start_.end() - 1);
        for (Index s = 0; s < supernodes; ++s) {
            if (parent_supernode[s] != -1) children_[next[parent_supernode[s]]++] = s;
        }
    }

    // Rows of each supernode: its own columns, A's rows below them, and its children's rows below.
    // Children come before their parent in column order, so their rows are known by then.
    row_start_.assign(supernodes + 1, 0);
    panel_start_.assign(supernodes + 1, 0);
    rows_.clear();
    std::vector<Index> mark(n, -1);
    for (Index s = 0; s < supernodes; ++s) {
        const Index first = first_column_[s];
        const Index end = first_column_[s + 1];
        row_start_[s] = static_cast<Index>(rows_.size());
        for (Index j = first; j < end; ++j) {
            rows_.push_back(static_cast<RowIndex>(j));
            mark[j] = s;
        }
        const auto below = static_cast<Index>(rows_.size());
        const auto add = [&](Index row) {
            if (mark[row] != s) {
                mark[row] = s;
                rows_.push_back(static_cast<RowIndex>(row));
            }
        };
        for (Index j = first; j < end; ++j) {
            for (Matrix::InnerIterator it(lower, j); it; ++it) add(it.row());
        }
        for (Index c = child_start_[s]; c < child_start_[s + 1]; ++c) {
            const Index child = children_[c];
            const Index child_columns = first_column_[child + 1] - first_column_[child];
            for (Index p = row_start_[child] + child_columns; p < row_start_[child + 1]; ++p) add(rows_[p]);
        }
        std::sort(rows_.begin() + below, rows_.end());
        row_start_[s + 1] = static_cast<Index>(rows_.size());
        const Index front = row_start_[s + 1] - row_start_[s];
        panel_start_[s + 1] = panel_start_[s] + front * (end - first);
    }
    postorder_ = Postorder(child_start_, children_, parent_supernode);
    ChooseSubtrees(parent_supernode);
    ArrangeSolve();
    // Every supernode is in the top stretch unless it is in a subtree; a subtree's root pushes its
    // Schur complement there.
    top_ = Stretch{0, supernodes, 0, 0, 0};
    {
        std::size_t next = 0;
        Index stack_top = 0;
        for (Index i = 0; i < supernodes; ++i) {
            const Index s = postorder_[i];
            const bool root = next < subtrees_.size() && i == subtrees_[next].end - 1;
            const bool inside = next < subtrees_.size() && i >= subtrees_[next].begin && !root;
            if (root) ++next;
            if (inside) continue;
            if (!root) TakeIn(top_, s, stack_top);
            stack_top += PendingRows(s) * PendingRows(s);
            top_.stack_size = std::max(top_.stack_size, stack_top);
        }
    }
    whole_ = Measure(0, supernodes);
    widest_front_ = whole_.widest_front;
    // Every entry is written by Factorise before anything reads it.
    panels_ = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(panel_start_[supernodes]));
    pivots_ = Eigen::VectorXd::Zero(n);
    pivot_count_ = 0;
}

// One thread's storage for its fronts.
struct SupernodalLdlt::Workspace {
    Workspace(Index widest_front, Index largest_panel, Index size)
        : front(std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(widest_front * widest_front))),
          scratch(std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(std::max<Index>(largest_panel, 16)))),
          place(std::make_unique_for_overwrite<Index[]>(static_cast<std::size_t>(size))),
          first_zero(size) {}

    std::unique_ptr<double[]> front;  // every entry used is written before it is read
    std::unique_ptr<double[]> scratch;
    std::unique_ptr<Index[]> place;  // row -> position in the current front
    std::vector<Index> child_place;
    Index first_zero;  // the first zero pivot met, the size when none
};

// Pending Schur complements, children above parents.
struct SupernodalLdlt::UpdateStack {
    explicit UpdateStack(Index size) : entries(std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(size) + 1)) {}

    std::unique_ptr<double[]> entries;
    Index top = 0;
};

Index SupernodalLdlt::PendingRows(Index s) const {
    return row_start_[s + 1] - row_start_[s] - (first_column_[s + 1] - first_column_[s]);
}

void SupernodalLdlt::Eliminate(Index s, const Matrix& lower, Workspace& work, UpdateStack& stack, std::vector<char>& blocked) {
    const Index first = first_column_[s];
    const Index columns = first_column_[s + 1] - first;
    const RowIndex* rows = rows_.data() + row_start_[s];
    const Index m = row_start_[s + 1] - row_start_[s];
    const Index r = m - columns;
    bool child_blocked = false;
    for (Index c = child_start_[s]; c < child_start_[s + 1]; ++c) child_blocked = child_blocked || blocked[children_[c]];
    if (child_blocked) {
        for (Index c = child_start_[s]; c < child_start_[s + 1]; ++c) {
            if (!blocked[children_[c]]) stack.top -= PendingRows(children_[c]) * PendingRows(children_[c]);
        }
        blocked[s] = 1;
        return;
    }
    for (Index a = 0; a < m; ++a) work.place[rows[a]] = a;

    DenseMap front(work.front.get(), m, m);
    for (Index j = 0; j < m; ++j) front.col(j).tail(m - j).setZero();
    for (Index j = 0; j < columns; ++j) {
        for (Matrix::InnerIterator it(lower, first + j); it; ++it) front(work.place[it.row()], j) += it.value();
    }
    // The children's Schur complements are the top of the stack, the last child's on top.
    for (Index c = child_start_[s + 1] - 1; c >= child_start_[s]; --c) {
        const Index child = children_[c];
        const RowIndex* child_rows = rows_.data() + row_start_[child + 1] - PendingRows(child);
        const Index size = PendingRows(child);
        stack.top -= size * size;
        const ConstDenseMap update(stack.entries.get() + stack.top, size, size);
        work.child_place.resize(size);
        for (Index a = 0; a < size; ++a) work.child_place[a] = work.place[child_rows[a]];
        for (Index b = 0; b < size; ++b) {
            const Index to_column = work.child_place[b];
            for (Index a = b; a < size; ++a) front(work.child_place[a], to_column) += update(a, b);
        }
    }

    if (!kernels_->factor_panel(work.front.get(), m, columns, pivots_.data() + first, work.scratch.get())) {
        work.first_zero = std::min(work.first_zero, first + FirstZero(pivots_.segment(first, columns)));
        blocked[s] = 1;
        return;
    }
    if (r > 0) {
        kernels_->schur_complement(work.front.get(), m, columns, pivots_.data() + first, work.scratch.get(),
                                   stack.entries.get() + stack.top);
        stack.top += r * r;
    }
    DenseMap(panels_.get() + panel_start_[s], m, columns) = front.leftCols(columns);
}

bool SupernodalLdlt::Factorise(const Matrix& lower) {
    const auto supernodes = static_cast<Index>(postorder_.size());
    // After a zero pivot the supernodes above it cannot be eliminated, but the other subtrees still
    // are, so that every pivot before the zero one in elimination order is known. Each supernode's
    // flag is written by the one thread that eliminates it.
    std::vector<char> blocked(supernodes, 0);

    // The independent subtrees first, side by side, each thread taking the next one not taken, so
    // that a thread that starts late takes none. A subtree leaves only its root's Schur complement
    // on its thread's stack, above those of the thread's earlier subtrees. The caller's storage
    // serves the rest of the tree too.
    const std::size_t subtrees = threads_ > 1 ? subtrees_.size() : 0;
    WorkerThreads* const threads = subtrees > 0 ? Workers() : nullptr;
    const std::size_t workers = threads != nullptr ? static_cast<std::size_t>(threads->Size()) : 1;
    const Stretch& rest_needs = subtrees > 0 ? top_ : whole_;
    std::vector<std::size_t> taken_by(subtrees, 0);  // the thread that eliminated each subtree
    std::vector<Index> root_at(subtrees, 0);        // where its root's Schur complement lies on that thread's stack
    // A helper takes one subtree, the caller as many as are left when its own is done: every front
    // fits the widest subtree's, a helper's stack the largest subtree's needs, the caller's every
    // root's complement below those too. All storage is allocated here, on the calling thread: from
    // the process's one heap, whatever the threads' own allocators would do.
    Stretch any_subtree{};
    Index roots = 0;
    for (std::size_t t = 0; t < subtrees; ++t) {
        any_subtree.widest_front = std::max(any_subtree.widest_front, subtrees_[t].widest_front);
        any_subtree.largest_panel = std::max(any_subtree.largest_panel, subtrees_[t].largest_panel);
        any_subtree.stack_size = std::max(any_subtree.stack_size, subtrees_[t].stack_size);
        roots += PendingRows(postorder_[subtrees_[t].end - 1]) * PendingRows(postorder_[subtrees_[t].end - 1]);
    }
    std::vector<std::unique_ptr<Workspace>> work(workers);
    std::vector<std::unique_ptr<UpdateStack>> stacks(workers);
    for (std::size_t worker = 0; worker < workers; ++worker) {
        const Index widest = std::max(any_subtree.widest_front, worker == 0 ? rest_needs.widest_front : 0);
        const Index largest = std::max(any_subtree.largest_panel, worker == 0 ? rest_needs.largest_panel : 0);
        work[worker] = std::make_unique<Workspace>(widest, largest, size_);
        stacks[worker] = std::make_unique<UpdateStack>(subtrees == 0 ? 0 : any_subtree.stack_size + (worker == 0 ? roots : 0));
    }
    UpdateStack stack(rest_needs.stack_size);
    if (threads != nullptr) {
        std::atomic<std::size_t> next_subtree{0};
        threads->Run([&](int w) {
            const auto worker = static_cast<std::size_t>(w);
            for (std::size_t t = next_subtree++; t < subtrees; t = worker == 0 ? next_subtree++ : subtrees) {
                taken_by[t] = worker;
                root_at[t] = stacks[worker]->top;
                for (Index i = subtrees_[t].begin; i < subtrees_[t].end; ++i) Eliminate(postorder_[i], lower, *work[worker], *stacks[worker], blocked);
            }
        });
    }

    // The rest in postorder, each subtree's root's Schur complement pushed where it would have been.
    Workspace& rest = *work[0];
    for (std::size_t w = 1; w < workers; ++w) rest.first_zero = std::min(rest.first_zero, work[w]->first_zero);
    std::size_t next = 0;
    for (Index i = 0; i < supernodes; ++i) {
        if (next < subtrees && i == subtrees_[next].begin) {
            const Index root = postorder_[subtrees_[next].end - 1];
            if (!blocked[root]) {
                const Index size = PendingRows(root) * PendingRows(root);
                std::copy_n(stacks[taken_by[next]]->entries.get() + root_at[next], size, stack.entries.get() + stack.top);
                stack.top += size;
            }
            i = subtrees_[next].end - 1;
            ++next;
            continue;
        }
        Eliminate(postorder_[i], lower, rest, stack, blocked);
    }
    pivot_count_ = rest.first_zero == size_ ? size_ : rest.first_zero + 1;
    return rest.first_zero == size_;
}

WorkerThreads* SupernodalLdlt::Workers() {
    const int wanted = std::min(threads_, static_cast<int>(subtrees_.size()));
    if (workers_ == nullptr || workers_->Size() != wanted) workers_ = std::make_unique<WorkerThreads>(wanted - 1);
    return workers_.get();
}

// Which subtree each supernode is in, each subtree's supernodes in column order, and room for each
// supernode's updates of the rows outside its subtree.
void SupernodalLdlt::ArrangeSolve() {
    const auto supernodes = static_cast<Index>(postorder_.size());
    subtree_of_.assign(static_cast<std::size_t>(supernodes), -1);
    subtree_columns_.assign(subtrees_.size(), {});
    for (std::size_t t = 0; t < subtrees_.size(); ++t) {
        for (Index i = subtrees_[t].begin; i < subtrees_[t].end; ++i) {
            subtree_of_[postorder_[i]] = static_cast<int>(t);
            subtree_columns_[t].push_back(postorder_[i]);
        }
        std::sort(subtree_columns_[t].begin(), subtree_columns_[t].end());
    }
    rest_column_.assign(static_cast<std::size_t>(size_), 0);
    for (Index s = 0; s < supernodes; ++s) {
        if (subtree_of_[s] == -1) std::fill(rest_column_.begin() + first_column_[s], rest_column_.begin() + first_column_[s + 1], 1);
    }
    deferred_start_.assign(static_cast<std::size_t>(supernodes) + 1, 0);
    for (Index s = 0; s < supernodes; ++s) {
        Index outside = 0;
        if (subtree_of_[s] != -1) {
            const Index columns = first_column_[s + 1] - first_column_[s];
            for (Index p = row_start_[s] + columns; p < row_start_[s + 1]; ++p) outside += rest_column_[rows_[p]];
        }
        deferred_start_[s + 1] = deferred_start_[s] + outside;
    }
}

SupernodalLdlt::StoredPanel SupernodalLdlt::Stored(Index s) const {
    const Index first = first_column_[s];
    const Index columns = first_column_[s + 1] - first;
    const Index m = row_start_[s + 1] - row_start_[s];
    return {first, columns, m - columns, rows_.data() + row_start_[s] + columns, panels_.get() + panel_start_[s]};
}

void SupernodalLdlt::ForwardStep(Index s, Eigen::VectorXd& x, Eigen::VectorXd& below, double* deferred) const {
    const StoredPanel stored = Stored(s);
    const Index r = stored.below_rows;
    const RowIndex* rows = stored.rows_below;
    kernels_->forward(stored.panel, stored.columns + r, stored.columns, x.data() + stored.first, below.data());
    if (r == 0) return;
    if (deferred == nullptr) {
        for (Index a = 0; a < r; ++a) x(rows[a]) -= below(a);
        return;
    }
    Index kept = deferred_start_[s];
    for (Index a = 0; a < r; ++a) {
        if (rest_column_[rows[a]] != 0) {
            deferred[kept++] = below(a);
        } else {
            x(rows[a]) -= below(a);
        }
    }
}

void SupernodalLdlt::BackwardStep(Index s, Eigen::VectorXd& x, Eigen::VectorXd& below) const {
    const StoredPanel stored = Stored(s);
    const Index r = stored.below_rows;
    for (Index a = 0; a < r; ++a) below(a) = x(stored.rows_below[a]);
    kernels_->backward(stored.panel, stored.columns + r, stored.columns, below.data(), x.data() + stored.first);
}

void SupernodalLdlt::SolveInPlace(Eigen::VectorXd& x) const {
    const auto supernodes = static_cast<Index>(first_column_.size()) - 1;
    WorkerThreads* const threads = threads_ > 1 && !subtrees_.empty() ? workers_.get() : nullptr;
    if (threads == nullptr) {
        Eigen::VectorXd below(widest_front_);
        for (Index s = 0; s < supernodes; ++s) ForwardStep(s, x, below, nullptr);
        x.array() /= pivots_.array();
        for (Index s = supernodes - 1; s >= 0; --s) BackwardStep(s, x, below);
        return;
    }
    // A subtree's supernodes update only its own rows and the rest's; the rest's supernodes only
    // the rest's rows. So the subtrees go first with L, side by side, their updates of the rest's
    // rows kept back; the rest then walks in column order, applying each subtree supernode's kept
    // updates where the plain walk would have. With L^T the rest goes first, then the subtrees.
    const auto workers = static_cast<std::size_t>(threads->Size());
    std::vector<Eigen::VectorXd> below(workers, Eigen::VectorXd(widest_front_));
    std::vector<double> deferred(static_cast<std::size_t>(deferred_start_.back()));
    const auto each_subtree = [&](const std::function<void(Index, Eigen::VectorXd&)>& step, bool reversed) {
        std::atomic<std::size_t> next_subtree{0};
        threads->Run([&](int w) {
            const auto worker = static_cast<std::size_t>(w);
            for (std::size_t t = next_subtree++; t < subtree_columns_.size(); t = next_subtree++) {
                const std::vector<Index>& columns = subtree_columns_[t];
                if (reversed) {
                    for (std::size_t i = columns.size(); i-- > 0;) step(columns[i], below[worker]);
                } else {
                    for (const Index s : columns) step(s, below[worker]);
                }
            }
        });
    };
    each_subtree([&](Index s, Eigen::VectorXd& scratch) { ForwardStep(s, x, scratch, deferred.data()); }, false);
    for (Index s = 0; s < supernodes; ++s) {
        if (subtree_of_[s] == -1) {
            ForwardStep(s, x, below[0], nullptr);
            continue;
        }
        const Index columns = first_column_[s + 1] - first_column_[s];
        Index kept = deferred_start_[s];
        for (Index p = row_start_[s] + columns; p < row_start_[s + 1]; ++p) {
            if (rest_column_[rows_[p]] != 0) x(rows_[p]) -= deferred[kept++];
        }
    }
    x.array() /= pivots_.array();
    for (Index s = supernodes - 1; s >= 0; --s) {
        if (subtree_of_[s] == -1) BackwardStep(s, x, below[0]);
    }
    each_subtree([&](Index s, Eigen::VectorXd& scratch) { BackwardStep(s, x, scratch); }, true);
}

}  // namespace fem
