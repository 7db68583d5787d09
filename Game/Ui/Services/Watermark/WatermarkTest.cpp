// The watermark: the copies' layout and colours, nothing for an account the
// connection does not mark, the keys read from the key map and the key
// presses that redraw every watermark frame.

#include "Game/Ui/Services/Watermark/Watermark.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Game/Net/GcTrans.h"
#include "Game/Net/GcTransInt.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

inline uint32_t s_watermarkTestPaints = 0;

void WatermarkTestBaseProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_PAINT)
        ++s_watermarkTestPaints;
    FrameDefProc(hdr, param, out);
}

// The device comes first, so that the frames see its screen and can
// paint, and goes last.
class UiWatermarkTest : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        if (!m_device.Open())
            GTEST_SKIP() << "no device to paint on";
        CCtlDialogTestBase::SetUp();
    }
    void TearDown() override {
        CCtlDialogTestBase::TearDown();
        m_device.Close();
        s_watermarkTestPaints = 0;
    }
    uint32_t MakeMarked() const {
        const uint32_t id = FrameCreate(m_parent, 0, 3, WatermarkTestBaseProc, nullptr);
        FrameSetPosAndSize(id, {0, 0}, {400, 300});
        FrameAddClass(id, UiWatermark, 0);
        Advance();
        return id;
    }
    // A key press through the event context's queue, as the input layer
    // posts it.
    void PostKey(uint32_t key) const {
        const EvtOsKeyPayload payload{key, 0, 0, 0};
        EvtGetPostQueue(m_events)->Post(EVENT_KEY_DOWN, sizeof(payload), &payload);
        EvtFrame(m_events->lastTick + 1, m_events);
    }
    static uint32_t PaintsAfter() {
        s_watermarkTestPaints = 0;
        FrameContentPaint(1, 2);
        return s_watermarkTestPaints;
    }

    CCtlDialogTestDevice m_device;
};

}  // namespace

// Rows 1.5 heights apart from the top down, the second shifted 0.75 widths
// left; copies 1.5 widths apart; every third copy dark.
TEST(UiWatermarkLayout, RowsCopiesAndColours) {
    const std::vector<UiWatermarkCopy> copies = UiWatermarkLayout({0, 0, 100, 30}, {20, 10});
    const std::vector<FrameRect> expected = {
        {0, 30, 20, 40},  {30, 30, 50, 40},  {60, 30, 80, 40}, {90, 30, 110, 40},
        {-15, 15, 5, 25}, {15, 15, 35, 25}, {45, 15, 65, 25}, {75, 15, 95, 25},
    };
    ASSERT_EQ(copies.size(), expected.size());
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i].rect.x0, expected[i].x0) << i;
        EXPECT_EQ(copies[i].rect.y0, expected[i].y0) << i;
        EXPECT_EQ(copies[i].rect.x1, expected[i].x1) << i;
        EXPECT_EQ(copies[i].rect.y1, expected[i].y1) << i;
        EXPECT_EQ(copies[i].color, i % 3 ? uint32_t(UI_WATERMARK_COLOR_LIGHT) : uint32_t(UI_WATERMARK_COLOR_DARK))
            << i;
    }
    // Nothing for a text or a rectangle of no size.
    EXPECT_TRUE(UiWatermarkLayout({0, 0, 100, 30}, {0, 10}).empty());
    EXPECT_TRUE(UiWatermarkLayout({0, 0, 100, 30}, {20, 0}).empty());
    EXPECT_TRUE(UiWatermarkLayout({0, 30, 100, 30}, {20, 10}).empty());
}

// The account's records (feature, value) decide; the identity text is the
// connection's login name.
TEST_F(UiWatermarkTest, OnlyAMarkedAccountSeesItsNameOverTheFrame) {
    struct Case {
        std::vector<uint16_t> features;
        bool shown;
    };
    const Case cases[] = {
        {{}, false}, {{7}, false}, {{8}, false}, {{7, 8}, true}, {{12}, true}, {{3, 9}, false},
    };
    GcAccountMaskLoginName(u"someone@example.com");
    for (const Case& each : cases) {
        std::vector<GcAccountRecord> records;
        for (const uint16_t feature : each.features)
            records.push_back(GcAccountRecord{feature, 1, {}});
        GcAccountSetRecords(records.data(), uint32_t(records.size()));
        EXPECT_EQ(UiWatermarkIsShown(), each.shown) << each.features.size();
        const uint32_t id = MakeMarked();
        PaintsAfter();
        const CFrame* frame = FrameIdGet(id);
        ASSERT_NE(frame, nullptr);
        const bool drawn = frame->content.layers.size() > UI_WATERMARK_LAYER &&
                           !frame->content.layers[UI_WATERMARK_LAYER].empty();
        EXPECT_EQ(drawn, each.shown) << each.features.size();
        FrameDestroy(id);
    }
    GcAccountSetRecords(nullptr, 0);
    GcAccountMaskLoginName(u"");
}

// Rebinding re-reads the controls' keys; their presses and key 16 redraw
// every watermark frame, other keys nothing.
TEST_F(UiWatermarkTest, KeysFromTheKeyMapRedrawEveryWatermark) {
    const uint32_t first = MakeMarked();
    const uint32_t second = MakeMarked();
    ASSERT_NE(first, second);
    uint32_t table[FRAME_KEYS];
    FrameGetKeyRemap(FRAME_KEYS, table);
    // The second control loses its default key.
    for (uint32_t key = 0; key < FRAME_KEYS; ++key)
        if (table[key] == UI_WATERMARK_CONTROLS[1])
            table[key] = key;
    table[40] = UI_WATERMARK_CONTROLS[0];
    table[41] = UI_WATERMARK_CONTROLS[2];
    FrameSetKeyRemap(FRAME_KEYS, table);
    uint32_t keys[3];
    UiWatermarkGetKeys(keys);
    EXPECT_EQ(keys[0], 40u);
    EXPECT_EQ(keys[1], 0u);
    EXPECT_EQ(keys[2], 41u);
    PaintsAfter();
    for (const uint32_t key : {40u, 41u, uint32_t(UI_WATERMARK_KEY)}) {
        PostKey(key);
        EXPECT_EQ(PaintsAfter(), 2u) << key;
    }
    PostKey(42);
    EXPECT_EQ(PaintsAfter(), 0u);
    // The last watermark gone, presses reach nothing.
    FrameDestroy(first);
    FrameDestroy(second);
    PostKey(UI_WATERMARK_KEY);
    EXPECT_EQ(PaintsAfter(), 0u);
}
