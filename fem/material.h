// nD materials: the 3D isotropic material and its plate-fibre (plane stress with transverse shear) form.
#pragma once

#include <Eigen/Core>
#include <memory>
#include <string>

namespace fem {

// Fibre strains [exx, eyy, gxy, gxz, gyz] (engineering shears) to stresses.
using PlateFiberTangent = Eigen::Matrix<double, 5, 5>;
// 3D strains [exx, eyy, ezz, gxy, gxz, gyz] to stresses.
using SolidTangent = Eigen::Matrix<double, 6, 6>;

class NDMaterial {
public:
    virtual ~NDMaterial() = default;
    virtual std::string TypeName() const = 0;
    // The tangent with szz = 0 condensed out, as a plate fibre sees it.
    virtual PlateFiberTangent PlateFiber() const = 0;
    // Whether this material is already the plate-fibre form of another one.
    virtual bool IsPlateFiber() const { return false; }
    // Mass per unit volume.
    virtual double Density() const = 0;
};

class ElasticIsotropicMaterial final : public NDMaterial {
public:
    // Throws when E is not positive or nu is outside (-1, 0.5).
    ElasticIsotropicMaterial(double young_modulus, double poisson_ratio, double density);
    std::string TypeName() const override { return "ElasticIsotropic"; }
    PlateFiberTangent PlateFiber() const override;
    SolidTangent Solid() const;
    double YoungModulus() const { return young_modulus_; }
    double PoissonRatio() const { return poisson_ratio_; }
    double Density() const override { return density_; }

private:
    double young_modulus_;
    double poisson_ratio_;
    double density_;
};

// A plate-fibre wrapper around a 3D material: condenses the out-of-plane normal stress.
class PlateFiberMaterial final : public NDMaterial {
public:
    explicit PlateFiberMaterial(const NDMaterial& solid);
    std::string TypeName() const override { return "PlateFiber"; }
    PlateFiberTangent PlateFiber() const override { return tangent_; }
    bool IsPlateFiber() const override { return true; }
    double Density() const override { return density_; }

private:
    PlateFiberTangent tangent_;
    double density_;
};

// Removes szz = 0 from a 3D tangent by static condensation.
PlateFiberTangent CondenseToPlateFiber(const SolidTangent& solid);

}  // namespace fem
