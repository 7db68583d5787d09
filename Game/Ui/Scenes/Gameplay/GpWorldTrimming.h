#pragma once
// The gameplay scene's world trimming: it frames the world view with the
// four edge strips and lays the damage trimming over the whole view. It
// makes them in its own block of child codes and layers at the scene's
// creation; they go with the scene. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    GP_WORLD_TRIMMING_CHILDREN = 5,
    GP_WORLD_TRIMMING_LAYERS = 5,
    // The children after the first code: the bottom, left, right and top
    // strips, then the damage trimming.
    GP_WORLD_TRIMMING_CHILD_DAMAGE = 4,
};

// How far the strips reach into the view past the scene's edges.
inline constexpr float GP_WORLD_TRIMMING_INSET_BOTTOM = 25;
inline constexpr float GP_WORLD_TRIMMING_INSET_SIDE = 10;

namespace Ui::Gameplay {

class CWorldTrimmingPart {
public:
    // Asserts a block of at least five codes and five layers and a scene
    // frame, once; a refused call makes nothing.
    void OnCreate(uint32_t sceneFrameId, uint32_t childCodeFirst, uint32_t childCodeTerm, uint32_t layerFirst,
                  uint32_t layerTerm);
    // Spans the strips along the rectangle's edges (y growing upward) and
    // the damage trimming over it; with inner, the view the strips leave
    // free. A rectangle that is not valid is asserted and ignored.
    void Layout(const FrameRect& rect, FrameRect* inner = nullptr) const;

    uint32_t GetChild(uint32_t index) const;

private:
    uint32_t m_childCodeFirst = 0;
    uint32_t m_layerFirst = 0;
    uint32_t m_sceneFrameId = 0;
};

}  // namespace Ui::Gameplay
