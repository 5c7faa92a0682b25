// Element forces recomputed from the converged nodal displacements at every record.
#include "fem/element_recorder.h"

namespace fem {

ElementRecorder::ElementRecorder(ElementRecorderSettings settings)
    : settings_(std::move(settings)), file_(settings_.file) {}

void ElementRecorder::Record(const Model& model) {
    std::vector<double> line;
    if (settings_.with_time) line.push_back(model.Time());
    for (const int tag : settings_.elements) {
        const Eigen::VectorXd forces = model.ElementForces(model.ElementByTag(tag));
        line.insert(line.end(), forces.data(), forces.data() + forces.size());
    }
    file_.Append(line);
}

}  // namespace fem
