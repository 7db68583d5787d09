#pragma once
// The equipment page's dye-mode toggle (Ui::Dye::CToggleModeFrame): one
// dye toggle button whose first press puts the dye service into dye mode
// for the controlled character with the paper doll's composite, and whose
// next press ends it. Its native size is the button's. Client context
// thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeToggleBtn.h"

#include <cstdint>

namespace Ui::Dye {

enum : uint32_t {
    TOGGLE_MODE_FRAME_STYLE = 0x490,
    TOGGLE_MODE_CHILD_BUTTON = 0,
    TOGGLE_MODE_BUTTON_STYLE = 0x88,
    TOGGLE_MODE_ART_FIRST = 156875,  // six images
    TOGGLE_MODE_TEXT = 46232,
};
inline constexpr float TOGGLE_MODE_ART_SIZE = 64;
// The part of the artwork the button shows (x0, y0, x1, y1).
inline constexpr float TOGGLE_MODE_SOURCE_RECT[4] = {5, 0, 45, 55};

class IToggleModeFrame {
protected:
    ~IToggleModeFrame() = default;
};

class CToggleModeFrame final : public TFrame<CToggleModeFrame, IToggleModeFrame>, public IToggleBtnNotify {
public:
    void OnCreate(const void* param);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    // IToggleBtnNotify: off begins dye mode, on ends it.
    void OnToggle(EToggleBtnState state) override;
};

}  // namespace Ui::Dye

void EqpDyeToggleModeProc(const FrameMsgHdr* hdr, void* param, void* out);
