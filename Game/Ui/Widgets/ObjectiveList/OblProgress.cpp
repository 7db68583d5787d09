// The objective rows' display widgets: the progress text (a format with the
// current and maximum values and two texts, coloured by whether the
// objective is met or failing) and the progress bar (label, bar, an icon at
// one end and the quarter sounds).

#include "Game/Ui/Widgets/ObjectiveList/OblProgress.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/ObjectiveList/OblInt.h"

#include <algorithm>
#include <cmath>

namespace Ui::ObjectiveList {

namespace {

constexpr int32_t PROGRESS_BAR_LABEL_STYLE = 6;
constexpr uint32_t PROGRESS_SOUND_PROGRESS_TEXT = 143;
constexpr uint32_t PROGRESS_SOUND_QUARTER_FIRST = 139;  // 139 to 142, one per quarter boundary

// The marker colours a format places with parameter 9.
constexpr char16_t PROGRESS_MARKER_FAILING[] = u"#C5331B";
constexpr char16_t PROGRESS_MARKER_MET[] = u"#FFFFFF";
constexpr char16_t PROGRESS_MARKER_GOING[] = u"#BFD47A";

// The bar's geometry.
constexpr float PROGRESS_ICON_SIZE = 24;
// The 24 unit icon plus one. With the bar's 180 it makes the widget's natural width of 205.
constexpr float PROGRESS_ICON_SIDE = 25;  // the icon's room at its end
constexpr float PROGRESS_BAR_WIDTH = 180;
constexpr float PROGRESS_BAR_HEIGHT = 10;
constexpr float PROGRESS_LABEL_WIDTH = PROGRESS_BAR_WIDTH - PROGRESS_ICON_SIZE - 1;
constexpr float PROGRESS_LABEL_BELOW = 10;  // the label's room over the bar
constexpr uint32_t PROGRESS_ICON_LAYER = 0;
constexpr uint32_t PROGRESS_ICON_SHADER = 1;
constexpr Vec2 PROGRESS_ICON_FILE_ART = {64, 64};
constexpr Vec2 PROGRESS_ICON_ART = {32, 32};
constexpr int32_t PROGRESS_LABEL_LAYER = 1;
constexpr int32_t PROGRESS_BAR_LAYER = 0;
constexpr int32_t PROGRESS_ATTENTION_LAYER = 0x7fffffff;

// Bar colours as (blue, green, red).
struct ProgressBarColor {
    uint8_t blue, green, red;
};
// Indexed by the bar style less OBL_BAR_STYLE_QUEST, so the rows have to stay in the order of the
// styles.
constexpr ProgressBarColor PROGRESS_BAR_STYLE_COLORS[] = {
    {122, 212, 191},  // 1 green
    {36, 121, 238},   // 2 orange
    {75, 203, 238},   // 3 gold
};
constexpr ProgressBarColor PROGRESS_BAR_ALERT_COLOR = {17, 17, 170};

// Indexed by icon kind; 0 means the kind has no art of its own and nothing is painted. Too few
// values here would still compile and leave the last kinds at 0.
constexpr uint32_t PROGRESS_ICON_ART_BY_KIND[OBL_ICON_KINDS] = {
    0, 0, 156955, 102393, 156954, 156951, 102391, 156952, 102392, 102393, 156953,
};

// A copy of a coded text with its terminator; a null text empties it.
void CopyText(TFArray<char16_t>* buffer, const char16_t* text) {
    // The count includes the terminator, so "abc" stores 4. A buffer that never had a text stays
    // at count 0, while one emptied by a null text has count 1. COblProgressText::Refresh relies
    // on that difference for the format.
    if (text)
        buffer->Set(text, StrLen(text) + 1);
    else if (buffer->Count())
        buffer->Set(u"", 1);
}

// Never null, so callers may read the first character to test for an empty text.
const char16_t* TextOf(const TFArray<char16_t>& buffer) {
    return buffer.Count() ? buffer.Ptr() : u"";
}

// ---- Progress text ----

class COblProgressText final : public TCtlInstance<COblProgressText> {
public:
    void OnCreate(const void*);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*);

private:
    void Set(const OblProgressTextData& data);
    void Refresh();

