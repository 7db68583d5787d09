// The own meters on EGL with the demonstration content's art and material
// packs: the health orb, the endurance bar and the warrior's bar of a
// controlled warrior in each meter state (full health and endurance; half
// health, no endurance; low health, full endurance). The orb fills up to
// its health from the bottom, the bar up to its endurance from the left;
// the warrior's first stage is half filled.

#include "Apps/AssetContent/ContentDemo.h"
#include "Apps/MatPack/MatPack.h"
#include "Apps/ToolFiles.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/Cli/ChCliProfessionTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfession.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBars.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfEndurance.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfHealth.h"
#include "Services/SerialLoader/SerialLoader.h"
#include "Tests/TestPicture.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The frames the picture waits: the first draws ask for the art, the
// last shows it.
constexpr uint32_t AS_METERS_GL_FRAMES = 6;

// What the device's present does for the files between the client's
// frames.
void AsMetersGlCheckPending() {
    SerialLoaderPumpNotifications(0);
    GrDevActive()->m_fileQueue->Poll();
    GrMaterialAdvanceFileLoads();
    GrTextureCheckPending();
}

bool AsMetersGlReadPack(const std::string& path, std::string* text) {
    std::string error;
    return ToolReadText(path.c_str(), text, &error);
}

class AsMetersGlTest : public CCtlReplayGameTest {
protected:
    void SetUp() override {
        CCtlReplayGameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_files.Open());
        m_opened = true;
        GrMatTestUseArchiveAssets();
        std::vector<ContentDemoFile> files;
        ASSERT_TRUE(ContentDemoArtFiles(ContentDemoSourceDir(), ContentDemoSources{}, &files));
        for (const ContentDemoFile& file : files)
            m_files.Store(file.baseId, file.bytes);
        const std::string packs = std::string(ContentDemoSourceDir()) + "/" + ContentDemoSources{}.materials + "/";
        for (const Ui::MaterialShaderDesc& shader : Ui::MATERIAL_SHADER_TABLE) {
            std::vector<uint8_t> bytes;
            std::string error;
            ASSERT_TRUE(MatPackBuild(ContentDemoMaterialText(shader), packs, AsMetersGlReadPack, &bytes, &error))
                << error;
            m_files.Store(shader.fileId, bytes);
        }
    }
    // The meters and the character go while the replay's context is
    // current.
    void ReleaseResources() override {
        for (const uint32_t meter : std::exchange(m_meters, {}))
            FrameDestroy(meter);
        if (m_character) {
            CharClient::CContext* context = CharClientContext();
            context->SetControlledCharacter(nullptr);
            context->SetControlledPlayer(nullptr);
            context->RemoveCharacter(std::exchange(m_character, nullptr));
            context->DestroyPlayer(std::exchange(m_player, nullptr));
        }
        m_content.reset();
        CCtlReplayGameTest::ReleaseResources();
        if (m_opened) {
            AssetClearBackend();
            m_files.Close();
            m_opened = false;
        }
    }
    // A controlled warrior at level 12 with the health and endurance, its
    // first adrenaline stage half full.
    void Control(float health, uint32_t endurance) {
        m_content.emplace();
        ASSERT_TRUE(m_content->Loaded());
        CharClient::CContext* context = CharClientContext();
        const uint8_t guid[16] = {7};
        m_player = context->CreatePlayer(3, u"Alda", guid);
        m_character = context->CreateCharacter(&m_agent);
        context->SetControlledPlayer(m_player);
        CharClient::CCoreStats* stats = m_character->CreateCoreStats();
        stats->SetProfession(AGENT_STATUS_PROFESSION_WARRIOR);
        stats->SetEffectiveLevel(12);
        m_character->NotifyCoreStatsCreated();
        auto* warrior = new CharClient::CProfessionWarrior(m_character);
        warrior->SetValues(300, 50);
        m_character->AdoptProfession(warrior);
        m_character->CreateHealth(health, 1000, 0, CharClient::CHAR_LIFE_ALIVE);
        m_character->CreateEndurance(endurance, 100, 100);
        m_character->Finalize();
        context->SetControlledCharacter(m_character);
    }
    std::string Draw() {
        FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
        const uint32_t orb = FrameCreate(m_screen, 0, 1, AgentStatusSelfHealthProc, nullptr);
        FrameSetPosAndSize(orb, {100, 300}, {202, 202});
        const uint32_t bar = FrameCreate(m_screen, 0, 2, AgentStatusSelfEnduranceProc, nullptr);
        FrameSetPosAndSize(bar, {400, 400}, {454, 40});
        const uint32_t profession = FrameCreate(m_screen, 0, 3, AgentStatusProfessionProc, nullptr);
        FrameSetPosAndSize(profession, {400, 200}, {512, 128});
        FrameSendMsg(profession, AGENT_STATUS_PROFESSION_MSG_SET_AGENT, &m_agent, nullptr);
        m_meters = {orb, bar, profession};
        for (int i = 0; i < 30; ++i)
            FrameSystemAdvance(0.05f, 0.05f, 0.05f);
        // The first frames ask for the art; it is in when ten checks in a
        // row find nothing pending, within ten seconds of checks.
        RunReplay(2);
        unsigned quiet = 0;
        for (int check = 0; check < 1000 && quiet < 10; ++check) {
            AsMetersGlCheckPending();
            const bool pending = GrTextureGetPendingCount() || GrMaterialFileGetPendingCount();
            quiet = pending ? 0 : quiet + 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(pending ? 10 : 1));
        }
        EXPECT_GE(quiet, 10u) << "the art did not all load";
        RunReplay();
        return Capture(AS_METERS_GL_FRAMES - 1);
    }

    void Check(const char* name, float health, uint32_t endurance) {
        StartGame(std::vector<FrameReplayTestStep>(AS_METERS_GL_FRAMES));
        Control(health, endurance);
        const std::string picture = Draw();
        ASSERT_FALSE(picture.empty());
        EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/AgentStatus/Pictures/" + name +
                                           ".ppm",
                                       FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    }

    CGrTexFileTestArchive m_files;
    bool m_opened = false;
    ChCliTest::CChCliTestAgent m_agent{5, CharClient::CHAR_KIND_PLAYER + 3};
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    std::optional<ChCliTest::CChCliProfessionTestContent> m_content;
    std::vector<uint32_t> m_meters;
};

}  // namespace

TEST_F(AsMetersGlTest, FullHealthAndEndurance) {
    Check("AsMetersFull", 1000, 100);
}

TEST_F(AsMetersGlTest, HalfHealthNoEndurance) {
    Check("AsMetersHalf", 500, 0);
}

TEST_F(AsMetersGlTest, LowHealthFullEndurance) {
    Check("AsMetersLow", 200, 100);
}
