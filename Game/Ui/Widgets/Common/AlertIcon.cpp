/*
 * Draws a small badge holding a count or an exclamation mark, and builds a fixed-width error or
 * warning response with an icon, a text and a button. Each frame class is reached through its
 * frame procedure, and its message handlers do the painting, measuring and layout. The badge's
 * setters store state and invalidate the frame, and the paint handler then reads that state.
 * ErrorResponseShow creates the dialog first and then sends it the show message, whose handler
 * creates the children that the measuring and layout handlers look up by child code.
 */
#include "Game/Ui/Widgets/Common/AlertIcon.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>

namespace Ui {

namespace {

// Child codes need to be unique only among one parent's children, so the badge's text and the
// response's button can both be 0.
enum : uint32_t {
    ALERT_ICON_CHILD_TEXT = 0,
    ALERT_ICON_TEXT_FRAME_STYLE = 144,
    ALERT_ICON_TEXT_STYLE = 6,
    ALERT_ICON_SHADER = 3,
    ERROR_RESPONSE_CHILD_BUTTON = 0,
    ERROR_RESPONSE_CHILD_ICON = 1,
    ERROR_RESPONSE_CHILD_TEXT = 2,
    ERROR_RESPONSE_BUTTON_STYLE_ERROR = 560,
    ERROR_RESPONSE_BUTTON_STYLE_WARNING = 304,
    ERROR_RESPONSE_TEXT_FRAME_STYLE = 48,
    ERROR_RESPONSE_DIALOG_STYLE = 6,
};

// ARGB values indexed by the colour number, red then white; the array's size ties it to
// IAlertIcon::COLORS.
constexpr uint32_t s_alertIconColors[IAlertIcon::COLORS] = {0xFFFF0000, 0xFFFFFFFF};
inline constexpr float ALERT_ICON_TEXT_RIGHT_INSET = 2;
inline constexpr float ALERT_ICON_PLACE_REACH = 5;

class CAlertIcon final : public TFrame<CAlertIcon, IAlertIcon> {
public:
    void OnCreate(const void*) {
        const uint32_t text =
            FrameCreate(ThisFrame(), ALERT_ICON_TEXT_FRAME_STYLE, ALERT_ICON_CHILD_TEXT, CtlTextFrameProc, nullptr);
        CtlTextSetStyle(text, ALERT_ICON_TEXT_STYLE);
    }

    void SetColor(uint32_t color) override {
        // The test stays after the assertion so that, where execution continues past it, m_color
        // still keeps its old, valid index.
        if (color >= COLORS) {
            ASSERTMSG(false, "color < IAlertIcon::COLORS");
            LogMsg(LOG_SEVERITY_ERROR, "Alert icon: colour %u refused (color < IAlertIcon::COLORS).", color);
            return;
        }
        m_color = color;
        FrameInvalidate(ThisFrame());
    }

    void SetCount(uint32_t count) override {
        // The count and the symbol share one text child, so whichever was set last is what shows.
        CtlTextSetCodedText(Text(), count ? TextFormat(ALERT_ICON_TEXT_COUNT, TEXT_PARAM_NUMERIC1, count, TEXT_PARAM_END)
                                          : TextGetCoded(ALERT_ICON_TEXT_NONE));
        SetShown(count != 0);
    }

