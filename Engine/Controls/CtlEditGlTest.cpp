// Edits of the default look on EGL, through the capture-mode harness: one
// focused with its caret and selection, one showing its hint, a password,
// and then, focused by a press, one with an input-method composition and
// its clauses.

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlEditInt.h"
#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Engine/Controls/CtlTextBtnTestUtil.h"
#include "Engine/Input/InputIme.h"
#include "Tests/TestPicture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Sizes and places are in frame units with y growing upwards, so each place is an edit's bottom
// left corner. Places 100 apart leave 60 free units between edits 40 high.
constexpr Vec2 CTL_EDIT_GL_SIZE = {320, 40};
constexpr Vec2 CTL_EDIT_GL_FOCUSED = {100, 600};
constexpr Vec2 CTL_EDIT_GL_COMPOSING = {100, 500};
constexpr Vec2 CTL_EDIT_GL_HINT = {100, 400};
constexpr Vec2 CTL_EDIT_GL_PASSWORD = {100, 300};
// The default colours as 0xRRGGBB.
constexpr uint32_t CTL_EDIT_GL_FOCUSED_FACE = 0x555555;
constexpr uint32_t CTL_EDIT_GL_FACE = 0x464646;
constexpr uint32_t CTL_EDIT_GL_CARET = 0xF0F0F0;

// The words of a composition record: the header, the text and its
// terminator, the clauses, padded to whole words.
std::vector<uint32_t> CtlEditGlComposition(const std::u16string& text, uint32_t start, uint32_t end,
                                           const std::vector<CtlEditClause>& clauses) {
    // The text's byte count takes in its terminator: "kana kanji" has 10 units and so 22 bytes.
    const uint32_t textBytes = uint32_t(text.size() + 1) * 2;
    const uint32_t clauseBytes = uint32_t(clauses.size() * sizeof(CtlEditClause));
    // The last three words are the text's bytes, the clauses' bytes and their sum; they must agree
    // with what is copied behind the header.
    const uint32_t header[9] = {start, end, 0, 1, 0, uint32_t(clauses.size()), textBytes, clauseBytes,
                                textBytes + clauseBytes};
    // Three spare zero bytes make the division by 4 below round up. With 22 text bytes and no
    // clauses, 36 + 22 + 3 = 61 bytes give 15 words, which hold the 58 bytes of the record and two
    // zeros.
    std::vector<uint8_t> bytes(sizeof(header) + textBytes + clauseBytes + 3);
    std::memcpy(bytes.data(), header, sizeof(header));
    std::memcpy(bytes.data() + sizeof(header), text.c_str(), textBytes);
    std::memcpy(bytes.data() + sizeof(header) + textBytes, clauses.data(), clauseBytes);
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// Keeps the decoder as a member so that it lives through the whole replay, and offers helpers that
// build edits and turn text widths into sample points.
class CtlEditGlTest : public CCtlReplayTest {
protected:
    void ReleaseResources() override {
        // The decoder belongs to this fixture, so the text system must let go of it before the
        // fixture ends.
        TextSetDecoder(nullptr);
        CCtlReplayTest::ReleaseResources();
    }
    static uint32_t Edit(uint32_t screen, Vec2 at, uint32_t style, const char16_t* text) {
        const uint32_t id = FrameCreate(screen, style, 0, CtlEdit, nullptr);
        FrameSetPosAndSize(id, at, CTL_EDIT_GL_SIZE);
        CtlEditSetText(id, text);
        return id;
    }
    // Measures in a box far wider than the text, on a single line, so that the result is the
    // text's own width and not that of a wrapped or clipped one.
    static float Width(const char16_t* text) {
        return FrameMeasureText(1, text, uint32_t(std::char_traits<char16_t>::length(text)), {0, 0, 100000, 100000},
                                FRAME_TEXT_SINGLE_LINE, FRAME_TEXT_STYLE_DEFAULT, 0, nullptr)
            .x;
    }
    // A point of an edit at x, a little below its top edge: clear of the
    // glyphs, inside the background.
    static Vec2 Top(Vec2 at, float x) { return {at.x + x, at.y + CTL_EDIT_GL_SIZE.y - 3}; }

    CCtlTextTestDecoder m_decoder;
};

}  // namespace

