#pragma once
// The dialog controls' tests: a fixture with an event context, the frame
// system, an immediate test decoder, a parent that logs its children's
// notifications, mouse and key events in UI units, the preferences at
// their defaults and the UI sounds heard by a recording audio context; and
// a page class that logs what its dialog sends it; and a recording device
// with one-colour materials for the widgets that hold materials.

#include "Engine/Controls/CtlTextBtnTestUtil.h"
#include "Engine/Event/EvtContext.h"
#include "Engine/Event/EvtQueue.h"
#include "Engine/Frame/FrameMouseTestFrames.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Game/Audio/AuContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogInt.h"

#include <functional>
#include <utility>
#include <vector>

class CCtlDialogTestSounds final : public IAuContext {
public:
    void PlayUiSound(uint32_t sound) override { m_sounds.push_back(sound); }
    std::vector<uint32_t> Take() { return std::exchange(m_sounds, {}); }

    std::vector<uint32_t> m_sounds;
};

// A message the test page received: its id and first parameter word.
struct CtlDialogTestPageMsg {
    uint32_t msgId;
    uint32_t word;
    bool operator==(const CtlDialogTestPageMsg&) const = default;
};
inline std::vector<CtlDialogTestPageMsg> s_ctlDialogTestPageMsgs;
// The page's natural size, and what it makes of a size while the dialog is
// sized (null: it takes it).
inline Vec2 s_ctlDialogTestPageNative = {100, 60};
inline std::function<void(Vec2*)> s_ctlDialogTestPageSizing;

inline void CtlDialogTestPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr)
        return;
    if (hdr->msgId >= FRAME_MSG_EX) {
        const uint32_t word = param ? *static_cast<const uint32_t*>(param) : 0;
        s_ctlDialogTestPageMsgs.push_back({hdr->msgId, word});
        if (hdr->msgId == CTL_DIALOG_PAGE_MSG_SIZING && s_ctlDialogTestPageSizing)
            s_ctlDialogTestPageSizing(static_cast<Vec2*>(param));
        return;
    }
    if (hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = s_ctlDialogTestPageNative.x;
        msg->answer[1] = s_ctlDialogTestPageNative.y;
        return;
    }
    FrameDefProc(hdr, param, out);
}

// A second and a third page class: other procedures, so other random looks.
inline void CtlDialogTestOtherPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CtlDialogTestPageProc(hdr, param, out);
}

inline void CtlDialogTestThirdPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CtlDialogTestPageProc(hdr, param, out);
}

// The object of the class of that procedure on the frame, or null.
template <class T>
T* CtlDialogTestInstance(uint32_t frameId, FFrameProc proc) {
    CFrame* frame = FrameIdGet(frameId);
    if (!frame)
        return nullptr;
    for (const FrameClassEntry& entry : frame->classes) {
        if (entry.proc == proc)
            return static_cast<T*>(entry.instance);
    }
    return nullptr;
}

// The dialog frame's object of a frame made with CtlDialogProc.
inline Ui::CDialogFrame* CtlDialogTestObject(uint32_t dialogId) {
    return CtlDialogTestInstance<Ui::CDialogFrame>(dialogId, CtlDialogProc);
}

// Notifications the test parent heard.
using CtlDialogTestNotices = std::vector<CtlTextTestNotify>;

class CCtlDialogTestBase : public FrameMouseTestBase {
protected:
    // An event context of the test thread: saved placements schedule the
    // preferences' save on its clock. Not the interactive one, whose end
    // asks a running display to quit.
    void SetUp() override {
        m_events = EvtCreateContext(EvtContextDesc{});
        EvtFrame(m_events->lastTick + 1, m_events);
        FrameMouseTestBase::SetUp();
        m_decoder.m_atOnce = true;
        TextSetDecoder(&m_decoder);
        m_parent = FrameCreate(s_frameMouseTestTop, 0, 0, CtlTextTestParentProc, nullptr);
        FrameSetPosAndSize(m_parent, {0, 0}, m_screen);
        PrefReinit();
        m_previousSounds = AuContextSet(&m_sounds);
    }
    void TearDown() override {
        TextSetDecoder(nullptr);
        FrameMouseTestBase::TearDown();
        FontMgrGetContext()->Shutdown();
        AuContextSet(m_previousSounds);
        EvtDestroyContext(m_events);
        PropContextSet(nullptr);
        s_ctlTextTestNotified.clear();
        s_ctlTextTestActions.clear();
        s_ctlTextTestData = nullptr;
        s_ctlTextTestChild = 0;
        s_ctlDialogTestPageMsgs.clear();
        s_ctlDialogTestPageNative = {100, 60};
        s_ctlDialogTestPageSizing = nullptr;
    }
    // A dialog of the test page, laid out at its natural size with its
    // bottom-left corner at pos.
    uint32_t MakeDialog(uint32_t style, Vec2 pos = {100, 100}, FFrameProc page = CtlDialogTestPageProc,
                        uint32_t childCode = 7) {
        const uint32_t id = CtlDialogCreate(m_parent, style, childCode, 0, page, nullptr);
        FrameSetPosAndSize(id, pos, {0, 0});
        Advance();
        return id;
    }
    static CtlDialogTestNotices Notices() { return std::exchange(s_ctlTextTestNotified, {}); }
    // The ids of the notifications the parent heard since the last look.
    static std::vector<uint32_t> Heard() {
        std::vector<uint32_t> ids;
        for (const CtlTextTestNotify& notice : Notices())
            ids.push_back(notice.notifyId);
        return ids;
    }
    static std::vector<CtlDialogTestPageMsg> PageMsgs() { return std::exchange(s_ctlDialogTestPageMsgs, {}); }
    // A key's down and up.
    static void Press(uint32_t key) {
        Key(EVENT_KEY_DOWN, key);
        Key(EVENT_KEY_UP, key);
    }
    // Advances by seconds in steps of at most 0.05 s.
    static void AdvanceBy(float seconds) {
        for (; seconds > 0; seconds -= 0.05f) {
            const float step = seconds < 0.05f ? seconds : 0.05f;
            FrameSystemAdvance(step, step, step);
        }
    }

    Event::CContext* m_events = nullptr;
    CCtlTextTestDecoder m_decoder;
    uint32_t m_parent = 0;
    CCtlDialogTestSounds m_sounds;
    IAuContext* m_previousSounds = nullptr;
};

// The device fixture's set-up and end, run by another fixture: a recording
// device and one-colour materials, which Close releases before the device.
class CCtlDialogTestDevice final : public CGrTextureDeviceTest {
public:
    bool Open() {
        SetUp();
        return m_device != nullptr;
    }
    void Close() {
        if (!m_device)
            return;
        for (CIGrMaterial* material : m_materials)
            GrMaterialRelease(material);
        for (CIGrTexture* texture : m_textures)
            GrTextureRelease(texture);
        m_materials.clear();
        m_textures.clear();
        TearDown();
    }
    CIGrMaterial* Colour(uint32_t argb) {
        m_textures.push_back(GrBuildColorTextureUncached(argb, 0, GR_TEXTURE_MEM_CATEGORY));
        m_materials.push_back(GrMaterialCreateFromTexture(m_textures.back(), 0, FRAME_UI_MATERIAL_FLAGS, 0));
        return m_materials.back();
    }

private:
    void TestBody() override {}

    std::vector<CIGrTexture*> m_textures;
    std::vector<CIGrMaterial*> m_materials;
};
