#pragma once
// Where an image content lies on the screen: its rotation, scale and
// position from its tracks, the values the scripts set and its parent
// image, by the image's two modes. Positions are in the image's screen
// units (the picture's width spans -1..1).

#include <cstdint>

namespace Cinema {

// How tracks and script values combine, for the rotation and for the
// position and scale.
enum : uint32_t {
    IMAGE_MODE_TRACKS = 0,
    IMAGE_MODE_TRACKS_AND_SCRIPT = 1,  // the script value offsets (or scales) the tracks'
    IMAGE_MODE_SCRIPT = 2,             // the script value alone
};

struct SImagePlacement {
    float rotation;  // radians about the screen normal
    float scale[2];
    float position[2];
};
inline constexpr SImagePlacement IMAGE_PLACEMENT_IDENTITY = {0.0f, {1.0f, 1.0f}, {0.0f, 0.0f}};

struct SImagePlacementInput {
    uint32_t rotationMode;
    uint32_t positionMode;  // position and scale
    float weight;           // the position weight as a fraction (percent / 100)
    float trackRotation;    // radians
    float trackScale[2];
    float trackPosition[2];
    SImagePlacement script;  // what the scripts set
};

// The placement of an image, after its parent's when it has one.
SImagePlacement CinImagePlace(const SImagePlacement* parent, const SImagePlacementInput& input);

}  // namespace Cinema
