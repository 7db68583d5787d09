// The access button and the demo language.

#include "Game/Ui/Widgets/System/DlgAccessButton.h"

#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Game/Language/Language.h"
#include "Game/Ui/UiContext.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/File.h"

#include <vector>

namespace {

// Draws and runs an image button with an optional icon and label, and builds the demo language
// button and its toggle on top of it. Mouse messages change two state bits and ask for a repaint,
// and the paint step picks art and sizes from those bits alone. The label takes a longer path: it
// is requested at creation and is drawn only after its decoded text has arrived. A release over
// the button notifies the parent, which decides what the press means.
enum : uint32_t {
    ACCESS_BUTTON_LAYER_BACKGROUND = 0,
    ACCESS_BUTTON_LAYER_ICON = 1,
    ACCESS_BUTTON_LAYER_LABEL = 2,
    ACCESS_BUTTON_SHADER_PLAIN = 1,
    ACCESS_BUTTON_TEXT_STYLE = 21,
    ACCESS_BUTTON_TOOLTIP_CHILD = 0,
    ACCESS_BUTTON_TEXT_DISABLED = 46229,
    ACCESS_BUTTON_LABEL_SLOT = 0,
};
constexpr uint32_t ACCESS_BUTTON_WHITE = 0xFFFFFFFF;

// The text ids of the demo languages' buttons, by demo language.
constexpr uint32_t DEMO_LANGUAGE_TEXTS[] = {0, 46542, 46647, 48426};

// One quad of an art file (plain shader) at full colour.
void AccessButtonDrawArt(uint32_t frameId, uint32_t fileId, Vec2 artSize, const FrameRect& rect, uint32_t layer) {
    FrameContentParams params;
    params.Init();
    // The art size describes the file, while the rect may be larger: a hovered icon passes 32 by
    // 32 art with a 40 by 40 rect.
    CtlDialogArtDrawQuad(frameId, params,
                         UiMaterialCache()->GetFileMaterial(CUiArtName(fileId).Get(), ACCESS_BUTTON_SHADER_PLAIN),
                         artSize, rect, layer, ACCESS_BUTTON_WHITE);
}

}  // namespace

