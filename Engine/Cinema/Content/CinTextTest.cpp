/*
 * Checks the text content from two sides: the free functions that choose wording, wrap width, line
 * offsets and pixel positions are run over tables of cases, and the content itself runs inside a
 * loaded scene. A recording host stands in for the program around the scene: a test sets what it
 * answers, then reads back which calls reached it. The fixture builds a scene in a record heap,
 * turns it into file bytes and loads those with that host, so a text passes through resource
 * lookup, host or scene text, layout and voice. Host records add up over a test, so each expected
 * count includes the earlier steps.
 */
#include "Engine/Cinema/Content/CinText.h"

#include "Engine/Audio/AudioEmitter.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/CinTestUtil.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Gr/GrTextureTestUtil.h"

#include "Services/Packfile/PackFile.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace Cinema;
using NPackFile::CRecordHeap;

namespace {

constexpr Token64 TEXT_RESOLVED = 7;   // no index: the host resolves it
constexpr Token64 TEXT_INDEXED = 8;    // index 42
constexpr Token64 TEXT_UNTRANSLATED = 9;  // no language-0 entry
constexpr uint32_t TEXT_INDEX = 42;
constexpr Token64 TEXT_SEQUENCE = 0x100;
constexpr Token64 TEXT_GROUP = 0x300;

// The host's side of the texts and voices, recorded.
class CCinTextTestHost final : public INotify {
public:
    // Leaves the caller's pointer untouched when there is no answer, which is how a test plays a
    // host that resolves nothing. The pointer handed out belongs to the string member and holds
    // only until that string changes.
    void ResolveText(Token64 token, const char16_t** text) override {
        resolvedTokens.push_back(token);
        if (!resolved.empty())
            *text = resolved.c_str();
    }
    // Only records the request and delivers nothing, so a pending text stays pending until the
    // test stores the scene text itself.
    void RequestText(uint32_t index, Token64 actor, uint32_t second) override {
        requests.push_back({index, actor, second});
    }
    // Records the index even when no name is set, so a test can tell "not asked" from "asked, but
    // no voice line". The caller must pass room for at least two parameters.
    void GetVoice(uint32_t index, Token64, const char16_t** name, uint32_t* params) override {
        voiceIndices.push_back(index);
        if (!voiceName.empty())
            *name = voiceName.c_str();
        params[0] = 1;
        params[1] = 2;
    }

