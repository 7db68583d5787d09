#pragma once
// The frames that draw one tutorial hint: the attached bubble (a bubble
// whose arrow points at an anchor point), the floating bubble (the same
// without arrow, with an optional overlay), the hint's picture with its
// key label (also used by the hints journal), the close button and the
// movement overlay, which labels the four movement keys inside the
// movement hint. The hint tray creates the bubbles; each bubble tells its
// notify target when the player closes it. Client context thread only.
// See docs/hint-tray.md.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Content {
class IHintDef;
}

enum : uint32_t {
    // The attached bubble's children.
    HINT_ATTACHED_CHILD_ARROW = 0,
    HINT_ATTACHED_CHILD_BACKGROUND = 1,
    HINT_ATTACHED_CHILD_ATTENTION = 2,
    HINT_ATTACHED_CHILD_TEXT = 3,
    HINT_ATTACHED_CHILD_CLOSE = 4,
    HINT_ATTACHED_CHILD_IMAGE = 5,
    // The floating bubble's children.
    HINT_FLOATING_CHILD_BACKGROUND = 0,
    HINT_FLOATING_CHILD_ATTENTION = 1,
    HINT_FLOATING_CHILD_TEXT = 2,
    HINT_FLOATING_CHILD_IMAGE = 3,
    HINT_FLOATING_CHILD_OVERLAY = 4,
    HINT_FLOATING_CHILD_CLOSE = 5,
    // The hint picture's key label; the movement overlay's labels 0 to 3.
    HINT_IMAGE_CHILD_LABEL = 0,
    HINT_MOVEMENT_KEYS = 4,
    // Pointer sides: the arrow at the bubble's bottom-left, bottom-right,
    // top-left or top-right corner; none.
    HINT_POINTER_BOTTOM_LEFT = 0,
    HINT_POINTER_BOTTOM_RIGHT = 1,
    HINT_POINTER_TOP_LEFT = 2,
    HINT_POINTER_TOP_RIGHT = 3,
    HINT_POINTER_NONE = 4,
    // A hint's control of this index or more names no key.
    HINT_CONTROL_NONE = 58,
    // The definition's flags.
    HINT_FLAG_SHOW_KEY = 1u << 0,
    HINT_FLAG_SHOW_WHILE_DOWNED = 1u << 1,
    HINT_CONTENT_TYPE = 14,
};

// Texts: the key name of a hint without a key; the name of a movement key
// that nothing is mapped to.
enum : uint32_t {
    HINT_TEXT_NO_KEY = 49789,
    HINT_TEXT_NO_MOVEMENT_KEY = 47388,
};

// The art (archive file ids): the bubble's background pieces (512 x 512),
// the arrow of each pointer side (256 x 256), the close button (32 x 32),
// the hint cursor (32 x 32).
enum : uint32_t {
    HINT_ART_BACKGROUND_0 = 0x7E80,
    HINT_ART_BACKGROUND_1 = 0x7E81,
    HINT_ART_BACKGROUND_2 = 0x7E82,
    HINT_ART_ARROW_FIRST = 0x7E83,  // sides 0 to 3 in order
    HINT_ART_CLOSE = 0x7E87,
    HINT_ART_CURSOR = 0x7E88,
};

// The key label's colour (bytes 04 0C 2E FF in memory order).
inline constexpr uint32_t HINT_KEY_LABEL_COLOR = 0xFF2E0C04;
inline constexpr int32_t HINT_TEXT_STYLE = 3;

namespace Ui {

class IHintFrameNotify {
public:
    // The player clicked the bubble or its close button.
    virtual void OnHintClosed(uint32_t hintId) = 0;

protected:
    ~IHintFrameNotify() = default;
};

class IHintCloseButtonFrameNotify {
public:
    virtual void OnCloseButtonClicked(uint32_t childCode) = 0;

protected:
    ~IHintCloseButtonFrameNotify() = default;
};

class IHintCloseButtonFrame {
public:
    using Notify = IHintCloseButtonFrameNotify;

protected:
    ~IHintCloseButtonFrame() = default;
};

class IHintAttachedFrame {
public:
    using Notify = IHintFrameNotify;

    // 0 until Init.
    virtual uint32_t GetHint() const = 0;
    // HINT_POINTER_*; a side past HINT_POINTER_NONE is refused (asserted).
    virtual void SetPointerSide(uint32_t side) = 0;
    // Stores both and builds the children.
    virtual void Init(uint32_t hintId, uint32_t anchorId) = 0;
    virtual uint32_t GetPointerSide() const = 0;
    // The anchor point given to Init; the screen's centre until then.
    virtual uint32_t GetAnchor() const = 0;

protected:
    ~IHintAttachedFrame() = default;
};

class IHintFloatingFrame {
public:
    using Notify = IHintFrameNotify;

    virtual uint32_t GetHint() const = 0;
    // Stores the hint and builds the children.
    virtual void SetHint(uint32_t hintId) = 0;
    // Creates the overlay child with the procedure; when there is one
    // already, removes it instead.
    virtual void SetOverlay(FFrameProc proc) = 0;
    virtual void SetText(const char16_t* codedText) = 0;

protected:
    ~IHintFloatingFrame() = default;
};

class IHintImageFrame {
public:
    // The label of the first key mapped to the game key; none when no key
    // is mapped.
    virtual void SetKey(uint32_t gameKey) = 0;
    // An art file name; null or empty draws nothing.
    virtual void SetImage(const char16_t* image) = 0;

protected:
    ~IHintImageFrame() = default;
};

class IHintMovementOverlay {
protected:
    ~IHintMovementOverlay() = default;
};

}  // namespace Ui

// The hint definition of the data id in the thread's content; null when
// there is none.
const Content::IHintDef* HintDefGet(uint32_t hintId);
// The game key of the hint's control; KEY_NONE without one.
uint32_t HintGameKey(const Content::IHintDef& hintDef);
// The first key the key remap table maps to the game key; KEY_NONE when
// none is.
uint32_t HintFirstOsKey(uint32_t gameKey);
// The display name (a coded text) of the hint's key; text HINT_TEXT_NO_KEY
// without a control or a mapped key.
const char16_t* HintKeyName(const Content::IHintDef& hintDef);
// The hint's text with its key's name as parameter 13.
const char16_t* HintBodyText(const Content::IHintDef& hintDef);

void HintAttachedFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void HintFloatingFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void HintImageFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void HintCloseButtonFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void HintMovementOverlayProc(const FrameMsgHdr* hdr, void* param, void* out);
