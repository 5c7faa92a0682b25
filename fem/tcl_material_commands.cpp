// nDMaterial and section.
#include <memory>
#include <string>

#include "fem/fem_error.h"
#include "fem/tcl_command.h"

namespace fem {

namespace {

int NDMaterialCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.Require(1, "material type");
    const std::string_view type = args.Word(1);
    if (type == "ElasticIsotropic") {
        // Four arguments are type, tag, E and nu; the fifth, rho, is optional.
        args.ExpectArguments(4, 5, "nDMaterial ElasticIsotropic tag E nu ?rho?");
        const int tag = args.Integer(2, "material tag");
        const double e = args.Number(3, "Young's modulus E");
        const double nu = args.Number(4, "Poisson's ratio nu");
        // Word 5 exists only when the density was given, so the size is tested before the word is
        // read. Without it the density is 0.
        const double rho = args.Size() > 5 ? args.Number(5, "density rho") : 0.0;
        session.model.AddMaterial(tag, std::make_unique<ElasticIsotropicMaterial>(e, nu, rho));
    } else if (type == "PlateFiber") {
        args.ExpectArguments(3, 3, "nDMaterial PlateFiber tag matTag");
        const int tag = args.Integer(2, "material tag");
        const int base_tag = args.Integer(3, "tag of the 3D material");
        const NDMaterial& base = session.model.Material(base_tag);
        // PlateFiber is built on top of a 3D material, so wrapping one that is already a
        // PlateFiber is refused before anything is stored.
        if (base.IsPlateFiber()) {
            throw FemError("material " + std::to_string(base_tag) + " is already a PlateFiber material; give a 3D material");
        }
        // The new material is built from the base before AddMaterial is entered, so the reference
        // to the base is used only while the stored materials are unchanged.
        session.model.AddMaterial(tag, std::make_unique<PlateFiberMaterial>(base));
    } else {
        throw FemError("unknown material type \"" + std::string(type) + "\", expected ElasticIsotropic or PlateFiber");
    }
    return TCL_OK;
}

// Both section types end as a PlateFiberSection. They differ in where the material comes from: the
// first looks up a defined one, the second makes its own from E and nu.
int SectionCommand(SolverSession& session, const CommandArgs& args) {
    RequireModel(session);
    args.Require(1, "section type");
    const std::string_view type = args.Word(1);
    if (type == "PlateFiber") {
        args.ExpectArguments(4, 4, "section PlateFiber tag matTag h");
        const int tag = args.Integer(2, "section tag");
        const NDMaterial& material = session.model.Material(args.Integer(3, "material tag"));
        const double thickness = args.Number(4, "thickness h");
        // The density is taken from the material here, as this form has no rho word of its own.
        session.model.AddSection(tag,
                                 std::make_unique<PlateFiberSection>(material.PlateFiber(), thickness, material.Density()));
    } else if (type == "ElasticMembranePlateSection") {
        args.ExpectArguments(5, 6, "section ElasticMembranePlateSection tag E nu h ?rho?");
        const int tag = args.Integer(2, "section tag");
        // The density is the last word but is needed first, to build the material. In "section
        // ElasticMembranePlateSection 1 200 0.3 0.1" there are six words, so word 6 is absent and
        // the density is 0.
        const double density = args.Size() > 6 ? args.Number(6, "density rho") : 0.0;
        // A local helper that never enters the model, so it has no tag and a script cannot refer
        // to it.
        const ElasticIsotropicMaterial material(args.Number(3, "Young's modulus E"), args.Number(4, "Poisson's ratio nu"),
                                                density);
        const double thickness = args.Number(5, "thickness h");
        session.model.AddSection(tag, std::make_unique<PlateFiberSection>(material.PlateFiber(), thickness, density));
    } else {
        throw FemError("unknown section type \"" + std::string(type) +
                       "\", expected PlateFiber or ElasticMembranePlateSection");
    }
    return TCL_OK;
}

}  // namespace

// Both commands work on the same session, which is how a section finds materials by tag; a
// material must be defined before the section that names it.
void RegisterMaterialCommands(Tcl_Interp* interp, SolverSession& session) {
    RegisterDirect<NDMaterialCommand>(interp, session, "nDMaterial");
    RegisterDirect<SectionCommand>(interp, session, "section");
}

}  // namespace fem