    uint32_t m_max = 0;
    uint32_t m_current = 0;
    uint32_t m_flags = 0;
    TFArray<char16_t> m_text13;
    TFArray<char16_t> m_text14;
    TFArray<char16_t> m_format;  // empty until a record brings one
};

// Creation data is ignored: the line stays empty until an OBL_PROGRESS_TEXT_MSG_SET record brings
// a format.
void COblProgressText::OnCreate(const void*) {
    FrameEnableMouse(ThisFrame(), 0);
    OblCreateText(ThisFrame(), OBL_PROGRESS_CHILD_TEXT, OBL_TEXT_STYLE_SMALL, OBL_WHITE);
}

void COblProgressText::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    switch (hdr.msgId) {
    case OBL_PROGRESS_TEXT_MSG_SET_CURRENT:
        // The number travels in the pointer value itself, so a null param is simply 0. The SET
        // message below is different: its param points to a record.
        m_current = uint32_t(reinterpret_cast<uintptr_t>(param));
        Refresh();
        break;
    case OBL_PROGRESS_TEXT_MSG_SET_MAX:
        m_max = uint32_t(reinterpret_cast<uintptr_t>(param));
        Refresh();
        break;
    case OBL_PROGRESS_TEXT_MSG_SET:
        ASSERTMSG(param, "data");
        if (param)
            Set(*static_cast<const OblProgressTextData*>(param));
        break;
    default:
        break;
    }
}

void COblProgressText::Set(const OblProgressTextData& data) {
    // Has to run before the members are overwritten. The first record is silent because both old
    // numbers are 0: going from 0/0 to 0/3 plays nothing, going on to 1/3 plays the sound. The
    // messages that set a single number do not come through here and make no sound.
    if ((m_current || m_max) && (data.current != m_current || data.max != m_max))
        AuPlayUiSound(PROGRESS_SOUND_PROGRESS_TEXT);
    m_max = data.max;
    m_current = data.current;
    m_flags = data.flags;
    CopyText(&m_text13, data.text13);
    CopyText(&m_text14, data.text14);
    CopyText(&m_format, data.format);
    Refresh();
}

void COblProgressText::Refresh() {
    // Numbers that arrive before the first format are stored and shown later. A format that was
    // set and then emptied has count 1, passes this test and clears the line below.
    if (!m_format.Count())
        return;
    // Being met is tested first, so 3/3 gets the white marker even with the failing flag set. 0/0
    // counts as met too.
    const char16_t* marker = m_current == m_max ? PROGRESS_MARKER_MET
                             : (m_flags & OBL_PROGRESS_TEXT_FLAG_FAILING) ? PROGRESS_MARKER_FAILING
                                                                          : PROGRESS_MARKER_GOING;
    const char16_t* line = u"";
    const char16_t* format = TextOf(m_format);
    if (*format) {
        // Empty texts are no segments: they stay out of the parameters.
        const char16_t* text13 = TextOf(m_text13);
        const char16_t* text14 = TextOf(m_text14);
        const uint32_t tag13 = *text13 ? TEXT_PARAM_SEGMENT1 : TEXT_PARAM_END;
        // The parameter list ends at the first TEXT_PARAM_END, so an empty text14 closes the list
        // early and its pointer is not read. An empty text13 would close it before text14 in the
        // same way, which is why the call without text13 exists.
        const uint32_t tag14 = *text14 ? TEXT_PARAM_SEGMENT1 + 1 : TEXT_PARAM_END;
        if (*text13)
            line = TextFormatLiteral(format, TEXT_PARAM_NUMERIC1, m_current, TEXT_PARAM_NUMERIC1 + 1, m_max,
                                     TEXT_PARAM_LITERAL1 + 2, marker, tag13, text13, tag14, text14, TEXT_PARAM_END);
        else
            line = TextFormatLiteral(format, TEXT_PARAM_NUMERIC1, m_current, TEXT_PARAM_NUMERIC1 + 1, m_max,
                                     TEXT_PARAM_LITERAL1 + 2, marker, tag14, text14, TEXT_PARAM_END);
    }
    // An empty format arrives here with an empty line, which wipes the text shown before.
    if (const uint32_t text = GetChildFrame(OBL_PROGRESS_CHILD_TEXT))
        CtlTextSetCodedText(text, line);
}

