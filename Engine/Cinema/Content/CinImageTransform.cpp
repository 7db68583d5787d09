/*
 * Combines an image's track and script values by mode, then applies the parent's placement and the
 * position weight. It keeps no state, so a chain is resolved by passing each result on as the next
 * parent.
 */
#include "Engine/Cinema/Content/CinImageTransform.h"

#include <cmath>

namespace Cinema {

namespace {

float CinImageCombine(uint32_t mode, float track, float script, bool multiply) {
    if (mode == IMAGE_MODE_SCRIPT)
        return script;
    if (mode == IMAGE_MODE_TRACKS_AND_SCRIPT)
        return multiply ? track * script : track + script;
    // Any other mode value falls back to the tracks.
    return track;
}

}  // namespace

SImagePlacement CinImagePlace(const SImagePlacement* parent, const SImagePlacementInput& input) {
    const SImagePlacement& base = parent ? *parent : IMAGE_PLACEMENT_IDENTITY;
    SImagePlacement placement;
    placement.rotation =
        base.rotation + CinImageCombine(input.rotationMode, input.trackRotation, input.script.rotation, false);
    float local[2];
    for (int axis = 0; axis < 2; ++axis) {
        // The weight blends the parent's scale towards 1: a parent scale of 4 at weight 0.25 gives
        // 1.75.
        const float inherited = 1.0f + (base.scale[axis] - 1.0f) * input.weight;
        placement.scale[axis] = inherited * CinImageCombine(input.positionMode, input.trackScale[axis],
                                                            input.script.scale[axis], true);
        local[axis] = CinImageCombine(input.positionMode, input.trackPosition[axis], input.script.position[axis],
                                      false);
    }
    if (parent) {
        // The parent's scale applies in full here, before its rotation, whatever the weight.
        const float x = local[0] * parent->scale[0];
        const float y = local[1] * parent->scale[1];
        const float c = std::cos(parent->rotation);
        const float s = std::sin(parent->rotation);
        local[0] = x * c - y * s + parent->position[0];
        local[1] = x * s + y * c + parent->position[1];
    }
    // Weighted last, so the parent's position is scaled down along with the child's own offset.
    placement.position[0] = local[0] * input.weight;
    placement.position[1] = local[1] * input.weight;
    return placement;
}

}  // namespace Cinema