namespace Ui {

class CAccessButton final : public TCtlInstance<CAccessButton> {
public:
    void OnCreate(const AccessButtonRecord* record) {
        const uint32_t self = ThisFrame();
        FrameEnableMouse(self, FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER);
        // A button created without a record still takes the mouse and paints its background, with
        // no icon or label.
        if (!record)
            return;
        // The record lives on the creator's stack, so the icon id is copied and no pointer to the
        // record is kept.
        m_icon = record->iconFileId;
        if (record->codedLabel)
            FrameTextRequestDecode(self, record->codedLabel, ACCESS_BUTTON_LABEL_SLOT);
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void*, void* out) {
        if (hdr.msgId == ACCESS_BUTTON_MSG_GET_STATE && out)
            *static_cast<uint32_t*>(out) = m_state;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr&, void* param, void*) {
        const auto* ready = static_cast<const FrameTextReadyMsg*>(param);
        if (ready->slot != ACCESS_BUTTON_LABEL_SLOT)
            return;
        // The text is copied without its terminator, so the vector's size is the character count
        // that the paint step passes on.
        m_label.assign(ready->text, ready->text + StrLen(ready->text));
        FrameInvalidate(ThisFrame());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const bool hovered = m_state & ACCESS_BUTTON_STATE_HOVERED;
        FrameRect back = {paint->x0, paint->y0, paint->x1, paint->y1};
        // A button at 0, 0, 256, 32 gets a hovered background of -2, -2, 258, 34, which reaches
        // past the frame's own rect.
        if (hovered)
            back = {back.x0 - ACCESS_BUTTON_HOVER_GROWTH, back.y0 - ACCESS_BUTTON_HOVER_GROWTH,
                    back.x1 + ACCESS_BUTTON_HOVER_GROWTH, back.y1 + ACCESS_BUTTON_HOVER_GROWTH};
        AccessButtonDrawArt(ThisFrame(), Background(), {ACCESS_BUTTON_WIDTH, ACCESS_BUTTON_HEIGHT}, back,
                            ACCESS_BUTTON_LAYER_BACKGROUND);
        const float cy = (paint->y0 + paint->y1) / 2;
        if (m_icon) {
            // The icon grows about a fixed centre: half its side is 16 at rest and 20 while
            // hovered, so it does not shift sideways.
            const float half = (hovered ? ACCESS_BUTTON_ICON_SIZE_HOVERED : ACCESS_BUTTON_ICON_SIZE) / 2;
            const float cx = paint->x0 + ACCESS_BUTTON_ICON_CENTRE;
            AccessButtonDrawArt(ThisFrame(), m_icon, {ACCESS_BUTTON_ICON_SIZE, ACCESS_BUTTON_ICON_SIZE},
                                {cx - half, cy - half, cx + half, cy + half}, ACCESS_BUTTON_LAYER_ICON);
        }
        // Until the decoded label arrives the button paints without text; the text message asks
        // for the repaint that adds it.
        if (!m_label.empty())
            FrameSetText(ThisFrame(), m_label.data(), uint32_t(m_label.size()),
                         {paint->x0 + ACCESS_BUTTON_LABEL_LEFT, paint->y0, paint->x1, paint->y1}, FRAME_TEXT_CENTER_Y,
                         ACCESS_BUTTON_TEXT_STYLE, 0, 0, nullptr, ACCESS_BUTTON_LAYER_LABEL);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t self = ThisFrame();
        const bool entered = param != nullptr;
        const bool was = m_state & ACCESS_BUTTON_STATE_HOVERED;
        // Leaving clears only the hovered bit. A button held down while the mouse moves off keeps
        // its pressed art until the release.
        m_state = entered ? (m_state | ACCESS_BUTTON_STATE_HOVERED) : (m_state & ~ACCESS_BUTTON_STATE_HOVERED);
        // The tooltip explains a disabled button and is created only on the change from outside to
        // inside, so a repeated enter message does not create another.
        if (entered && !was && !FrameIsEnabled(self)) {
            CtlTextRecord tip{TextGetCoded(ACCESS_BUTTON_TEXT_DISABLED)};
            CtlDialogCreateToolTip(self, ACCESS_BUTTON_TOOLTIP_CHILD, {0, CtlTextFrameProc, &tip});
        }
        if (FrameIsValid(self))
            FrameInvalidate(self);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
        m_state |= ACCESS_BUTTON_STATE_PRESSED;
        FrameInvalidate(ThisFrame());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*) {
        // The frame id is taken before the parent is notified, because this object may no longer
        // exist afterwards; after the call only the local id may be used.
        const uint32_t self = ThisFrame();
        // The pressed bit is cleared before the notification, so a parent that asks for the state
        // in its handler sees a released button.
        m_state &= ~ACCESS_BUTTON_STATE_PRESSED;
        // A release away from the button sends nothing, so moving off before letting go cancels
        // the press.
        if (m_state & ACCESS_BUTTON_STATE_HOVERED)
            NotifyParent(ACCESS_BUTTON_NOTIFY_PRESSED, 0, nullptr);
        // The parent may have ended the button.
        if (FrameIsValid(self))
            FrameInvalidate(self);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // The answer is fixed and ignores the offered maximum, the icon and the label length.
        msg->answer[0] = ACCESS_BUTTON_WIDTH;
        msg->answer[1] = ACCESS_BUTTON_HEIGHT;
    }

private:
    // Pressed wins over hovered over normal.
    uint32_t Background() const {
        if (m_state & ACCESS_BUTTON_STATE_PRESSED)
            return ACCESS_BUTTON_ART_PRESSED;
        return (m_state & ACCESS_BUTTON_STATE_HOVERED) ? ACCESS_BUTTON_ART_HOVERED : ACCESS_BUTTON_ART_NORMAL;
    }

    uint32_t m_state = 0;
    uint32_t m_icon = 0;
    std::vector<char16_t> m_label;
};

}  // namespace Ui

void AccessButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::CAccessButton>::FrameProc(hdr, param, out);
}

uint32_t AccessButtonCreate(uint32_t parent, uint32_t style, uint32_t childCode, const char16_t* codedLabel,
                            uint32_t iconFileId) {
    // The record only has to last for the FrameCreate call, during which OnCreate reads it.
    AccessButtonRecord record{codedLabel, iconFileId};
    return FrameCreate(parent, style, childCode, AccessButtonProc, &record);
}

uint32_t AccessButtonGetState(uint32_t frameId) {
    // Starting at 0 gives a defined result when the frame does not answer the message.
    uint32_t state = 0;
    FrameSendMsg(frameId, ACCESS_BUTTON_MSG_GET_STATE, nullptr, &state);
    return state;
}

uint32_t AccessButtonCreateDemoLanguage(uint32_t parent, uint32_t childCode, uint32_t style) {
    const int32_t language = UiGetDemoLanguage();
    if (language == DEMO_LANGUAGE_NONE)
        return 0;
    // The language indexes a table of four entries, so it must lie between 0 and 3; 0 has already
    // returned above. French, 2, takes text 46647.
    return AccessButtonCreate(parent, style, childCode, TextGetCoded(DEMO_LANGUAGE_TEXTS[language]),
                              ACCESS_ICON_LANGUAGE);
}

void LanguageToggleDemo() {
    const int32_t language = UiGetDemoLanguage();
    if (language == DEMO_LANGUAGE_NONE)
        return;
    const uint32_t demo = uint32_t(language);
    // The text language alone decides the direction. With demo language 2 and text language 0, the
    // first call sets text and audio to 2, and the next call finds 2 and resets to the defaults.
    if (LanguageGet(LANGUAGE_USE_TEXT) == demo) {
        LanguageResetToDefault();
        return;
    }
    LanguageSet(demo, LANGUAGE_USE_TEXT);
    LanguageSet(demo, LANGUAGE_USE_AUDIO);
}
