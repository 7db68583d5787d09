#pragma once
// The player path: the controlled character's trail as a ring of at most
// PLAYER_PATH_POINTS_MAX map points, one added whenever the character is
// PLAYER_PATH_STEP map units or more from the newest; listeners hear of
// each new point. One static path; the gameplay scene advances it. Client
// context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace Ui {

inline constexpr uint32_t PLAYER_PATH_POINTS_MAX = 500;
inline constexpr float PLAYER_PATH_STEP = 128.0f;

class IPlayerPathNotify {
public:
    // A listener may remove itself here.
    virtual void OnPointAdded(Vec2 point) = 0;

protected:
    ~IPlayerPathNotify() = default;
};

class IPlayerPath {
public:
    virtual void Advance() = 0;
    virtual uint32_t GetCount() const = 0;
    // Index 0 is the oldest point; an index past the count answers (0, 0).
    virtual Vec2 GetPoint(uint32_t index) const = 0;
    virtual void AddListener(IPlayerPathNotify* listener) = 0;
    virtual void RemoveListener(IPlayerPathNotify* listener) = 0;

protected:
    ~IPlayerPath() = default;
};

}  // namespace Ui

Ui::IPlayerPath* PlayerPathGet();
// Forgets every point (tests; leaving the game).
void PlayerPathClear();
