// The world and presentation messages reach the context that presents
// them: the hint context shows the hint, the cinematic context prepares
// the cinematic; a camera definition, species or cinematic content lacks is
// reported.

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliMsgWorld.h"
#include "Game/Cinematic/Cli/CinCliContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Hint/HintContext.h"
#include "Game/Net/GcConn.h"
#include "Tests/LogCatcher.h"
#include "Tests/MsgTestDispatch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace CharClient {
namespace {

// A cinematic context that records what it is asked to prepare.
class CWorldMsgTestCinematics final : public CinematicClient::IContext {
public:
    CinematicClient::ICinemaScene* GetPlayingCinematic() override { return nullptr; }
    void SetEnabled(bool) override {}
    bool IsEnabled() override { return true; }
    void StopAll() override {}
    void StartPending() override {}
    void PlayFile(const char16_t*, uint32_t, float, uint32_t, bool, bool) override {}
    void PlayDef(const Content::ICinematicDef*, float, uint32_t, bool, bool) override {}
    // Each request becomes one text of id and flags, such as "7 4", so a test can compare order
    // and values in one go.
    void Preload(uint32_t contentId, uint32_t flags) override {
        preloads.push_back(std::to_string(contentId) + " " + std::to_string(flags));
    }
    void OnTestCommand(const char16_t*) override {}
    void Advance(float) override {}

    std::vector<std::string> preloads;
};

class CWorldMsgTestHintListener final : public HintClient::IHintContextNotify {
public:
    void OnHintShown(uint32_t hintIndex) override { shown.push_back(hintIndex); }
    std::vector<uint32_t> shown;
};

class ChCliMsgHandleWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char16_t* const namespaces[] = {u"Kx2.Common", u"Kx2.Common.Cinematic"};
        ContentPackSource source = ContentTestNamespacesSource(namespaces);
        // Each id exists in one kind only: 7 is a limited cinematic and 9 a plain one. That lets a
        // test ask for either id in the wrong kind and expect a refusal.
        ContentTestSetDocument(&source, u"Kx2.Common.Cinematic",
                               "<LimitedCinematicDef Name='Talk' DataId='7'/><CinematicDef Name='Tour' DataId='9'/>");
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        ChCliMsgRegisterTables();
        ASSERT_NE(CharClientContext(), nullptr);  // its handlers receive
        CinCliContextSet(&m_cinematics);
        // The hint context is built here and not with the fixture, so that it comes after the
        // content load, and its listener is attached before any message can reach it.
        m_hints.emplace();
        m_hints->AddNotify(&m_hintListener);
        HintContextSet(&*m_hints);
    }
    void TearDown() override {
        // The global pointer is cleared before the context it points to is destroyed, and the
        // listener leaves while that context still exists.
        HintContextSet(nullptr);
        m_hints->RemoveNotify(&m_hintListener);
        m_hints.reset();
        CinCliContextSet(nullptr);
    }
    template <class T>
    void Send(const T& msg) {
        // The message is encoded and then dispatched from its bytes, so the encoder, the decoder
        // and the handler all have to agree for a test to pass.
        std::vector<uint8_t> wire;
        ASSERT_TRUE(ChCliMsgToWire(msg, &wire)) << T::ID;
        EXPECT_TRUE(MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size())) << T::ID;
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CWorldMsgTestCinematics m_cinematics;
    CWorldMsgTestHintListener m_hintListener;
    std::optional<HintClient::CContext> m_hints;
};

TEST_F(ChCliMsgHandleWorldTest, TheServersHintIsShown) {
    Send(ChMsgShowHint{{12}});
    // 300 does not fit in one byte, so a hint index cut to eight bits on its way would show up as
    // 44.
    Send(ChMsgShowHint{{300}});
    EXPECT_EQ(m_hintListener.shown, (std::vector<uint32_t>{12, 300}));
}

TEST_F(ChCliMsgHandleWorldTest, TheCinematicIsPreparedWithItsFlags) {
    // Flags 4 select the limited set, where 7 is found; flags 0 select the plain set, where 9 is
    // found.
    Send(ChMsgCinematicPreload{{7, 4}});
    Send(ChMsgCinematicPreload{{9, 0}});
    EXPECT_EQ(m_cinematics.preloads, (std::vector<std::string>{"7 4", "9 0"}));
}

TEST_F(ChCliMsgHandleWorldTest, DefinitionsContentLacksAreReported) {
    CLogCatcher log;
    Send(ChMsgCameraDef{{77}});
    // Clearing needs no definition, so this message adds no line to the expected errors between
    // its two neighbours.
    Send(ChMsgCameraDefClear{{0}});
    Send(ChMsgPreloadSpecies{{12, 1}});
    // The ids of the successful test with their flags swapped: 9 is no limited cinematic and 7 no
    // plain one, so each lookup fails and names the set it searched.
    Send(ChMsgCinematicPreload{{9, 4}});
    Send(ChMsgCinematicPreload{{7, 0}});
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"Character message CameraDef(530) not applied: contentDef",
                                           u"Character message PreloadSpecies(160) not applied: speciesDef",
                                           u"Character message CinematicPreload(159) not applied: limitedCinematicDef",
                                           u"Character message CinematicPreload(159) not applied: cinematicDef"}));
    EXPECT_TRUE(m_cinematics.preloads.empty());
}

}  // namespace
}  // namespace CharClient
