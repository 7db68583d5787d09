/*
 * Keeps the registered target in one atomic pointer, which it neither owns nor deletes.
 */
#include "Engine/GrSeam/GrSeamTarget.h"

#include <atomic>

namespace {

std::atomic<IGrSeamTarget*> s_grSeamTarget{nullptr};

}  // namespace

void GrSeamSetTarget(IGrSeamTarget* target) {
    s_grSeamTarget.store(target);
}

IGrSeamTarget* GrSeamGetTarget() {
    return s_grSeamTarget.load();
}
