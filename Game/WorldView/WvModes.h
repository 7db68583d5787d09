#pragma once
// The debug cameras' movement keys: which key bits a camera key sets and
// clears while debug mode is on, and which it clears on release.

#include <cstdint>

namespace WorldViewInt::Camera {

struct CameraKeyBitsRule {
    int control;
    // Bits the press sets (and the release clears).
    uint32_t set;
    // Bits the press clears (the opposite direction).
    uint32_t clear;
    // Whether the press counts as handled.
    int handled;
};

// The rule of a control, or null for a control without key bits.
const CameraKeyBitsRule* CameraModeFindKeyRule(int control);

}  // namespace WorldViewInt::Camera
