#pragma once
// The colour swatch: a small tile showing a dye colour on a paint-dab
// texture, lit while hovered and framed while chosen. Any mouse button on it
// plays the click sound and tells the owner (Ui::ICtlColorSwatchNotify, the
// notify target). Owners create it with FrameCreate and
// CtlColorSwatchProc, or add it as a selection grid's element, and give it
// its dye with SetDye. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Content/ContentFields.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

#include <cstdint>

namespace Content {
class IColorDef;
}  // namespace Content

enum : uint32_t {
    // The two dab textures (64 x 64, shader 1): seed bit 0 set, clear.
    CTL_COLOR_SWATCH_ART_DAB_ODD = 155197,
    CTL_COLOR_SWATCH_ART_DAB_EVEN = 155198,
    // Hover and selection overlays (two textures each, 32 x 32, shader 9);
    // the second set with style CTL_COLOR_SWATCH_STYLE_CENTRED.
    CTL_COLOR_SWATCH_ART_HOVER = 155199,
    CTL_COLOR_SWATCH_ART_SELECTION = 155201,
    CTL_COLOR_SWATCH_ART_HOVER_CENTRED = 155203,
    CTL_COLOR_SWATCH_ART_SELECTION_CENTRED = 155205,
    CTL_COLOR_SWATCH_SHADER_DAB = 1,
    CTL_COLOR_SWATCH_SHADER_OVERLAY = 9,
    CTL_COLOR_SWATCH_LAYER_DAB = 0,
    CTL_COLOR_SWATCH_LAYER_SELECTION = 1,
    CTL_COLOR_SWATCH_LAYER_HOVER = 2,
    CTL_COLOR_SWATCH_CLICK_SOUND = 16,
    // Mouse buttons the swatch takes: any.
    CTL_COLOR_SWATCH_MOUSE_MASK = 23,
};
// Overlays sit on the frame's rectangle, not shifted by 3/32 of its size.
inline constexpr uint32_t CTL_COLOR_SWATCH_STYLE_CENTRED = 0x100;
inline constexpr float CTL_COLOR_SWATCH_WIPE_SECONDS = 0.3f;
inline constexpr float CTL_COLOR_SWATCH_NATIVE_SIZE = 32;
inline constexpr float CTL_COLOR_SWATCH_DAB_ART_SIZE = 64;
inline constexpr float CTL_COLOR_SWATCH_OVERLAY_ART_SIZE = 32;

// The swatch colour of a dye on a base colour: the dye's cloth colour
// applied to the base, alpha 255. A missing dye leaves the base.
struct CtlColorSwatchRgba {
    uint8_t bytes[4];
};
CtlColorSwatchRgba CtlColorSwatchColorOf(const Content::IColorDef* dye, Content::ContentColorRgb base);
// The look seed of a colour: the sum of its first three bytes.
uint32_t CtlColorSwatchSeedOf(const CtlColorSwatchRgba& color);
// The dab texture and its quarter turns of a seed.
uint32_t CtlColorSwatchDabArt(uint32_t seed);
uint32_t CtlColorSwatchQuarterTurns(uint32_t seed);
// The overlays' rectangle: the frame's, moved right and down by 3/32 of its
// size unless centred.
FrameRect CtlColorSwatchOverlayRect(const FrameRect& frame, bool centred);

namespace Ui {

class ICtlColorSwatch;

// The owner of a swatch.
class ICtlColorSwatchNotify {
public:
    virtual void OnColorSelected(ICtlColorSwatch* swatch) = 0;

protected:
    ~ICtlColorSwatchNotify() = default;
};

class ICtlColorSwatch {
public:
    using Notify = ICtlColorSwatchNotify;

    // The dye last set; null before.
    virtual const Content::IColorDef* GetDye() = 0;
    // Shows the dye's colour on the base colour; one colour always looks
    // the same.
    virtual void SetDye(const Content::IColorDef* dye, Content::ContentColorRgb base) = 0;
    // Wipes the selection frame in or out.
    virtual void SetSelected(bool selected) = 0;

protected:
    ~ICtlColorSwatch() = default;
};

class CCtlColorSwatch final : public TFrame<CCtlColorSwatch, ICtlColorSwatch> {
public:
    // Clears both wipes' notify targets.
    ~CCtlColorSwatch();

    const Content::IColorDef* GetDye() override { return m_dye; }
    void SetDye(const Content::IColorDef* dye, Content::ContentColorRgb base) override;
    void SetSelected(bool selected) override;

    void OnCreate(const void* record);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);

    // What the tests read.
    const CtlColorSwatchRgba& GetColor() const { return m_color; }
    uint32_t GetSeed() const { return m_seed; }
    const WipeTransition& GetHoverWipe() const { return m_hover; }
    const WipeTransition& GetSelectionWipe() const { return m_selection; }

private:
    void DrawOverlay(uint32_t art, const WipeTransition& wipe, const FrameRect& rect, uint32_t layer) const;

    const Content::IColorDef* m_dye = nullptr;
    CtlColorSwatchRgba m_color{};
    uint32_t m_seed = 0;
    WipeTransition m_hover{};
    WipeTransition m_selection{};
};

}  // namespace Ui

void CtlColorSwatchProc(const FrameMsgHdr* hdr, void* param, void* out);
