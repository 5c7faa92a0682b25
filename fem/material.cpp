// Isotropic elasticity and the static condensation to plate fibres.
#include "fem/material.h"

#include <array>

#include "fem/fem_error.h"
#include "fem/number_output.h"

namespace fem {

// Forms the isotropic 3D tangent from E and nu, then reduces it to the five plate-fibre components
// by eliminating the thickness strain. The limits checked on construction keep the divisors along
// that path positive. PlateFiberMaterial computes its tangent and density once, when built, and
// does not refer to the solid material afterwards.
ElasticIsotropicMaterial::ElasticIsotropicMaterial(double young_modulus, double poisson_ratio, double density)
    : young_modulus_(young_modulus), poisson_ratio_(poisson_ratio), density_(density) {
    // Written as a negated comparison so that NaN is refused too; a plain "<= 0" test would let it
    // through.
    if (!(young_modulus > 0.0)) {
        throw FemError("Young's modulus E must be positive, got " + FormatNumber(young_modulus));
    }
    if (!(poisson_ratio > -1.0 && poisson_ratio < 0.5)) {
        throw FemError("Poisson's ratio nu must lie between -1 and 0.5 (both excluded), got " +
                       FormatNumber(poisson_ratio));
    }
    if (!(density >= 0.0)) throw FemError("density rho must not be negative, got " + FormatNumber(density));
}

SolidTangent ElasticIsotropicMaterial::Solid() const {
    const double e = young_modulus_;
    const double nu = poisson_ratio_;
    const double lambda = e * nu / ((1.0 + nu) * (1.0 - 2.0 * nu));
    const double shear = e / (2.0 * (1.0 + nu));
    SolidTangent c = SolidTangent::Zero();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) c(i, j) = lambda;
        c(i, i) = lambda + 2.0 * shear;
        c(i + 3, i + 3) = shear;
    }
    return c;
}

PlateFiberTangent ElasticIsotropicMaterial::PlateFiber() const { return CondenseToPlateFiber(Solid()); }

PlateFiberMaterial::PlateFiberMaterial(const NDMaterial& solid) : tangent_(solid.PlateFiber()), density_(solid.Density()) {}

PlateFiberTangent CondenseToPlateFiber(const SolidTangent& solid) {
    // Fibre components in solid order: exx, eyy, gxy, gxz, gyz; ezz (index 2) is condensed.
    constexpr std::array<int, 5> kept{0, 1, 3, 4, 5};
    constexpr int zz = 2;
    PlateFiberTangent result;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const int a = kept[static_cast<std::size_t>(i)];
            const int b = kept[static_cast<std::size_t>(j)];
            // szz = 0 fixes ezz in terms of the kept strains, and substituting it gives the
            // subtracted product. With E = 1 and nu = 0.25, lambda and shear are both 0.4, so the
            // first entry is 1.2 - 0.4 * 0.4 / 1.2 = 1.067, equal to E / (1 - nu^2).
            result(i, j) = solid(a, b) - solid(a, zz) * solid(zz, b) / solid(zz, zz);
        }
    }
    return result;
}

}  // namespace fem
