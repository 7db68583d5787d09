#pragma once
// The multi-line edit's tests: edits of a chosen size under the edit
// tests' parent, their object, their scroll bar and the lines they show.

#include "Engine/Controls/CtlEditMultiline.h"
#include "Engine/Controls/CtlEditTestUtil.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"

#include <string>
#include <vector>

// The built-in font's line height.
inline constexpr float CTL_EDIT_LINES_TEST_LINE = 14.0f;

// The scroll bar with its look's geometry and size that paints nothing:
// the test driver's device makes no textures.
inline void CtlEditLinesTestBarProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<const FrameClassQuery*>(param)->baseProcOut = CtlScrollProc;
        return;
    }
    if (hdr->msgId != FRAME_MSG_PAINT)
        FrameDefProc(hdr, param, out);
}

class CCtlEditLinesTest : public CCtlEditTest {
protected:
    // The test driver's device for the paint pass's transforms, and the bar
    // that paints nothing.
    void SetUp() override {
        CCtlEditTest::SetUp();
        m_device = GrDevCreate(0, 0);
        ASSERT_NE(m_device, nullptr);
        s_ctlEditTestNamesImeClasses = true;
        s_ctlEditTestImeClasses = {nullptr, nullptr, CtlEditLinesTestBarProc};
    }
    void TearDown() override {
        CCtlEditTest::TearDown();
        GrDevRelease(m_device);
    }
    // A multi-line edit at the test place, laid out, with the text set.
    uint32_t MakeLines(Vec2 size, const std::u16string& text = u"", uint32_t style = 0) const {
        const uint32_t id = FrameCreate(m_parent, style | CTL_EDIT_STYLE_MULTILINE, 7, CtlEditTestSkinProc, nullptr);
        FrameSetPosAndSize(id, CTL_EDIT_TEST_POS, size);
        CtlEditSetText(id, text.c_str());
        Paint();
        return id;
    }
    // Focused, with the caret at the index and no selection.
    static void FocusAt(uint32_t id, uint32_t index) {
        FrameSetFocus(id);
        CtlEditSetSelection(id, index, index);
        Paint();
        Notices();
    }
    static Ctl::CCtlMultilineEdit* Lines(uint32_t id) {
        return FrameTestStyles(id, CTL_EDIT_STYLE_MULTILINE) ? static_cast<Ctl::CCtlMultilineEdit*>(Object(id))
                                                             : nullptr;
    }
    static uint32_t Cursor(uint32_t id) { return Selection(id).first; }
    // The first index drawn.
    static uint32_t FirstShown(uint32_t id) { return Lines(id)->DisplayedChars().min; }
    static uint32_t Bar(uint32_t id) { return Lines(id)->ScrollBar(); }
    // A UI point at x of the edit's shown line j (from the top).
    static Vec2 OnLine(uint32_t id, uint32_t j, float x) {
        const FrameRect rect = FrameGetRect(id);
        return {rect.x0 + x, rect.y1 - (float(j) + 0.5f) * CTL_EDIT_LINES_TEST_LINE};
    }
    void Click(Vec2 at) const {
        MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, at, 0);
        MouseAt(EVENT_OS_MOUSE_DOWN, 0, at, 1);
        MouseAt(EVENT_OS_MOUSE_UP, 0, at, 0);
    }
    // Lines "L00" .. of four characters each, the last without its break.
    static std::u16string NumberedLines(uint32_t count) {
        std::u16string text;
        for (uint32_t i = 0; i < count; ++i) {
            text += u'L';
            text += char16_t(u'0' + i / 10);
            text += char16_t(u'0' + i % 10);
            if (i + 1 < count)
                text += u'\n';
        }
        return text;
    }

    CGrTestDriver m_driver;
    CIGrDevice* m_device = nullptr;
};

inline std::vector<CtlEditLineRange> CtlEditLinesTestRanges(Ctl::CCtlMultilineEdit* edit) {
    const TFArray<CtlEditLineRange> lines = edit->Lines();
    return std::vector<CtlEditLineRange>(lines.begin(), lines.end());
}
