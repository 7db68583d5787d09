#pragma once
// The appearance slider: the control of an option row of the appearance
// settings panel for a slider option (jaw width, nose length, eye size,
// height and the like). The slider's position is the appearance byte, from
// 0 to the option's Increments. The height option ("Scale") shows a
// silhouette whose size follows the value beside a short upright slider.
// The row creates it empty with its ICharAppearanceSliderNotify as notify
// target and configures it once with SetOption. Client context thread
// only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Content {
class ICharCreateConfigOption;
}  // namespace Content

enum : uint32_t {
    CHAR_APPEARANCE_SLIDER_CHILD_CONTROL = 0,
    CHAR_APPEARANCE_SLIDER_CHILD_LABEL = 1,
    CHAR_APPEARANCE_SLIDER_CHILD_TEXT_MAX = 2,
    CHAR_APPEARANCE_SLIDER_CHILD_TEXT_MIN = 3,
    CHAR_APPEARANCE_SLIDER_LABEL_STYLE = 48,
    CHAR_APPEARANCE_SLIDER_END_TEXT_FORMAT = 0x40,
    // The adjustment type of the height option.
    CHAR_APPEARANCE_ADJUSTMENT_SCALE = 24,
    // Placement flags: label, TextMax, TextMin, the slider control.
    CHAR_APPEARANCE_SLIDER_LABEL_PLACE = 276,
    CHAR_APPEARANCE_SLIDER_TEXT_MAX_PLACE = 20,
    CHAR_APPEARANCE_SLIDER_TEXT_MIN_PLACE = 280,
    CHAR_APPEARANCE_SLIDER_CONTROL_PLACE = 96,
};
// The height look: the whole widget, and the upright slider in it.
inline constexpr float CHAR_APPEARANCE_SCALE_WIDGET_SIZE = 300;
inline constexpr FrameRect CHAR_APPEARANCE_SCALE_SLIDER_RECT = {211.055f, 203.518f, 211.055f + 30.0f,
                                                                203.518f + 94.7739f};
inline constexpr float CHAR_APPEARANCE_SLIDER_WIDTH_LIMIT = 300;
// The height look's pieces, from the row's top-left corner (y down): the
// background (at most 1024 x 128 of the row), the figure and the
// silhouette at its size for the factor 1.
inline constexpr Vec2 CHAR_APPEARANCE_SCALE_BACKGROUND_LIMIT = {1024, 128};
inline constexpr Vec2 CHAR_APPEARANCE_SCALE_FIGURE_OFFSET = {15, -105};
inline constexpr Vec2 CHAR_APPEARANCE_SCALE_FIGURE_SIZE = {256, 512};
inline constexpr Vec2 CHAR_APPEARANCE_SCALE_SILHOUETTE_OFFSET = {226.131f, 10.0503f};
inline constexpr Vec2 CHAR_APPEARANCE_SCALE_SILHOUETTE_SIZE = {128, 256};
inline constexpr float CHAR_APPEARANCE_SLIDER_CENTRE_MARK = 16;
// The label starts this far left of the row's middle.
inline constexpr float CHAR_APPEARANCE_SLIDER_LABEL_BACK = 32;
// The solid colours (ARGB) that stand in for the height look's art and the
// centre mark.
inline constexpr uint32_t CHAR_APPEARANCE_SCALE_BACKGROUND_COLOR = 0x60101010;
inline constexpr uint32_t CHAR_APPEARANCE_SCALE_FIGURE_COLOR = 0x40C8C8C8;
inline constexpr uint32_t CHAR_APPEARANCE_SCALE_SILHOUETTE_COLOR = 0xC0202020;
inline constexpr uint32_t CHAR_APPEARANCE_SLIDER_CENTRE_COLOR = 0xFFA0A0A0;

// The silhouette's rectangle in a row of the rectangle (y up) for a height
// byte: its size follows ConstCharAppearanceGetScale, its top-left corner
// stays.
FrameRect CharAppearanceSliderSilhouette(const FrameRect& row, uint32_t value);

// The position a stored byte takes on a slider of the increments: clamped
// to 0..increments (a negative increments count is taken as 0).
int32_t CharAppearanceSliderPosition(uint32_t stored, int32_t increments);

namespace Ui::CharAppearance {

// The option row that owns a slider.
class ICharAppearanceSliderNotify {
public:
    // One byte of the appearance record being edited.
    virtual uint8_t GetAppearanceValue(uint32_t index) = 0;
    virtual void OnOptionValue(const Content::ICharCreateConfigOption* option, uint32_t value) = 0;

protected:
    ~ICharAppearanceSliderNotify() = default;
};

class ICharAppearanceSlider {
public:
    using Notify = ICharAppearanceSliderNotify;

    // Whether the option is the height ("Scale").
    virtual bool IsScaleSlider() = 0;
    // Once: a slider option.
    virtual void SetOption(const Content::ICharCreateConfigOption* option) = 0;

protected:
    ~ICharAppearanceSlider() = default;
};

class CCharAppearanceSlider final : public TFrame<CCharAppearanceSlider, ICharAppearanceSlider> {
public:
    bool IsScaleSlider() override;
    void SetOption(const Content::ICharCreateConfigOption* option) override;

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);

private:
    uint32_t CreateText(uint32_t childCode, uint32_t textId, uint32_t flags);
    uint32_t CurrentValue();
    void LayOutRow(FrameRect row);
    void PaintScale(const FrameRect& row);
    void PaintCentreMark(const FrameRect& row);

    const Content::ICharCreateConfigOption* m_option = nullptr;
};

}  // namespace Ui::CharAppearance

void CharAppearanceSliderProc(const FrameMsgHdr* hdr, void* param, void* out);