    void SetSymbol(uint32_t symbol) override {
        ASSERTMSG(symbol == SYMBOL_EXCLAMATION, "No valid case for switch variable 'ESymbol'");
        // Another symbol leaves both the text and the visibility as they were.
        if (symbol != SYMBOL_EXCLAMATION)
            return;
        CtlTextSetRawText(Text(), u"!");
        SetShown(true);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        // Hiding the badge leaves its frame in place, so the disc has to be skipped here.
        if (!m_shown)
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        const Vec2 art = {ALERT_ICON_ART_SIZE, ALERT_ICON_ART_SIZE};
        FrameContentParams params;
        params.Init();
        params.SetColor(AlertIconColor(m_color));
        // The disc fills only a 24 x 24 part of the 32 x 32 art, so the quad is sized for that
        // part to cover the frame; drawing the whole art into the frame would shrink the disc.
        UiArtDrawQuad(ThisFrame(), ALERT_ICON_ART_DISC, ALERT_ICON_SHADER, art, params,
                      UiImageRectForSubRect(rect, art, {0, 0, ALERT_ICON_SIZE, ALERT_ICON_SIZE}), 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const Vec2 size = FrameGetNativeSize(Text());
        // Centring in a width 2 units smaller moves the text 1 unit left: in a badge 24 wide, a
        // text 10 wide starts at (22 - 10) / 2 = 6 instead of 7.
        const float width = sized->width - ALERT_ICON_TEXT_RIGHT_INSET;
        FrameSetPosAndSize(Text(), {(width - size.x) / 2, (sized->height - size.y) / 2}, size);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = ALERT_ICON_SIZE;
        msg->answer[1] = ALERT_ICON_SIZE;
    }

private:
    uint32_t Text() const { return GetChildFrame(ALERT_ICON_CHILD_TEXT); }

    // The text shows with the disc.
    void SetShown(bool shown) {
        m_shown = shown;
        FrameShow(Text(), shown);
        FrameInvalidate(ThisFrame());
        // The text may have a new size, and its centred position depends on that size.
        FrameInvalidateLayout(ThisFrame());
    }

    // False until SetCount or SetSymbol shows the badge, so a new badge paints no disc.
    bool m_shown = false;
    // A colour index, not an ARGB value; SetColor keeps it below COLORS.
    uint32_t m_color = 0;
};

class CErrorResponseFrame final : public TFrame<CErrorResponseFrame, IErrorResponseFrame> {
public:
    void Show(bool flag, const char16_t* codedText) override {
        const uint32_t self = ThisFrame();
        // The text child doubles as the mark that the response is already filled, so a second call
        // can't create children with the same codes again.
        if (GetChildFrame(ERROR_RESPONSE_CHILD_TEXT))
            return;
        const uint32_t text =
            FrameCreate(self, ERROR_RESPONSE_TEXT_FRAME_STYLE, ERROR_RESPONSE_CHILD_TEXT, CtlTextFrameProc, nullptr);
        CtlTextSetCodedText(text, codedText);
        const uint32_t icon = FrameCreate(self, 0, ERROR_RESPONSE_CHILD_ICON, SimpleImageFrameProc, nullptr);
        if (ISimpleImageFrame* image = CtlInstanceFromFrame<ISimpleImageFrame>(icon)) {
            const CUiArtName name(flag ? ERROR_RESPONSE_ART_ERROR : ERROR_RESPONSE_ART_WARNING);
            const float size[2] = {ERROR_RESPONSE_ICON_SIZE, ERROR_RESPONSE_ICON_SIZE};
            image->SetImageFull(name.Get(), size);
        }
        CtlBtnCreate(self, flag ? ERROR_RESPONSE_BUTTON_STYLE_ERROR : ERROR_RESPONSE_BUTTON_STYLE_WARNING,
                     ERROR_RESPONSE_CHILD_BUTTON, CtlDialogButtonProc, TextGetCoded(ERROR_RESPONSE_TEXT_BUTTON));
        // The children exist only from here on, so the size and layout worked out without them no
        // longer hold.
        FrameInvalidateNativeSize(self);
        FrameInvalidateLayout(self);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId != ERROR_RESPONSE_MSG_SHOW || !param)
            return;
        const auto* msg = static_cast<const ErrorResponseShowMsg*>(param);
        Show(msg->flag != 0, msg->codedText);
    }

    // The button closes the response (and the dialog that holds it).
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg && msg->childCode == ERROR_RESPONSE_CHILD_BUTTON && msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
            FrameDestroy(ThisFrame());
    }

