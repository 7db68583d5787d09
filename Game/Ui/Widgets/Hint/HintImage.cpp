// The hint's key and text, the hint picture with its key label, and the
// close button.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Input/Input.h"
#include "Engine/Text/Text.h"
#include "Game/Const/ConstKey.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Hint/HintFrames.h"
#include "Game/Ui/Widgets/Hint/HintShared.h"

#include <string>

// Id 0 stands for no hint and gives null, as does an absent content context, so callers test the
// returned pointer rather than the id.
const Content::IHintDef* HintDefGet(uint32_t hintId) {
    const Content::CContext* content = CnContextGet();
    return content && hintId ? content->GetHint(hintId) : nullptr;
}

// A hotkey value of HINT_CONTROL_NONE or above means the hint has no key; only smaller values are
// used as a control index.
uint32_t HintGameKey(const Content::IHintDef& hintDef) {
    const uint32_t control = hintDef.GetHotkey();
    return control < HINT_CONTROL_NONE ? ConstKeyGetControlByIndex(control) : uint32_t(KEY_NONE);
}

// Several OS keys can stand for one game key; the first one enumerated is taken. A game key with
// nothing bound gives KEY_NONE, the same answer as no game key at all.
uint32_t HintFirstOsKey(uint32_t gameKey) {
    uint32_t enumIndex = 0;
    uint32_t osKey = KEY_NONE;
    if (gameKey == KEY_NONE || !FrameEnumOsKeys(gameKey, &enumIndex, &osKey))
        return KEY_NONE;
    return osKey;
}

// Goes from the definition to its game key, to the first OS key, to that key's name. Where any
// step finds nothing, the HINT_TEXT_NO_KEY text stands in, so HintBodyText still has a string for
// its placeholder.
const char16_t* HintKeyName(const Content::IHintDef& hintDef) {
    const uint32_t osKey = HintFirstOsKey(HintGameKey(hintDef));
    const char16_t* name = osKey != KEY_NONE ? ConstKeyGetName(osKey) : nullptr;
    return name ? name : TextGetCoded(HINT_TEXT_NO_KEY);
}

const char16_t* HintBodyText(const Content::IHintDef& hintDef) {
    return TextFormat(hintDef.GetTextBody(), TEXT_PARAM_SEGMENT1, HintKeyName(hintDef), TEXT_PARAM_END);
}

