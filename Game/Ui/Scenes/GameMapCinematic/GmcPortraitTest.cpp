// The map-cinematic portrait on the recording device: the portrait
// manager's 256 x 256 portrait of the speaker's character, asked for once
// and painted masked; nothing for an agent without a character; the
// portrait given back with the frame.

#include "Game/Ui/Scenes/GameMapCinematic/GmcPortrait.h"

#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kGmcSpeaker = 41;

class GmcPortraitTest : public CCtlSkinTestBase {
protected:
    // The portrait manager starts only on a base fixture that came up; a skipped or failed base
    // leaves it unstarted.
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        UiPortraitManager()->Startup();
    }
    // Undoes SetUp in reverse order. GoogleTest runs this after a skipped SetUp too, so Shutdown
    // is also reached without a Startup.
    void TearDown() override {
        UiPortraitManager()->Shutdown();
        CCtlSkinTestBase::TearDown();
    }
    // Creates a portrait frame at its native size in the parent's corner; each call uses a fresh
    // child code, so one test can hold several frames.
    uint32_t Make(uint32_t agentId) {
        Ui::GmcPortraitCreateParams params{agentId};
        const uint32_t portrait = FrameCreate(m_parent, 0, m_nextCode++, GmcPortraitProc, &params);
        FrameSetPosAndSize(portrait, {0, 0}, {GMC_PORTRAIT_SIZE, GMC_PORTRAIT_SIZE});
        return portrait;
    }
    static Ui::CGmcPortrait* Object(uint32_t portrait) {
        return CtlDialogTestInstance<Ui::CGmcPortrait>(portrait, GmcPortraitProc);
    }

    uint32_t m_nextCode = 21;
};

}  // namespace

TEST_F(GmcPortraitTest, TheSpeakersPortraitIsAskedForOnceAndPaintedMasked) {
    // The character must exist before the paint, since the frame looks it up by this id only then.
    ChCliTest::CChCliTestControlled speaker(nullptr, kGmcSpeaker);
    const uint32_t frame = Make(kGmcSpeaker);
    EXPECT_EQ(Object(frame)->GetPortrait(), nullptr) << "none until the first paint";
    Paint();
    const Ui::Portraits::PortraitCacheData* portrait = Object(frame)->GetPortrait();
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait->width, 256u);
    EXPECT_EQ(portrait->height, 256u);
    EXPECT_EQ(portrait->GetRefCount(), 2u) << "the manager's and the frame's";
    EXPECT_EQ(Drawn(frame, 0), 1u);
    Paint();
    EXPECT_EQ(Object(frame)->GetPortrait(), portrait) << "kept";
    EXPECT_EQ(portrait->GetRefCount(), 2u) << "not asked for again";

    // A second frame for the same agent adds one reference to the shared portrait: 2 becomes 3,
    // and destroying the frame brings it back to 2.
    const uint32_t other = Make(kGmcSpeaker);
    Paint();
    EXPECT_EQ(Object(other)->GetPortrait(), portrait) << "the same cached portrait";
    EXPECT_EQ(portrait->GetRefCount(), 3u);
    FrameDestroy(other);
    EXPECT_EQ(portrait->GetRefCount(), 2u) << "given back with the frame";
}

TEST_F(GmcPortraitTest, AnAgentWithoutACharacterPaintsNothing) {
    // Id 42 is nonzero, so the paint gets as far as the character lookup and stops there, before
    // any portrait is requested.
    const uint32_t frame = Make(kGmcSpeaker + 1);
    Paint();
    EXPECT_EQ(Object(frame)->GetPortrait(), nullptr);
    EXPECT_EQ(Drawn(frame, 0), 0u);
}