    // The button at the bottom right; the icon, then the text, at the left
    // of what is above it, centred on its height.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // The placements share this rectangle, and the consume flags take each child's part out of
        // it. The order therefore matters: the button takes its height first, then the icon its
        // width, and the text gets what remains.
        FrameRect margins = {0, 0, sized->width, sized->height};
        Place(ERROR_RESPONSE_CHILD_BUTTON,
              FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_CONSUME_Y, &margins);
        Place(ERROR_RESPONSE_CHILD_ICON, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X,
              &margins);
        Place(ERROR_RESPONSE_CHILD_TEXT, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &margins);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 button = Measure(ERROR_RESPONSE_CHILD_BUTTON, {ERROR_RESPONSE_WIDTH, msg->maxHeight});
        const Vec2 icon = Measure(ERROR_RESPONSE_CHILD_ICON, {ERROR_RESPONSE_WIDTH, msg->maxHeight});
        // The text is measured in the width left beside the icon, as it will be laid out: 250 - 32
        // = 218 for an icon 32 wide.
        const Vec2 text = Measure(ERROR_RESPONSE_CHILD_TEXT, {ERROR_RESPONSE_WIDTH - icon.x, msg->maxHeight});
        msg->answer[0] = ERROR_RESPONSE_WIDTH;
        // The icon and the text stand side by side, so only the taller one counts: a button 20
        // high, an icon of 32 and a text of 50 give 70.
        msg->answer[1] = button.y + std::max(icon.y, text.y);
    }

private:
    Vec2 Measure(uint32_t childCode, Vec2 max) const {
        const uint32_t child = GetChildFrame(childCode);
        // A child not yet created counts as zero size, so measuring works before Show.
        return child ? FrameGetNativeSizeFit(child, max) : Vec2{0, 0};
    }
    void Place(uint32_t childCode, uint32_t flags, FrameRect* margins) const {
        if (const uint32_t child = GetChildFrame(childCode))
            FrameSetMargins(child, flags, margins, nullptr);
    }
};

}  // namespace

uint32_t AlertIconColor(uint32_t color) {
    ASSERTMSG(color < IAlertIcon::COLORS, "m_color < IAlertIcon::COLORS");
    // An index out of range falls back to red instead of reading past the array.
    return s_alertIconColors[color < IAlertIcon::COLORS ? color : 0];
}

}  // namespace Ui

void AlertIconProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CAlertIcon::FrameProc(hdr, param, out);
}

void AlertIconPlace(uint32_t iconFrameId, const FrameRect& rect) {
    // Y grows upward, so y1 is the top edge. For the rectangle 80, 300 to 200, 340 the corner
    // becomes 205, 345, and a 24 x 24 badge covers 181 to 205 across and 321 to 345 in height.
    FrameRect margins = {rect.x0, rect.y0, rect.x1 + Ui::ALERT_ICON_PLACE_REACH, rect.y1 + Ui::ALERT_ICON_PLACE_REACH};
    FrameSetMargins(iconFrameId, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP, &margins, nullptr);
}

void ErrorResponseFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CErrorResponseFrame::FrameProc(hdr, param, out);
}

uint32_t ErrorResponseShow(uint32_t parentId, uint32_t childCode, bool flag, const char16_t* codedText) {
    // The old child goes first because the new dialog takes its code; it is gone even when the
    // creation below fails and 0 is returned.
    if (const uint32_t old = FrameGetChild(parentId, childCode))
        FrameDestroy(old);
    const uint32_t dialog = CtlDialogCreate(parentId, Ui::ERROR_RESPONSE_DIALOG_STYLE, childCode, 0,
                                            ErrorResponseFrameProc, nullptr);
    if (!dialog)
        return 0;
    Ui::ErrorResponseShowMsg msg = {flag ? 1u : 0u, codedText};
    FrameSendMsg(dialog, ERROR_RESPONSE_MSG_SHOW, &msg, nullptr);
    return dialog;
}
