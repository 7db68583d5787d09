#pragma once
// The hint tray: shows the tutorial hint that the hint context asks for,
// one at a time, over the gameplay scene: next to its anchor point (an
// attached bubble with an arrow) or at a fixed place (a floating bubble),
// fades it in, takes it away after 60 seconds without input (unread) and
// when the player closes it (read, once the fade-out ends), and tells the
// hint context when it lets go of a hint, so that the context's own
// selection, paused while a hint is shown, goes on. The world map and the
// demo end screen take a shown hint away. The gameplay scene creates the
// tray (HintTrayCreate). Client context thread only. See
// docs/hint-tray.md.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    // The tray in the gameplay scene, and its one child.
    HINT_TRAY_SCENE_CHILD = 14,
    HINT_TRAY_STYLE = FRAME_STYLE_ROOT_CHILD,
    HINT_TRAY_CHILD_HINT = 0,
    HINT_TRAY_TIMER_TIMEOUT = 0,
    // The dialogs that take a shown hint away: the world map, the demo end.
    HINT_TRAY_DIALOG_WORLD_MAP = 53,
    HINT_TRAY_DIALOG_DEMO_END = 8,
    HINT_TRAY_SOUND_SHOW = 70,
    // The configuration entry naming the movement hint.
    HINT_TRAY_CONFIG_MOVEMENT = 108,
    // Fade states.
    HINT_TRAY_FADE_IDLE = 0,
    HINT_TRAY_FADE_IN = 1,
    HINT_TRAY_FADE_OUT = 2,
};

inline constexpr int32_t HINT_TRAY_SCENE_LAYER = 500022;
inline constexpr float HINT_TRAY_TIMEOUT_SECONDS = 60;
inline constexpr float HINT_TRAY_FADE_SECONDS = 0.1f;
// The largest bubble, and a floating bubble's place (its lower-left corner).
inline constexpr float HINT_TRAY_MAX_WIDTH = 450;
inline constexpr float HINT_TRAY_MAX_HEIGHT = 1000;
inline constexpr Vec2 HINT_TRAY_FLOATING_POS = {450, 215};

namespace Ui {

class IHintTrayFrame {
public:
    // The hint on screen; 0 when none.
    virtual uint32_t GetHint() const = 0;
    // HINT_TRAY_FADE_*.
    virtual uint32_t GetFadeState() const = 0;

protected:
    ~IHintTrayFrame() = default;
};

}  // namespace Ui

// A bubble's place next to an anchor: its lower-left corner and the side
// of its arrow; side HINT_POINTER_NONE when no place fits, at (0, 0).
struct HintTrayPlacement {
    Vec2 pos;
    uint32_t side;
};
// Above-left, above-right, below-left, below-right of the anchor: the
// first whose far corner lies inside the tray (lower bounds inclusive,
// upper bounds exclusive).
HintTrayPlacement HintTrayPlaceAtAnchor(const FrameRect& tray, Vec2 anchor, Vec2 size);

// Creates the tray as the scene's child on its layer.
uint32_t HintTrayCreate(uint32_t sceneFrameId);
void HintTrayProc(const FrameMsgHdr* hdr, void* param, void* out);