void COblProgressText::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t text = GetChildFrame(OBL_PROGRESS_CHILD_TEXT)) {
        FrameRect margins = {0, 0, sized->width, sized->height};
        FrameSetMargins(text, FRAME_MARGINS_FILL_X | FRAME_MARGINS_PLACE_TOP, &margins, nullptr);
    }
}

// The widget is exactly as large as its text within the offered limits, without padding, and takes
// no room if the text child is missing.
void COblProgressText::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t text = GetChildFrame(OBL_PROGRESS_CHILD_TEXT);
    const Vec2 size = text ? FrameGetNativeSizeFit(text, {msg->maxWidth, msg->maxHeight}) : Vec2{0, 0};
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

// ---- Progress bar ----

class COblProgressBar final : public TCtlInstance<COblProgressBar> {
public:
    void OnCreate(const OblProgressBarParams* params);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

private:
    void Set(const OblProgressBarParams& params);
    bool IconRight() const { return m_flags & OBL_PROGRESS_BAR_FLAG_ICON_RIGHT; }

    uint32_t m_iconKind = OBL_ICON_NONE;
    // Counts only while the kind is OBL_ICON_FILE; for other kinds the art comes from the table.
    uint32_t m_iconFileId = 0;
    uint32_t m_flags = 0;
};

// The children are made before Set runs, because Set looks them up to fill them and skips those it
// cannot find. Null params are allowed and leave the bar without a value.
void COblProgressBar::OnCreate(const OblProgressBarParams* params) {
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, 0);
    if (const uint32_t label = OblCreateText(self, OBL_PROGRESS_CHILD_TEXT, PROGRESS_BAR_LABEL_STYLE, OBL_WHITE))
        FrameSetLayer(label, PROGRESS_LABEL_LAYER);
    if (const uint32_t bar = FrameCreate(self, OBL_CHILD_STYLE, OBL_PROGRESS_CHILD_BAR, CtlProgressProc, nullptr)) {
        FrameSetLayer(bar, PROGRESS_BAR_LAYER);
        FrameEnableMouse(bar, 0);
    }
    if (params)
        Set(*params);
}

void COblProgressBar::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    const uint32_t self = ThisFrame();
    switch (hdr.msgId) {
    case OBL_PROGRESS_BAR_MSG_SET_RATIO:
        ASSERTMSG(param, "data");
        if (param) {
            // The short way to move the bar: the ratio goes to the control as given, without the
            // clamping and the quarter sound that Set adds.
            if (const uint32_t bar = GetChildFrame(OBL_PROGRESS_CHILD_BAR))
                CtlProgressSetRatio(bar, *static_cast<const float*>(param));
        }
        break;
    case OBL_PROGRESS_BAR_MSG_SET:
        ASSERTMSG(param, "data");
        if (param)
            Set(*static_cast<const OblProgressBarParams*>(param));
        break;
    case OBL_PROGRESS_BAR_MSG_ATTENTION:
        // The animation gets its place in the FRAME_MSG_SIZED handler, so the layout is
        // invalidated after it is created.
        AttentionAnimationCreate(self, OBL_PROGRESS_CHILD_ATTENTION, 0, PROGRESS_ATTENTION_LAYER);
        FrameInvalidateNativeSize(self);
        FrameInvalidateLayout(self);
        break;
    default:
        break;
    }
}

