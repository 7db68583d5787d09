#pragma once
// The dye toggle button (Ui::Dye::CToggleBtn): a two-state image button.
// A press released inside flips its state and tells the notify target;
// six images show the state, the cursor over it and the press. Owners
// create it with DyeToggleBtnProc (FRAME_STYLE_NOTIFY, the create parameter
// its Ui::Dye::IToggleBtnNotify), give it its art with SetArt and drive it
// through Ui::Dye::IToggleBtn (CtlInstanceFromFrame). Client context
// thread only.

#include "Engine/Controls/CtlInstance.h"

#include <array>
#include <cstdint>

namespace Ui::Dye {

// The state a toggle reports: the value IsOn answers after the flip.
enum EToggleBtnState : uint32_t {
    TOGGLE_BTN_STATE_OFF = 0,
    TOGGLE_BTN_STATE_ON = 1,
};

inline constexpr uint32_t TOGGLE_BTN_DEFAULT_TOOLTIP_TEXT = 49800;

// The images by state: while the button is off (the state bit set) normal,
// hover and pressed, then the same three while it is on.
enum : uint32_t {
    TOGGLE_BTN_IMAGE_OFF_NORMAL = 0,
    TOGGLE_BTN_IMAGE_OFF_HOVER = 1,
    TOGGLE_BTN_IMAGE_OFF_PRESSED = 2,
    TOGGLE_BTN_IMAGE_ON_NORMAL = 3,
    TOGGLE_BTN_IMAGE_ON_HOVER = 4,
    TOGGLE_BTN_IMAGE_ON_PRESSED = 5,
    TOGGLE_BTN_IMAGES = 6,
};

// The button's art, set as a whole: art file ids (0: none), the artwork's
// size, the shown rectangle of the artwork (x0, y0, x1, y1; its size is
// the button's native size) and the tool tip's text id.
struct ToggleBtnArt {
    std::array<uint32_t, TOGGLE_BTN_IMAGES> images{};
    std::array<float, 2> artSize{};
    std::array<float, 4> sourceRect{};
    uint32_t toolTipText = TOGGLE_BTN_DEFAULT_TOOLTIP_TEXT;

    bool operator==(const ToggleBtnArt&) const = default;
};

class IToggleBtnNotify {
public:
    virtual void OnToggle(EToggleBtnState state) = 0;

protected:
    ~IToggleBtnNotify() = default;
};

class IToggleBtn {
public:
    using Notify = IToggleBtnNotify;

    // True from creation until the first toggle.
    virtual bool IsOn() const = 0;
    // Repaints only when the state changes; tells nobody.
    virtual void SetOn(bool on) = 0;
    virtual void SetArt(const ToggleBtnArt& art) = 0;
    virtual const ToggleBtnArt& GetArt() const = 0;

protected:
    ~IToggleBtn() = default;
};

// The index of the image a button paints: image 0 while disabled, else by
// the state bit (set: off), the press and the cursor over it.
uint32_t ToggleBtnImageIndex(bool enabled, bool stateBit, bool pressed, bool cursorOver);

}  // namespace Ui::Dye

// Ui::Dye::CToggleBtn.
void DyeToggleBtnProc(const FrameMsgHdr* hdr, void* param, void* out);
