#pragma once
// The objective list's tests: the skins' fixture (frames, the recording
// device with the material cache, an immediate test decoder) with the UI
// sounds heard by a recording audio context, and what a widget's text
// children show, as the structure of their coded texts.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Audio/AuContext.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"

#include <string>
#include <vector>

// The notifications the host heard from its children: {child code, notify id}.
struct OblTestNotice {
    uint32_t childCode;
    uint32_t notifyId;
    bool operator==(const OblTestNotice&) const = default;
};
inline std::vector<OblTestNotice> s_oblTestNotices;

// A host frame that logs its children's notifications.
inline void OblTestHostProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_CHILD_NOTIFY && param) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        s_oblTestNotices.push_back({notify->childCode, notify->notifyId});
        return;
    }
    FrameDefProc(hdr, param, out);
}

class COblTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        m_previousAudio = AuContextSet(&m_audio);
        m_host = FrameCreate(m_parent, 0, 900, OblTestHostProc, nullptr);
        FrameSetPosAndSize(m_host, {0, 0}, {400, 400});
        s_oblTestNotices.clear();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            FrameDestroy(m_host);
            AuContextSet(m_previousAudio);
            s_oblTestNotices.clear();
        }
        CCtlSkinTestBase::TearDown();
    }

    // A widget under the logging host at (10, 10), of the size.
    uint32_t Make(FFrameProc proc, const void* param = nullptr, uint32_t style = 0, Vec2 size = {240, 40}) {
        const uint32_t frame = FrameCreate(m_host, style, m_nextCode++, proc, const_cast<void*>(param));
        if (frame)
            FrameSetPosAndSize(frame, {10, 10}, size);
        return frame;
    }
    // The coded text of the text control, rendered; "" for none.
    static std::string Shown(uint32_t text) {
        if (!text)
            return "<none>";
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(text)->GetCodedText(&coded);
        return coded.Count() > 1 ? ErrorTestRender(coded.Ptr()) : std::string();
    }
    static std::string ShownChild(uint32_t frame, uint32_t childCode) {
        return Shown(FrameGetChild(frame, childCode));
    }
    std::vector<uint32_t> Sounds() { return m_audio.Take(); }

    // A mouse message to the frame itself.
    static void Mouse(uint32_t frame, uint32_t msgId, uint32_t button, bool inside = true) {
        FrameMouseMsg mouse{};
        mouse.button = button;
        mouse.inside = inside;
        FrameDeliver(FrameIdGet(frame), msgId, inside ? &mouse : nullptr, nullptr);
    }

    CCtlDialogTestSounds m_audio;
    uint32_t m_host = 0;
    IAuContext* m_previousAudio = nullptr;
    uint32_t m_nextCode = 1;
};

#include "Engine/Controls/CtlTextInt.h"

// The text colour (ARGB) and style the text control was given.
inline uint32_t OblTestTextColor(uint32_t text) {
    return static_cast<CtlText::CCtlText*>(CtlInstanceFromFrame<ICtlText>(text))->BaseState().textColor;
}
inline int32_t OblTestTextStyle(uint32_t text) {
    return CtlInstanceFromFrame<ICtlText>(text)->GetStyle();
}
