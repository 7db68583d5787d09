/*
 * Keeps one button's tool-tip text and four glow values, which the message handlers change and the
 * const getters expose. Mouse-over and press events set a pair of values to 0, and the advance
 * message raises them back to 1 over time, asking for a repaint while any of them moves.
 */
#pragma once
// The dialog button's object: its state and animation (CtlDialogButton.cpp)
// and its look (CtlDialogButtonPaint.cpp).

#include "Core/Basics/String.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"

namespace Ui {

class CDialogButton final : public TCtlInstance<CDialogButton> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_NOTIFY_SELF>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
    // Public because CtlDialogButtonProc calls it directly for the toolkit's pushed-change
    // message, which it keeps from the usual dispatch.
    void OnPushedChanged();

    const char16_t* GetTooltip() const { return m_tooltip.Str(); }
    float GetHoverIn() const { return m_hoverIn; }
    float GetHoverOut() const { return m_hoverOut; }
    float GetPressIn() const { return m_pressIn; }
    float GetPressOut() const { return m_pressOut; }

private:
    bool IsSilent() const;
    bool IsSmallLook() const;
    bool IsAltLook() const;
    void SetTooltip(const char16_t* text);
    void UpdateTooltip();
    // The decoded label, without its terminator; empty before the decode.
    TFArray<char16_t> Label() const;
    void PaintStandard(const FrameRect& rect, const TFArray<char16_t>& label);
    void PaintSmall(const FrameRect& rect, const TFArray<char16_t>& label);
    void PaintGlow(uint32_t art, float first, float second, uint32_t layer, const FrameRect& rect);

    TString<char16_t> m_tooltip;
    // Glow values stay within 0 to 1, where 1 means finished. Starting at 1 leaves a new button at
    // rest, with no repaint from its first advance.
    float m_hoverIn = 1;
    float m_hoverOut = 1;
    float m_pressIn = 1;
    float m_pressOut = 1;
};

}  // namespace Ui
