// The CHOLMOD calls behind CholmodCholesky: the matrix is handed over as a view, never copied.
#include "cholmod_cholesky.h"

#include <cholmod.h>

#include <algorithm>
#include <vector>
#include <string>

#include "fem/fem_error.h"

namespace fem {

// Runs a sparse Cholesky factorisation through one CHOLMOD session, whose settings, status and
// factor all live in this struct. The constructor chooses the settings, Analyse makes the symbolic
// factor, and Factorise fills in its numbers. Pivot, ColumnAt, SolveInPlace and FactorEntries then
// read that same factor. Analyse has to come first, because the factor is null until then and the
// other steps use it unchecked. Even the const SolveInPlace writes to the shared cholmod_common,
// so one object must not solve on two threads at once.
struct CholmodCholesky::Library {
    cholmod_common common{};
    cholmod_factor* factor = nullptr;
    std::vector<Index> supernode_of_column;  // supernodal factors only

    Library() { cholmod_start(&common); }
    ~Library() {
        // The factor goes before cholmod_finish, since freeing it still needs the common; a factor
        // that is still null is accepted.
        cholmod_free_factor(&factor, &common);
        cholmod_finish(&common);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // CHOLMOD's errors are negative and its warnings positive, so a warning such as
    // CHOLMOD_NOT_POSDEF passes through here without a throw.
    void ThrowOnFailure(const char* what) const {
        if (common.status == CHOLMOD_OUT_OF_MEMORY) throw FemError(std::string("not enough memory to ") + what + " the stiffness matrix");
        if (common.status < CHOLMOD_OK) {
            throw FemError(std::string("the sparse Cholesky factorisation could not ") + what + " the stiffness matrix (CHOLMOD status " +
                           std::to_string(common.status) + ")");
        }
    }
};

namespace {

// A cholmod_sparse header over the lower triangle's arrays; CHOLMOD only reads them.
cholmod_sparse View(const CholmodCholesky::Matrix& lower) {
    cholmod_sparse view{};
    view.nrow = static_cast<std::size_t>(lower.rows());
    view.ncol = static_cast<std::size_t>(lower.cols());
    view.nzmax = static_cast<std::size_t>(lower.nonZeros());
    // cholmod_sparse has no const form; the analysis and factorisation never write through it.
    // NOLINTBEGIN(cppcoreguidelines-pro-type-const-cast)
    view.p = const_cast<int*>(lower.outerIndexPtr());
    view.i = const_cast<int*>(lower.innerIndexPtr());
    view.x = const_cast<double*>(lower.valuePtr());
    // NOLINTEND(cppcoreguidelines-pro-type-const-cast)
    view.stype = -1;  // symmetric, lower triangle stored
    view.itype = CHOLMOD_INT;
    view.xtype = CHOLMOD_REAL;
    view.dtype = CHOLMOD_DOUBLE;
    view.sorted = 1;
    // Packed means column j ends where p[j + 1] begins, so nz can stay null; this holds only for a
    // compressed matrix.
    view.packed = 1;
    return view;
}

}  // namespace

CholmodCholesky::CholmodCholesky(CholmodOrdering ordering) : library_(std::make_unique<Library>()) {
    cholmod_common& c = library_->common;
    c.print = 0;  // failures come back as status codes, never as text on the terminal
    c.error_handler = nullptr;
    c.supernodal = CHOLMOD_SUPERNODAL;
    c.final_ll = 1;
    c.quick_return_if_not_posdef = 1;
    // One method makes CHOLMOD use method[0] alone instead of trying several orderings and keeping
    // the best.
    c.nmethods = 1;
    c.method[0].ordering = ordering == CholmodOrdering::MinimumDegree   ? CHOLMOD_AMD
                           : ordering == CholmodOrdering::NestedDissection ? CHOLMOD_METIS
                                                                         : CHOLMOD_NATURAL;
    // Postordering can renumber the columns even under CHOLMOD_NATURAL, so a step has to be mapped
    // back through ColumnAt for AsGiven too.
    c.postorder = 1;
}

CholmodCholesky::~CholmodCholesky() = default;

void CholmodCholesky::Analyse(const Matrix& lower) {
    Library& lib = *library_;
    // Drops the factor of an earlier analysis, so that calling Analyse again does not leak it.
    cholmod_free_factor(&lib.factor, &lib.common);
    cholmod_sparse view = View(lower);
    lib.factor = cholmod_analyze(&view, &lib.common);
    lib.ThrowOnFailure("analyse");
    if (lib.factor == nullptr) throw FemError("the sparse Cholesky factorisation could not analyse the stiffness matrix");
    size_ = lower.cols();
    lib.supernode_of_column.clear();
    if (lib.factor->is_super) {
        const auto* super = static_cast<const int*>(lib.factor->super);
        lib.supernode_of_column.resize(static_cast<std::size_t>(size_));
        for (std::size_t s = 0; s < lib.factor->nsuper; ++s) {
            // Supernode s covers columns super[s] up to but excluding super[s + 1]: super = {0, 3,
            // 5} gives 0, 0, 0, 1, 1.
            std::fill(lib.supernode_of_column.begin() + super[s], lib.supernode_of_column.begin() + super[s + 1], static_cast<Index>(s));
        }
    }
}

CholmodCholesky::Index CholmodCholesky::Factorise(const Matrix& lower) {
    Library& lib = *library_;
    cholmod_sparse view = View(lower);
    cholmod_factorize(&view, lib.factor, &lib.common);
    // A matrix that is not positive definite is an answer, not an error: minor is the failing step
    // here, and the full size after success.
    if (lib.common.status == CHOLMOD_NOT_POSDEF) return static_cast<Index>(lib.factor->minor);
    lib.ThrowOnFailure("factorise");
    return static_cast<Index>(lib.factor->minor);
}

CholmodCholesky::Index CholmodCholesky::ColumnAt(Index step) const {
    return static_cast<const int*>(library_->factor->Perm)[step];
}

double CholmodCholesky::Pivot(Index step) const {
    const cholmod_factor& f = *library_->factor;
    const auto* x = static_cast<const double*>(f.x);
    double diagonal = 0.0;
    if (f.is_super) {
        const Index s = library_->supernode_of_column[static_cast<std::size_t>(step)];
        const auto* super = static_cast<const int*>(f.super);
        const auto* pi = static_cast<const int*>(f.pi);
        const auto* px = static_cast<const int*>(f.px);
        const Index rows = pi[s + 1] - pi[s];
        const Index within = step - super[s];
        // Each supernode is a dense column-major block starting at px[s]. With px[s] = 40, rows =
        // 7 and within = 2, the diagonal is at 40 + 2 * 7 + 2 = 56.
        diagonal = x[px[s] + within * rows + within];
    } else {
        diagonal = x[static_cast<const int*>(f.p)[step]];
        if (!f.is_ll) return diagonal;  // LDL^T keeps D on L's diagonal
    }
    return diagonal * diagonal;
}

void CholmodCholesky::SolveInPlace(Eigen::VectorXd& x) const {
    Library& lib = *library_;
    cholmod_dense rhs{};
    rhs.nrow = static_cast<std::size_t>(x.size());
    rhs.ncol = 1;
    rhs.nzmax = rhs.nrow;
    rhs.d = rhs.nrow;
    rhs.x = x.data();
    rhs.xtype = CHOLMOD_REAL;
    rhs.dtype = CHOLMOD_DOUBLE;
    // CHOLMOD_A solves the whole system, permutation included, so the result is in input order; it
    // arrives in a newly allocated matrix that must be freed below.
    cholmod_dense* solution = cholmod_solve(CHOLMOD_A, lib.factor, &rhs, &lib.common);
    if (solution == nullptr) {
        lib.ThrowOnFailure("solve with");
        throw FemError("the sparse Cholesky factorisation could not solve with the stiffness matrix");
    }
    std::copy_n(static_cast<const double*>(solution->x), x.size(), x.data());
    cholmod_free_dense(&solution, &lib.common);
}

CholmodCholesky::Index CholmodCholesky::FactorEntries() const {
    const cholmod_factor& f = *library_->factor;
    // For a supernodal factor, xsize counts whole dense blocks, including the unused upper part of
    // each diagonal block.
    return static_cast<Index>(f.is_super ? f.xsize : f.nzmax);
}

}  // namespace fem