// Takes over a whole record. NaN has a test of its own because std::clamp would hand it back
// unchanged.
void COblProgressBar::Set(const OblProgressBarParams& params) {
    ASSERTMSG(0.0f <= params.progress, "0.0f <= params.progress");
    ASSERTMSG(params.progress <= 1.0f, "params.progress <= 1.0f");
    // Outside 0..1 (a NaN counts as 0) the bar shows the nearest end.
    const float progress = std::isnan(params.progress) ? 0.0f : std::clamp(params.progress, 0.0f, 1.0f);
    m_iconKind = params.iconKind;
    m_iconFileId = params.iconFileId;
    m_flags = params.flags;
    // The icon is painted by this frame and not by a child, so a new kind, file or side needs a
    // repaint.
    FrameInvalidate(ThisFrame());
    const uint32_t bar = GetChildFrame(OBL_PROGRESS_CHILD_BAR);
    if (bar) {
        // A bar that has no value yet has no old ratio to compare with, so the first record is
        // silent. The sound has to be chosen before CtlProgressSetRatio below replaces the old
        // ratio.
        uint32_t hasValue = 0;
        FrameSendMsg(bar, CTL_PROGRESS_MSG_HAS_VALUE, nullptr, &hasValue);
        if (hasValue) {
            if (const uint32_t sound = ObjBarQuarterSound(CtlProgressGetRatio(bar), progress))
                AuPlayUiSound(sound);
        }
        CtlProgressColors colors;
        CtlProgressColorsInit(&colors);
        // Turns the record's blue, green, red bytes into opaque ARGB: the gold {75, 203, 238}
        // becomes 0xffEECB4B.
        colors.bar = 0xff000000u | uint32_t(params.color[2]) << 16 | uint32_t(params.color[1]) << 8 | params.color[0];
        CtlProgressSetColors(bar, colors);
        CtlProgressSetRatio(bar, progress);
    }
    // A null text keeps the label as it is, unlike in COblProgressText, where a null text empties
    // its buffer.
    if (params.text) {
        if (const uint32_t label = GetChildFrame(OBL_PROGRESS_CHILD_TEXT))
            CtlTextSetCodedText(label, params.text);
    }
}

void COblProgressBar::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const uint32_t art = m_iconKind == OBL_ICON_FILE ? m_iconFileId : ObjBarIconArt(m_iconKind);
    // An icon kind without art, or a file icon with id 0, leaves the end of the bar empty; the
    // room for it stays reserved.
    if (!art)
        return;
    // The icon stands out by one unit at its end: at a width of 205 it covers 182 to 206 on the
    // right, or -1 to 23 on the left.
    const float x = IconRight() ? paint->width - PROGRESS_ICON_SIZE + 1 : -1;
    const float y = (paint->height - PROGRESS_ICON_SIZE) / 2;
    const FrameRect rect = {x, y, x + PROGRESS_ICON_SIZE, y + PROGRESS_ICON_SIZE};
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(ThisFrame(), art, PROGRESS_ICON_SHADER, m_iconKind == OBL_ICON_FILE ? PROGRESS_ICON_FILE_ART : PROGRESS_ICON_ART, params, rect,
                  PROGRESS_ICON_LAYER);
    // Only icons from a file get the border, drawn over the same rectangle as the icon.
    if (m_iconKind == OBL_ICON_FILE)
        OblDrawIconFrame(ThisFrame(), rect);
}

void COblProgressBar::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    FrameRect rect = {0, 0, sized->width, sized->height};
    // Takes the icon's room off its end. At the natural width of 205 this leaves 0 to 180 or 25 to
    // 205, exactly the bar's fixed width.
    if (IconRight())
        rect.x1 -= PROGRESS_ICON_SIDE;
    else
        rect.x0 += PROGRESS_ICON_SIDE;
    if (const uint32_t label = GetChildFrame(OBL_PROGRESS_CHILD_TEXT)) {
        FrameRect margins = rect;
        FrameSetMargins(label, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y, &margins,
                        nullptr);
    }
    // Centres the bar in the full height, regardless of the label: at a height of 40 it starts at
    // 15.
    const Vec2 barPos = {rect.x0, (rect.y1 - rect.y0 - PROGRESS_BAR_HEIGHT) / 2};
    if (const uint32_t bar = GetChildFrame(OBL_PROGRESS_CHILD_BAR))
        FrameSetPosAndSize(bar, barPos, {PROGRESS_BAR_WIDTH, PROGRESS_BAR_HEIGHT});
    // The bar's left end at half its height, whichever side the icon is on. With the icon on the
    // left and a height of 40 that is (25, 20).
    const float attention[2] = {barPos.x, barPos.y + PROGRESS_BAR_HEIGHT / 2};
    AttentionAnimationSetPosition(self, OBL_PROGRESS_CHILD_ATTENTION, attention);
}

