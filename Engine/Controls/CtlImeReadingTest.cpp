/*
 * Drives the reading window through its messages and checks what it asks to have drawn, by way of
 * a stacked class that logs draw hooks and paint parts and lets other messages pass. The paint
 * tests set a reading from a string block, have the window painted in a fixed 200 x 40 rectangle
 * and compare the log, in order, with texts or with rectangles worked out from measured text. The
 * log is one variable shared by the hook and the fixture, so it is emptied around each paint. The
 * natural size is checked apart from the paint, from line heights, measured widths, insets and
 * gaps.
 */
#include "Engine/Controls/CtlImeReading.h"

#include "Engine/Controls/CtlImeTestUtil.h"
#include "Engine/Controls/CtlTextBtnTestUtil.h"
#include "Engine/Frame/FrameText.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {


// What a class stacked on the window saw of its paint: the draw hook (73)
// and the paint parts it asked for.
struct ReadingSeen {
    uint32_t msgId;
    std::u16string text;
    uint32_t value;  // text flags, or the part's layer
    FrameRect rect;
    // The floats are compared exactly, so expected rectangles have to be worked out from the same
    // measured sizes the window uses, not from rounded numbers.
    bool operator==(const ReadingSeen& o) const {
        return msgId == o.msgId && text == o.text && value == o.value && rect.x0 == o.rect.x0 &&
               rect.y0 == o.rect.y0 && rect.x1 == o.rect.x1 && rect.y1 == o.rect.y1;
    }
};
std::vector<ReadingSeen> s_readingSeen;

// Stacked on the window: logs the draw hook and the paint parts instead of drawing.
void CtlImeReadingTestHookProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == CTL_IME_READING_MSG_DRAW_TEXT) {
        const auto* msg = static_cast<const FrameTextMsg*>(param);
        // The text is copied up to its 0, so the entry stays good after the window's strings are
        // replaced by another reading.
        s_readingSeen.push_back({hdr->msgId, msg->text, msg->value, {msg->x0, msg->y0, msg->x1, msg->y1}});
        return;
    }
    if (hdr->msgId == FRAME_MSG_PAINT_PART) {
        const auto* msg = static_cast<const FramePaintPartMsg*>(param);
        // The part's kind is logged as a digit in place of a text: the selection, kind 1, shows up
        // as "1".
        s_readingSeen.push_back({hdr->msgId, std::u16string(1, char16_t(u'0' + msg->kind)), msg->value,
                                 {msg->x0, msg->y0, msg->x1, msg->y1}});
        return;
    }
    // The paint and the new reading reach the window's own class through here.
    FrameDefProc(hdr, param, out);
}

constexpr uint32_t READING_ACROSS = 1, READING_DOWN = 0;
constexpr uint32_t NO_SELECTION = 0xFFFFFFFF;

class CtlImeReadingTest : public CCtlTextTest {
protected:
    void SetUp() override {
        CCtlTextTest::SetUp();
        m_id = Make(CtlImeReadingProc);
        // Stacked after the window's own class and so asked first, which lets it take the draw
        // messages before the window answers them.
        FrameAddClass(m_id, CtlImeReadingTestHookProc, 0);
        m_line = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
        ASSERT_GT(m_line, 0);
    }
    void TearDown() override {
        CCtlTextTest::TearDown();
        // Cleared last, so that whatever the hook logs while the base takes the frames down does
        // not reach the next test.
        s_readingSeen.clear();
    }
    // The block is the record's data; bytes is the record's byte count.
    void SetReading(uint32_t horizontal, uint32_t count, uint32_t selected, const CtlImeTestBlock& block) const {
        SetReading(horizontal, count, selected, block.data(), uint32_t(block.size()));
    }
    void SetReading(uint32_t horizontal, uint32_t count, uint32_t selected, const void* data, uint32_t bytes) const {
        CtlImeTestSetReading(m_id, horizontal, count, selected, data, bytes);
    }
    // The window's paint in its 200 x 40 rectangle: what the hooks saw.
    std::vector<ReadingSeen> Paint() const {
        s_readingSeen.clear();
        FramePaintMsg paint{200, 40, 0, 0, 200, 40, 0, 0};
        // The paint message is delivered directly, so the background part, which the frame system
        // asks for before a paint, is not expected in the log.
        FrameDeliver(FrameIdGet(m_id), FRAME_MSG_PAINT, &paint, nullptr);
        return std::exchange(s_readingSeen, {});
    }
    CtlImeTestStrings PaintedTexts() const {
        CtlImeTestStrings texts;
        for (const ReadingSeen& seen : Paint())
            texts.push_back(seen.text);
        return texts;
    }
    Vec2 Measure(const char16_t* text, uint32_t flags) const {
        // The room is the 200 x 40 paint rectangle less the insets of 3 and 2, the same one the
        // window measures in while painting.
        return FrameMeasureText(m_id, text, uint32_t(std::u16string(text).size()), {3, 2, 197, 38}, flags,
                                FRAME_TEXT_STYLE_DEFAULT, 0, nullptr);
    }