uint32_t HintLabelCreate(uint32_t parent, uint32_t childCode, uint32_t style, const char16_t* codedText) {
    CtlTextRecord record{};
    record.codedText = codedText;
    const uint32_t label = FrameCreate(parent, style, childCode, CtlTextFrameProc, &record);
    if (!label)
        return 0;
    CtlTextSetStyle(label, HINT_TEXT_STYLE);
    uint32_t color = HINT_KEY_LABEL_COLOR;
    FrameSendMsg(label, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    // A label lies over a picture, so it must not take presses meant for the frame below it.
    FrameEnableMouse(label, 0);
    return label;
}

void HintDrawArt(uint32_t frameId, uint32_t artId, float artSize, const void* paintParam, uint32_t color) {
    const auto* paint = static_cast<const FramePaintMsg*>(paintParam);
    FrameContentParams params;
    params.Init();
    params.SetColor(color);
    UiArtDrawQuad(frameId, artId, HINT_ART_SHADER, {artSize, artSize}, params,
                  {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
}

namespace Ui::Hint {

namespace {

constexpr uint32_t HINT_LABEL_STYLE = 0x30;
// The art's size is separate from the frame's: 128 square art fills whatever rectangle is painted,
// 96 square at the natural size.
constexpr float HINT_IMAGE_ART_SIZE = 128;
constexpr float HINT_IMAGE_NATURAL_SIZE = 96;
// Fractions of the picture's width and height, counted from x0 and y0. At the natural 96 by 96 the
// label starts about 31.7 along x and 43.2 along y.
constexpr float HINT_LABEL_X = 0.33f;
constexpr float HINT_LABEL_Y = 0.45f;
constexpr float HINT_CLOSE_SIZE = 32;
constexpr uint32_t HINT_WHITE = 0xFFFFFFFF;
constexpr uint32_t HINT_CLOSE_PRESSED_COLOR = 0xFFB0B0B0;

// The picture is drawn by the paint handler, while the key label is an optional child frame that
// SetKey makes and the size handler places.
class CHintImageFrame final : public TFrame<CHintImageFrame, IHintImageFrame> {
public:
    void SetKey(uint32_t gameKey) override;
    void SetImage(const char16_t* image) override;

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

private:
    std::u16string m_image;
};

// The old label goes first, so a key without an OS key leaves the picture bare and a repeated call
// never makes a second child with the same code.
void CHintImageFrame::SetKey(uint32_t gameKey) {
    if (const uint32_t label = GetChildFrame(HINT_IMAGE_CHILD_LABEL))
        FrameDestroy(label);
    const uint32_t osKey = HintFirstOsKey(gameKey);
    if (osKey == KEY_NONE)
        return;
    HintLabelCreate(ThisFrame(), HINT_IMAGE_CHILD_LABEL, HINT_LABEL_STYLE, ConstKeyGetName(osKey));
    // A new label has no place until the FRAME_MSG_SIZED handler runs, so a fresh layout is asked
    // for.
    FrameInvalidateLayout(ThisFrame());
}

void CHintImageFrame::SetImage(const char16_t* image) {
    // Null becomes the empty string, which the paint handler takes as no picture. The text is
    // copied, so the caller's buffer need not outlive the call.
    m_image = image ? image : u"";
    FrameInvalidate(ThisFrame());
}

void CHintImageFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    if (m_image.empty())
        return;
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    FrameContentParams params;
    params.Init();
    UiArtDrawNamedQuad(ThisFrame(), m_image.c_str(), HINT_ART_SHADER, {HINT_IMAGE_ART_SIZE, HINT_IMAGE_ART_SIZE},
                       params, {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
}

// The label keeps its own size.
void CHintImageFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // There is no label when the hint has no key or its key is unbound.
    if (const uint32_t label = GetChildFrame(HINT_IMAGE_CHILD_LABEL))
        FrameSetPosAndSize(label, {sized->x0 + HINT_LABEL_X * sized->width, sized->y0 + HINT_LABEL_Y * sized->height},
                           FrameGetNativeSize(label));
}

void CHintImageFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = msg->answer[1] = HINT_IMAGE_NATURAL_SIZE;
}

class CHintCloseButtonFrame final : public TFrame<CHintCloseButtonFrame, IHintCloseButtonFrame> {
public:
    // Both buttons in the mask are taken from whatever lies below, though only button 0 closes the
    // hint.
    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), HINT_MOUSE_BUTTONS); }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        HintDrawArt(ThisFrame(), HINT_ART_CLOSE, HINT_CLOSE_SIZE, param,
                    m_pressed ? HINT_CLOSE_PRESSED_COLOR : HINT_WHITE);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->answer[1] = HINT_CLOSE_SIZE;
    }

private:
    // Set by the first press of button 0 and kept from then on, so the button stays darkened while
    // its bubble goes away.
    bool m_pressed = false;
};

void CHintCloseButtonFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    if (static_cast<const FrameMouseMsg*>(param)->button != 0)
        return;
    m_pressed = true;
    FrameInvalidate(ThisFrame());
    // Telling the target comes last: it may react by taking the bubble down, and nothing here
    // touches the frame after the call.
    if (IHintCloseButtonFrameNotify* target = GetNotifyTarget())
        target->OnCloseButtonClicked(FrameGetChildCode(ThisFrame()));
}

}  // namespace

}  // namespace Ui::Hint

void HintImageFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Hint::CHintImageFrame::FrameProc(hdr, param, out);
}

void HintCloseButtonFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Hint::CHintCloseButtonFrame::FrameProc(hdr, param, out);
}