void COblProgressBar::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t label = GetChildFrame(OBL_PROGRESS_CHILD_TEXT);
    // The label is measured in 155 units, less than the bar's 180, so a long text wraps and adds
    // height; the natural width does not depend on it.
    const Vec2 size = label ? FrameGetNativeSizeFit(label, {PROGRESS_LABEL_WIDTH, msg->maxHeight}) : Vec2{0, 0};
    msg->answer[0] = PROGRESS_BAR_WIDTH + PROGRESS_ICON_SIDE;
    // Never lower than the icon. A label 10 high needs 20 and gets 24, one 30 high gets 40.
    msg->answer[1] = std::max(PROGRESS_ICON_SIZE, size.y + PROGRESS_LABEL_BELOW);
}

// Writes blue first, the order in which COblProgressBar::Set reads the bytes back.
void ApplyColor(OblProgressBarParams* params, const ProgressBarColor& color) {
    params->color[0] = color.blue;
    params->color[1] = color.green;
    params->color[2] = color.red;
}

}  // namespace

// A style outside the range from QUEST to TASK leaves the colour untouched, so whatever the caller
// put in the record stays.
void ObjBarApplyStyle(OblProgressBarParams* params, uint32_t barStyle) {
    if (barStyle >= OBL_BAR_STYLE_QUEST && barStyle <= OBL_BAR_STYLE_TASK)
        ApplyColor(params, PROGRESS_BAR_STYLE_COLORS[barStyle - OBL_BAR_STYLE_QUEST]);
}

// Replaces the colour whatever the style, so call it after ObjBarApplyStyle, which would otherwise
// overwrite it.
void ObjBarApplyAlertColor(OblProgressBarParams* params) {
    ApplyColor(params, PROGRESS_BAR_ALERT_COLOR);
}

uint32_t ObjColorLerp(uint32_t a, uint32_t b, float x) {
    return UiColorLerp(a, b, x);
}

// Kinds beyond the table answer 0, which the paint handler takes as no icon.
uint32_t ObjBarIconArt(uint32_t iconKind) {
    return iconKind < OBL_ICON_KINDS ? PROGRESS_ICON_ART_BY_KIND[iconKind] : 0;
}

// Answers at most one sound per change, that of the first boundary passed, or 0 for none. The
// ratios are expected within 0 to 1, as Set clamps them.
uint32_t ObjBarQuarterSound(float oldRatio, float newRatio) {
    if (newRatio > oldRatio) {
        // The first boundary above the old ratio; the last one is the full bar.
        const float boundary = oldRatio < 0.25f ? 0.25f : oldRatio < 0.5f ? 0.5f : oldRatio < 0.75f ? 0.75f : 1.0f;
        // From 0.2 to 0.6 the boundary is 0.25, which gives quarter 0 and sound 139, although 0.5
        // was passed too. From 0.8 to 1 gives quarter 3 and sound 142. Quarters are exact in a
        // float, so the conversion loses nothing.
        const uint32_t quarter = uint32_t(boundary * 4) - 1;
        return newRatio >= boundary ? PROGRESS_SOUND_QUARTER_FIRST + quarter : 0;
    }
    if (newRatio < oldRatio) {
        // The first boundary below the old ratio; the last one is the empty bar.
        const float boundary = oldRatio >= 0.75f ? 0.75f : oldRatio >= 0.5f ? 0.5f : oldRatio >= 0.25f ? 0.25f : 0.0f;
        // Falling counts the other way round: from 0.8 to 0.7 passes 0.75 and gives sound 139,
        // from 0.1 to 0 reaches the empty end and gives 142.
        const uint32_t quarter = 3 - uint32_t(boundary * 4);
        // No ratio lies below 0, so the last boundary counts as passed when it is reached; the
        // others must be undershot.
        const bool crossed = boundary > 0 ? newRatio < boundary : newRatio == 0;
        return crossed ? PROGRESS_SOUND_QUARTER_FIRST + quarter : 0;
    }
    return 0;
}

}  // namespace Ui::ObjectiveList

// The widget classes sit in an unnamed namespace, so other files can create them only through this
// procedure and the next one.
void OblProgressTextFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::COblProgressText::FrameProc(hdr, param, out);
}

void OblProgressBarFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::COblProgressBar::FrameProc(hdr, param, out);
}
