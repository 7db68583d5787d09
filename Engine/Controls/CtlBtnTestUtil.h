#pragma once
// The button's and the drop list's tests: a fixture with a client
// context, the frame system, the text controls' test decoder (answering at
// once) and notification log under a parent that fills the screen, and
// mouse and key events in UI units.

#include "Core/Common/Prop.h"
#include "Engine/Controls/CtlTextBtnTestUtil.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/FrameMouseTestFrames.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using CtlBtnTestNotices = std::vector<CtlTextTestNotify>;

class CCtlBtnTestBase : public FrameMouseTestBase {
protected:
    void SetUp() override {
        m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
        PropContextSet(m_context);
        FrameMouseTestBase::SetUp();
        m_decoder.m_atOnce = true;
        TextSetDecoder(&m_decoder);
        m_parent = FrameCreate(s_frameMouseTestTop, 0, 0, CtlTextTestParentProc, nullptr);
        FrameSetPosAndSize(m_parent, {0, 0}, m_screen);
    }
    // The font manager's built-in font would keep the glyph cache for the
    // tests after this one.
    void TearDown() override {
        TextSetDecoder(nullptr);
        FrameMouseTestBase::TearDown();
        FontMgrGetContext()->Shutdown();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        s_ctlTextTestNotified.clear();
        s_ctlTextTestActions.clear();
        s_ctlTextTestData = nullptr;
        s_ctlTextTestChild = 0;
    }
    static CtlBtnTestNotices Notices() { return std::exchange(s_ctlTextTestNotified, {}); }
    // A key's down and up, with modifiers (EVT_OS_MOD_*).
    static void Press(uint32_t key, uint32_t modifiers = 0) {
        for (const uint32_t id : {EVENT_KEY_DOWN, EVENT_KEY_UP}) {
            const EvtOsKeyPayload payload{key, 0, 0, modifiers};
            uint32_t stop = 0;
            const EvtRecord record{EVT_FLAG_LIVE, id, sizeof(payload), &stop, nullptr};
            FrameOnKeyEvent(&record, &payload);
        }
    }

    PropContext* m_context = nullptr;
    CCtlTextTestDecoder m_decoder;
    uint32_t m_parent = 0;
};