    struct CRequest {
        uint32_t index;
        Token64 actor;
        uint32_t second;
    };
    std::u16string resolved;
    std::u16string voiceName;
    std::vector<Token64> resolvedTokens;
    std::vector<CRequest> requests;
    std::vector<uint32_t> voiceIndices;
};

// Three text resources: 7 without an index, 8 with index 42, both with two
// language-0 entries (the last one is the default) around a language-2
// one; 9 with a language-2 entry only.
void CinTextTestTexts(CRecordHeap& heap, ResourceDataV33& resources) {
    // The index of entries 0 and 2 is never set here; the cases for a resource without an index
    // rely on that.
    TextResourceDataV33* text = CinTestNewArray(heap, resources.textResource, 3);
    const Token64 names[] = {TEXT_RESOLVED, TEXT_INDEXED, TEXT_UNTRANSLATED};
    for (unsigned i = 0; i < 3; ++i)
        text[i].name = names[i];
    text[1].index = TEXT_INDEX;
    for (unsigned i = 0; i < 2; ++i) {
        TextEntryDataV33* entry = CinTestNewArray(heap, text[i].textEntry, 3);
        // Entries 0 and 2 keep the language they are created with and differ in wording, so code
        // that took the first match instead of the last would give "First words" and fail.
        entry[0].text.Set(heap.StrDup(u"First words"));
        entry[1].text.Set(heap.StrDup(u"Andere Worte"));
        entry[1].language = 2;
        entry[2].text.Set(heap.StrDup(u"Scene words"));
    }
    TextEntryDataV33* entry = CinTestNewArray(heap, text[2].textEntry, 1);
    entry->text.Set(heap.StrDup(u"Nur deutsch"));
    entry->language = 2;
}

// Calls the chooser directly with no scene behind it, so each source of wording can be switched on
// or off by itself.
TEST(CinTextWording, ComesFromTheHostTheSceneOrTheDefaultText) {
    CRecordHeap heap;
    auto* resources = CinTestNew<ResourceDataV33>(heap);
    CinTextTestTexts(heap, *resources);
    const TextResourceDataV33* texts = resources->textResource.Data();
    // The resource number picks from the array built above: 0 has no index, 1 has index 42, 2 has
    // no default text. Found and pending are separate results: the last case is neither, so there
    // is nothing to wait for, while the requested index is not found but pending.
    struct Case {
        const char* what;
        unsigned resource;
        bool standalone;
        const char16_t* sceneText;
        const char16_t* resolved;
        const char16_t* wording;  // null: none found
        bool pending;
        size_t requests;
    };
    const Case cases[] = {
        {"stand-alone ignores the index and the scene text", 1, true, u"Sent", nullptr, u"Scene words", false, 0},
        {"stand-alone asks no host to resolve", 0, true, nullptr, u"Resolved", u"Scene words", false, 0},
        {"an index not sent yet is requested", 1, false, nullptr, nullptr, nullptr, true, 1},
        {"an index sent is the scene's text", 1, false, u"Sent", nullptr, u"Sent", false, 0},
        {"no index: the host resolves it", 0, false, nullptr, u"Resolved", u"Resolved", false, 0},
        {"no index, nothing resolved: the default", 0, false, nullptr, nullptr, u"Scene words", false, 0},
        {"no language-0 entry and nothing resolved", 2, false, nullptr, nullptr, nullptr, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host for each case, so requests recorded by one case cannot count in the next.
        CCinTextTestHost host;
        if (c.resolved)
            host.resolved = c.resolved;
        const TextResourceDataV33& resource = texts[c.resource];
        // The actor 0x77 is an arbitrary marker that must come back unchanged in the request.
        const CinTextWording wording =
            CinTextChooseWording(resource, resource.name, c.standalone, c.sceneText, &host, 0x77);
        EXPECT_EQ(wording.found, c.wording != nullptr);
        if (c.wording) {
            EXPECT_EQ(wording.text, c.wording);
        }
        EXPECT_EQ(wording.pending, c.pending);
        // Has to be an ASSERT: the checks below read the first request, which would be out of
        // bounds if none was recorded.
        ASSERT_EQ(host.requests.size(), c.requests);
        if (c.requests) {
            EXPECT_EQ(host.requests[0].index, TEXT_INDEX);
            EXPECT_EQ(host.requests[0].actor, 0x77u);
            // The request carries the text index twice, as its first and its last argument.
            EXPECT_EQ(host.requests[0].second, TEXT_INDEX);
        }
    }
}

// Pure arithmetic, tested without a font or a device.
TEST(CinTextLayout, WrapWidthGapAndTotalHeight) {
    struct Case {
        float screenWidth, pictureFraction, value1, wrap;
    };
    // The floor applies to the picture before the fraction does: 1000 * 0.5 gives 500, raised to
    // 800, times 0.9 is 720. The result itself may therefore be far below 800, as in 1000 * 0.5 =
    // 500 and 1000 * 0.1 = 100.
    const Case wraps[] = {
        {1680, 1.0f, 0.0f, 1512},  // 0.9 of the width
        {1000, 0.5f, 0.0f, 720},   // the picture is below the 800 floor
        {600, 1.0f, 0.0f, 720},
        {1000, 1.0f, 0.5f, 500},   // value1 is the fraction
        {1000, 1.0f, 0.05f, 100},  // at least 0.1
        {2000, 0.75f, 1.0f, 1500},
        {1000, 1.0f, std::numeric_limits<float>::quiet_NaN(), 900},  // not a number: the default
        {1000, 1.0f, std::numeric_limits<float>::infinity(), 900},
    };
    for (const Case& c : wraps) {
        EXPECT_FLOAT_EQ(CinTextWrapWidth(c.screenWidth, c.pictureFraction, c.value1), c.wrap)
            << c.screenWidth << " " << c.pictureFraction << " " << c.value1;
    }
    // At scale 1 or more the gap is a fifth of the font height, 20 / 5 = 4; scale 0.5 halves it to
    // 2.
    EXPECT_FLOAT_EQ(CinTextLineGap(1.5f, 20.0f), 4.0f);  // the scale counts up to 1
    EXPECT_FLOAT_EQ(CinTextLineGap(0.5f, 20.0f), 2.0f);
    // Gaps lie only between lines: 3 * 20 + 2 * 4 = 68. One line has no gap, and zero lines must
    // give 0 rather than a negative gap.
    EXPECT_FLOAT_EQ(CinTextTotalHeight(4.0f, 20.0f, 3), 68.0f);
    EXPECT_FLOAT_EQ(CinTextTotalHeight(4.0f, 20.0f, 1), 20.0f);
    EXPECT_FLOAT_EQ(CinTextTotalHeight(4.0f, 20.0f, 0), 0.0f);
}

// In both cases the first offset is minus the font height and later ones go further negative, so
// down the screen means a smaller value.
TEST(CinTextLayout, LinesStepDownByTheFontHeight) {
    CinTextPlacement placement;
    placement.fontHeight = 20.0f;
    // The step is 52 here, from -20 to -72 to -124.
    EXPECT_EQ(CinTextLineOffsets({1000, 800, 1.0f, 0, 0}, placement, 3), (std::vector<float>{-20, -72, -124}));
    placement.scaleY = 2.0f;
    // Twice the vertical scale at half the interface scale gives a step of 36, while the first
    // line stays at -20.
    EXPECT_EQ(CinTextLineOffsets({1000, 800, 0.5f, 0, 0}, placement, 2), (std::vector<float>{-20, -56}));
}

// The expected points have y growing upwards: the same line placed at the top has a larger y than
// when centred, 409.5 against 389.5.
TEST(CinTextDraw, LinePositionsForEachAlignmentAndPlacement) {
    struct Case {
        const char* what;
        CinTextScreen screen;
        uint32_t alignment, verticalMode, verticalAlignment;
        float positionX, positionY, scaleX;
        Vec2 expected;
    };
    // Even bars of a tenth of the height each; cases that need other bars or another interface
    // scale spell out their own screen.
    const CinTextScreen bars = {1000, 800, 1.0f, 0.1f, 0.1f};
    // Horizontally a line starts from the middle of the screen, 500, less half a pixel. Left gives
    // 499.5, centre takes off the half width 50 for 449.5, right takes off the full 100 for 399.5.
    // A position of 0.5 moves by half of the half width, 500 + 250 - 0.5 = 749.5, and a horizontal
    // scale of 2 doubles the half width, 500 - 100 - 0.5 = 399.5. With a width of 1001 the middle
    // 500.5 becomes 501 before the half pixel goes off, giving 500.5.
    const Case cases[] = {
        {"left, screen, top", bars, 0, 2, 2, 0, 0, 1, {499.5f, 409.5f}},
        {"centre, screen, centre", bars, 1, 2, 1, 0, 0, 1, {449.5f, 389.5f}},
        {"right, bar, bottom", bars, 2, 1, 0, 0, 0, 1, {399.5f, 9.5f}},
        {"left, picture, bottom, moved", bars, 0, 0, 0, 0.5f, -0.5f, 1, {749.5f, 209.5f}},
        {"picture with uneven bars, top", {1000, 800, 1.0f, 0.2f, 0.1f}, 0, 0, 2, 0, 0, 1, {499.5f, 345.5f}},
        {"centre, scaled twice as wide", bars, 1, 2, 1, 0, 0, 2, {399.5f, 389.5f}},
        {"half interface scale", {1000, 800, 0.5f, 0.1f, 0.1f}, 1, 2, 1, 1.0f, 0, 1, {724.5f, 389.5f}},
        {"rounded to whole pixels", {1001, 800, 1.0f, 0.1f, 0.1f}, 0, 2, 2, 0, 0, 1, {500.5f, 409.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CinTextPlacement placement;
        placement.alignment = c.alignment;
        placement.verticalMode = c.verticalMode;
        placement.verticalAlignment = c.verticalAlignment;
        placement.positionX = c.positionX;
        placement.positionY = c.positionY;
        placement.scaleX = c.scaleX;
        placement.fontHeight = 20.0f;
        placement.totalHeight = 20.0f;
        const Vec2 at = CinTextLinePosition(c.screen, placement, {50.0f, 10.0f}, -20.0f);
        EXPECT_FLOAT_EQ(at.x, c.expected.x);
        EXPECT_FLOAT_EQ(at.y, c.expected.y);
    }
}

// A scene of one sequence holding one text content, loaded from its file
// bytes, with the test's host, over the recording device (the lines are
// glyph models).
class CinTextContent : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        // A fatal failure or a skip in the base only leaves the base's own function, so it has to
        // be checked here before anything is built on the device.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto* scene = CinTestNew<SceneDataV33>(m_heap);
        scene->startingSequence = TEXT_SEQUENCE;
        SequenceDataV33* sequence = CinTestNewArray(m_heap, scene->sequence, 1);
        sequence->name = TEXT_SEQUENCE;
        sequence->length = 10.0f;
        TrackGroupDataV33* group = CinTestNewArray(m_heap, sequence->trackGroup, 1);
        group->name = TEXT_GROUP;
        group->type = CONTENT_TEXT;
        TrackDataV33* track = CinTestNewArray(m_heap, group->track, 1);
        track->type = TRACK_TEXT_LINES;
        TriggerKeyDataV33 key{};
        // The key lies after time 0, where the scene starts, so loading alone shows no text and
        // the tests decide when one is set.
        key.time = 1.0f;
        key.token1 = TEXT_RESOLVED;
        CinTestSetArray<TriggerKeyDataV33>(m_heap, track->triggerKey, {key});
        CinTextTestTexts(m_heap, scene->resources);
        m_bytes = CinTestSceneFile(scene);

        m_scene->AddRef();
        m_scene->AddRef();  // the host hears while someone besides the context's list holds the scene
        m_scene->LoadFromData(m_bytes.data(), uint32_t(m_bytes.size()), &m_host);
        m_sequence = m_scene->FindSequence(TEXT_SEQUENCE);
        ASSERT_NE(m_sequence, nullptr);
        // The cast gives null both for a missing content and for one of another type, so the
        // ASSERT below covers the two.
        m_text = dynamic_cast<CText*>(m_sequence->FindContent(TEXT_GROUP));
        ASSERT_NE(m_text, nullptr);
    }
    void TearDown() override {
        // The teardown comes while the fixture still holds its references; the two releases then
        // answer the two AddRef calls of SetUp.
        m_scene->Teardown();
        m_scene->Release();
        m_scene->Release();
        FontMgrGetContext()->Shutdown();  // the fonts it keeps hold the glyph cache
        CGrTextureDeviceTest::TearDown();
    }
    static CinTextParams Params(Token64 text) {
        CinTextParams params;
        params.textToken = text;
        return params;
    }

    // The heap, the file bytes and the host are members, so they stay alive until after TearDown
    // has let go of the scene that was given them.
    CRecordHeap m_heap;
    std::vector<uint8_t> m_bytes;
    CCinTextTestHost m_host;
    CScene* m_scene = new CScene();
    CSequence* m_sequence = nullptr;
    CText* m_text = nullptr;
};

// Follows an indexed text through three attempts: SetText and the first Draw find nothing, the
// second Draw finds the delivered text.
TEST_F(CinTextContent, AnIndexNotSentIsRequestedOnceAndDrawnWhenDelivered) {
    m_text->SetText(Params(TEXT_INDEXED));
    EXPECT_TRUE(m_text->IsPending());
    ASSERT_EQ(m_host.requests.size(), 1u);
    EXPECT_EQ(m_host.requests[0].index, TEXT_INDEX);
    EXPECT_TRUE(m_text->GetWording().empty());
    EXPECT_TRUE(m_host.voiceIndices.empty());  // no voice for a text not there yet

    m_text->Draw(CIN_PASS_INTERFACE);  // retried, still missing
    EXPECT_TRUE(m_text->IsPending());
    // Each attempt that still finds no text asks the host again, so the count goes from 1 to 2.
    EXPECT_EQ(m_host.requests.size(), 2u);

    m_scene->SetSceneText(TEXT_INDEX, u"Delivered words");
    m_text->Draw(CIN_PASS_INTERFACE);
    EXPECT_FALSE(m_text->IsPending());
    EXPECT_EQ(m_text->GetWording(), u"Delivered words");
    // The successful attempt makes no further request, and the voice is asked for exactly once
    // over all three attempts.
    EXPECT_EQ(m_host.requests.size(), 2u);
    EXPECT_EQ(m_host.voiceIndices, std::vector<uint32_t>{TEXT_INDEX});
}

// Without an index the answer comes back within the call, so the text is laid out at once and is
// never pending.
TEST_F(CinTextContent, ResolvedByTheHostWithoutAnIndex) {
    m_host.resolved = u"Hello, Traveller";
    m_text->SetText(Params(TEXT_RESOLVED));
    EXPECT_EQ(m_host.resolvedTokens, std::vector<Token64>{TEXT_RESOLVED});
    EXPECT_EQ(m_text->GetWording(), u"Hello, Traveller");
    EXPECT_FALSE(m_text->IsPending());
    // Laid out in the font the manager gives: one line with its model.
    ASSERT_EQ(m_text->GetLines().size(), 1u);
    EXPECT_EQ(m_text->GetLines()[0].text, u"Hello, Traveller");
    EXPECT_NE(m_text->GetLines()[0].model, nullptr);
    EXPECT_GT(m_text->GetLines()[0].extent.x, 0.0f);
    // The extent holds half sizes, hence half the font height; a single line has no gap, so the
    // total height equals the font height.
    EXPECT_FLOAT_EQ(m_text->GetLines()[0].extent.y, m_text->GetFontHeight() / 2.0f);
    EXPECT_FLOAT_EQ(m_text->GetTotalHeight(), m_text->GetFontHeight());
    m_text->OnStop();
    EXPECT_TRUE(m_text->GetLines().empty());
}

// Refresh only sets a flag; the host is asked again by the Draw that follows, not by Refresh
// itself.
TEST_F(CinTextContent, ARefreshLaysOutTheKeyInEffectAtTheNextDraw) {
    m_host.resolved = u"Again";
    m_text->Draw(CIN_PASS_INTERFACE);
    EXPECT_TRUE(m_host.resolvedTokens.empty());  // nothing stale, nothing asked
    m_text->Refresh();
    m_text->Draw(CIN_PASS_INTERFACE);  // at time 0 the first key is in effect
    EXPECT_EQ(m_host.resolvedTokens, std::vector<Token64>{TEXT_RESOLVED});
    EXPECT_EQ(m_text->GetWording(), u"Again");
    m_text->Draw(CIN_PASS_INTERFACE);
    EXPECT_EQ(m_host.resolvedTokens.size(), 1u);  // the flag is cleared
}

// The token matches none of the three resources, so neither the resolver nor the voice lookup of
// the host may be reached.
TEST_F(CinTextContent, AMissingResourceShowsNothing) {
    m_text->SetText(Params(0x999));
    EXPECT_TRUE(m_text->GetWording().empty());
    EXPECT_TRUE(m_host.resolvedTokens.empty());
    EXPECT_TRUE(m_host.voiceIndices.empty());
}

// The voice is handled by each SetText in turn: replaced when the host names one, dropped when the
// sequence is paused part way, kept when no name comes.
TEST_F(CinTextContent, TheVoiceIsCreatedUnlessPausedPartWay) {
    m_host.voiceName = u"Audio/Voice/Line42.amsp";
    m_host.resolved = u"Spoken";
    m_text->SetText(Params(TEXT_RESOLVED));
    // Only tested for null: a later SetText releases this voice, after which the pointer must not
    // be used.
    Audio::IScript* first = m_text->GetVoice();
    ASSERT_NE(first, nullptr);

    m_sequence->Play(2.0f);
    m_sequence->Pause();
    ASSERT_TRUE(m_sequence->IsPaused());
    m_text->SetText(Params(TEXT_RESOLVED));
    EXPECT_EQ(m_text->GetVoice(), nullptr);  // the old voice is released, no new one

    m_sequence->Resume();
    m_text->SetText(Params(TEXT_RESOLVED));
    EXPECT_NE(m_text->GetVoice(), nullptr);

    // With the name empty the host leaves the name pointer alone. The same pointer afterwards
    // shows that the old voice was neither released nor replaced.
    m_host.voiceName.clear();  // no voice line: the last one plays on
    Audio::IScript* playing = m_text->GetVoice();
    m_text->SetText(Params(TEXT_RESOLVED));
    EXPECT_EQ(m_text->GetVoice(), playing);
}

}  // namespace