TEST_F(CtlEditGlTest, EditsShowTheirStates) {
    // The press as a fraction of the 1024 by 768 screen: (150, 520), which is 50 units into the
    // composing edit and halfway up it.
    const float x = (CTL_EDIT_GL_COMPOSING.x + 50) / 1024;
    const float y = (CTL_EDIT_GL_COMPOSING.y + CTL_EDIT_GL_SIZE.y / 2) / 768;
    // The status names a language because OnComposition ignores a composition while the edit's
    // language is 0.
    const uint32_t status[3] = {0, 1, IME_LANG_JPN};
    // The first frame has no input and shows the starting states. In the second the press comes
    // first, so that the composing edit has the focus before the status and the composition
    // arrive.
    StartReplay(FrameReplayTestRecord({
        {},
        {FrameReplayTestMouse(EVENT_OS_MOUSE_DOWN, 0, x, y, 1), FrameReplayTestMouse(EVENT_OS_MOUSE_UP, 0, x, y, 0),
         {EVENT_IME_STATUS, {status, status + 3}},
         {EVENT_OS_IME_COMPOSITION, CtlEditGlComposition(u"kana kanji", 0, 10, {{0, 4, 1}, {4, 10, 2}})}},
    }));
    TextSetDecoder(&m_decoder);
    m_decoder.m_atOnce = true;
    m_decoder.m_prefix = u"Your name ";
    const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    const uint32_t focused = Edit(screen, CTL_EDIT_GL_FOCUSED, 0, u"Hello world");
    const uint32_t composing = Edit(screen, CTL_EDIT_GL_COMPOSING, CTL_EDIT_STYLE_ENABLE_IME, u"");
    const uint32_t hint = Edit(screen, CTL_EDIT_GL_HINT, 0, u"");
    FrameSendMsg(hint, CTL_EDIT_MSG_SET_HINT, const_cast<char16_t*>(TextGetCoded(3)), nullptr);
    Edit(screen, CTL_EDIT_GL_PASSWORD, CTL_EDIT_STYLE_PASSWORD, u"secret");
    // The focus must come before the selection: on gaining it an edit selects its whole text,
    // which would overwrite the range. Cursor 11 and anchor 6 then select "world" with the caret
    // at the end.
    FrameSetFocus(focused);
    CtlEditSetSelection(focused, 11, 6);
    RunReplay();
    EXPECT_TRUE(FrameHasFocus(composing));
    const std::string frames[2] = {Capture(0), Capture(1)};
    // The samples below read pixels from both pictures, so an empty one ends the test here.
    ASSERT_FALSE(frames[0].empty());
    ASSERT_FALSE(frames[1].empty());

    struct Case {
        const char* what;
        uint32_t frame;
        Vec2 at;
        uint32_t colour;
    };
    // The caret stands at the end of the text, so this width is also its x. A point 40 units
    // further on shows the bare face.
    const float end = Width(u"Hello world");
    const Case cases[] = {
        {"focused face", 0, Top(CTL_EDIT_GL_FOCUSED, end + 40), CTL_EDIT_GL_FOCUSED_FACE},
        {"caret", 0, Top(CTL_EDIT_GL_FOCUSED, end), CTL_EDIT_GL_CARET},
        {"hint face", 0, Top(CTL_EDIT_GL_HINT, 200), CTL_EDIT_GL_FACE},
        {"password face", 0, Top(CTL_EDIT_GL_PASSWORD, 200), CTL_EDIT_GL_FACE},
        {"composing face, unfocused", 0, Top(CTL_EDIT_GL_COMPOSING, 200), CTL_EDIT_GL_FACE},
        {"focus moved away", 1, Top(CTL_EDIT_GL_FOCUSED, end + 40), CTL_EDIT_GL_FACE},
        {"composing face", 1, Top(CTL_EDIT_GL_COMPOSING, 300), CTL_EDIT_GL_FOCUSED_FACE},
    };
    // The two face colours differ by 0x55 - 0x46 = 15 in each channel, so a tolerance of 12 still
    // tells a focused edit from an unfocused one.
    for (const Case& c : cases) {
        const uint32_t colour = CtlReplayTestColourAt(frames[c.frame], c.at);
        EXPECT_TRUE(CtlReplayTestNear(colour, c.colour, 12)) << c.what << ": " << std::hex << colour;
    }
    // The selected word is lighter than the face beside it.
    const uint32_t selected = CtlReplayTestColourAt(frames[0], Top(CTL_EDIT_GL_FOCUSED, Width(u"Hello wo")));
    // The point lies at the end of "Hello wo", index 8, inside the selected range 6 to 11.
    // Comparing red is enough, as the face is grey.
    EXPECT_GT(selected >> 16, CTL_EDIT_GL_FOCUSED_FACE >> 16);
    // The converted clause's box is green at the line's foot.
    const float line = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
    // The text of an input-method edit starts to the right of a language indicator, taken here as
    // one and a half lines wide.
    const float indicator = 1.5f * line;
    // The second clause covers indices 4 to 10; the point is 4 units past "kana ", at the bottom
    // of a line centred in the edit's height.
    const Vec2 clause = {CTL_EDIT_GL_COMPOSING.x + indicator + Width(u"kana ") + 4,
                         CTL_EDIT_GL_COMPOSING.y + (CTL_EDIT_GL_SIZE.y - line) / 2};
    const uint32_t clauseColour = CtlReplayTestColourAt(frames[1], clause);
    EXPECT_GT((clauseColour >> 8) & 0xFF, clauseColour >> 16) << std::hex << clauseColour;
    for (const uint32_t frame : {0u, 1u})
        EXPECT_TRUE(TestComparePicture(Picture(frame ? "CtlEditComposing" : "CtlEditStates"),
                                       FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, frames[frame], 2, 4));
}