    uint32_t m_id = 0;
    float m_line = 0;
};

TEST_F(CtlImeReadingTest, TheStringsAreReadFromTheBlockWithinItsCountAndByteCount) {
    std::u16string alphabet;
    for (char16_t c = u'A'; c < u'A' + 25; ++c)
        alphabet += c;
    const CtlImeTestBlock cells = CtlImeTestCells(u"abc");
    CtlImeTestBlock odd = CtlImeTestCells(u"a");
    // Five bytes in all: one whole cell of a character and its 0, then half a character that must
    // not become a second string.
    odd.push_back('b');
    struct Case {
        const char* name;
        uint32_t count;
        CtlImeTestBlock block;
        CtlImeTestStrings texts;
    } cases[] = {
        {"one character a cell", 3, cells, {u"a", u"b", u"c"}},
        {"longer strings", 2, CtlImeTestTerminated({u"ni", u"hao"}), {u"ni", u"hao"}},
        {"fewer than the cells", 2, cells, {u"a", u"b"}},
        {"at most 20", 25, CtlImeTestCells(alphabet), [&] {
             CtlImeTestStrings first;
             for (uint32_t i = 0; i < 20; ++i)
                 first.push_back(alphabet.substr(i, 1));
             return first;
         }()},
        {"a truncated record", 3, CtlImeTestCells(u"ab"), {u"a", u"b"}},
        {"a string cut at the block's end", 1, {'x', 0, 'y', 0}, {u"xy"}},
        {"a last odd byte", 2, odd, {u"a"}},
        {"no count", 0, cells, {}},
        {"no bytes", 3, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetReading(READING_ACROSS, c.count, NO_SELECTION, c.block);
        EXPECT_EQ(PaintedTexts(), c.texts);
    }
    // The record's byte count bounds the reading, whatever lies behind it.
    SetReading(READING_ACROSS, 3, NO_SELECTION, cells.data(), 4);
    // A cell is four bytes, so only the first one counts, though three strings are asked for and
    // the other two do lie behind it.
    EXPECT_EQ(PaintedTexts(), (CtlImeTestStrings{u"a"}));
    SetReading(READING_ACROSS, 3, NO_SELECTION, nullptr, 12);
    EXPECT_EQ(PaintedTexts(), CtlImeTestStrings{});
}

TEST_F(CtlImeReadingTest, AHorizontalReadingGoesLeftToRightInsideTheInset) {
    SetReading(READING_ACROSS, 2, 0, CtlImeTestTerminated({u"ab", u"c"}));
    const float width = Measure(u"ab", 20).x;
    ASSERT_GT(width, 0);
    // Inset, first string, gap: with a width of 20 the second string starts at 26. Both rectangles
    // run on to the right inset at 197. String 0 is selected here, yet no highlight is expected
    // across.
    const float second = 3 + width + 3;
    EXPECT_EQ(Paint(), (std::vector<ReadingSeen>{
                           {CTL_IME_READING_MSG_DRAW_TEXT, u"ab", 20, {3, 2, 197, 38}},
                           {CTL_IME_READING_MSG_DRAW_TEXT, u"c", 20, {second, 2, 197, 38}},
                       }));
}

TEST_F(CtlImeReadingTest, AVerticalReadingGoesTopDownWithTheSelectedStringHighlighted) {
    const float h = Measure(u"a", 16).y;
    ASSERT_GT(h, 0);
    // Each line lies h + 2 below the one before, starting from the inset top edge at 38: with h =
    // 10 the third spans 4 to 14.
    const FrameRect lines[3] = {
        {3, 38 - h, 197, 38}, {3, 38 - 2 * h - 2, 197, 38 - h - 2}, {3, 38 - 3 * h - 4, 197, 38 - 2 * h - 4}};
    const auto text = [&](const char16_t* s, uint32_t line) {
        return ReadingSeen{CTL_IME_READING_MSG_DRAW_TEXT, s, 16, lines[line]};
    };
    // Layer 4 over exactly the second line; the log must show it before that line's text.
    const ReadingSeen highlight = {FRAME_MSG_PAINT_PART, u"1", 4, lines[1]};
    struct Case {
        uint32_t selected;
        std::vector<ReadingSeen> seen;
    } cases[] = {
        {1, {text(u"a", 0), highlight, text(u"b", 1), text(u"c", 2)}},
        {NO_SELECTION, {text(u"a", 0), text(u"b", 1), text(u"c", 2)}},
        {3, {text(u"a", 0), text(u"b", 1), text(u"c", 2)}},  // past the strings
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        SetReading(READING_DOWN, 3, c.selected, CtlImeTestCells(u"abc"));
        EXPECT_EQ(Paint(), c.seen);
    }
}

TEST_F(CtlImeReadingTest, TheNaturalSizeFollowsEachNewReading) {
    const FrameRect room = {0, 0, 500, 500};
    const auto measure = [&](const char16_t* s, uint32_t flags) {
        return FrameMeasureText(m_id, s, uint32_t(std::u16string(s).size()), room, flags, FRAME_TEXT_STYLE_DEFAULT, 0,
                                nullptr);
    };
    const Vec2 ab = measure(u"ab", 20), c = measure(u"c", 20), a = measure(u"a", 16), wide = measure(u"www", 16);
    // The sizes below count heights in lines, which holds only if a string is one line high, and
    // the wide string must exceed the least width of one line for its own width to show.
    ASSERT_EQ(a.y, m_line);
    ASSERT_GT(wide.x, m_line);
    ASSERT_GT(ab.x, c.x);
    struct Case {
        const char* name;
        uint32_t horizontal;
        CtlImeTestStrings strings;
        Vec2 size;
    } cases[] = {
        {"across", READING_ACROSS, {u"ab", u"c"}, {ab.x + c.x + 3 + 6, std::max(m_line, ab.y) + 4}},
        // Fewer than four strings keep the room of four lines.
        {"two down", READING_DOWN, {u"a", u"www"}, {std::max(m_line, wide.x) + 6, 4 * m_line + 6 + 4}},
        {"five down", READING_DOWN, {u"a", u"a", u"a", u"a", u"a"}, {m_line + 6, 5 * m_line + 2 * 4 + 4}},
        {"none across", READING_ACROSS, {}, {6, m_line + 4}},
        {"none down", READING_DOWN, {}, {m_line + 6, 4 * m_line + 6 + 4}},
    };
    // The cases share one window, so each also checks that the size of the case before it is not
    // kept.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetReading(k.horizontal, uint32_t(k.strings.size()), NO_SELECTION, CtlImeTestTerminated(k.strings));
        EXPECT_EQ(FrameGetNativeSizeFit(m_id, {500, 500}), k.size);
    }
}

TEST_F(CtlImeReadingTest, AMissingRecordIsAssertedAndKeepsTheReading) {
    SetReading(READING_ACROSS, 1, NO_SELECTION, CtlImeTestCells(u"a"));
    // The reading is set first so that there is one to lose, and the catcher stands before the
    // null record is sent.
    CAssertCatcher asserts;
    FrameSendMsg(m_id, CTL_IME_READING_MSG_SET_READING, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("param"));
    EXPECT_EQ(PaintedTexts(), (CtlImeTestStrings{u"a"}));
}

}  // namespace
