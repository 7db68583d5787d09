#pragma once
// The animate step's copy of an unsampled local pose: taken before the
// post-processing and the IK step, put back at the end of the step, so that
// the solvers never build on their own previous result.

#include "Engine/Model/AnimScratch.h"

#include <optional>

namespace Granny {
struct LocalPose;
}

namespace NModel {

class CModel;

class CModelPoseSnapshot {
public:
    // Copies the model's local pose into scratch memory when nothing was
    // sampled this frame, the skeleton has bones and IK, bone constraints
    // or terrain orientation are active.
    explicit CModelPoseSnapshot(CModel* model);
    CModelPoseSnapshot(const CModelPoseSnapshot&) = delete;
    CModelPoseSnapshot& operator=(const CModelPoseSnapshot&) = delete;

    bool IsTaken() const { return m_pose != nullptr; }
    // Copies the snapshot back into the model's local pose and frees it;
    // nothing when none was taken.
    void Restore();

private:
    CModel* m_model;
    std::optional<CAnimScratch> m_memory;
    Granny::LocalPose* m_pose = nullptr;
};

}  // namespace NModel
