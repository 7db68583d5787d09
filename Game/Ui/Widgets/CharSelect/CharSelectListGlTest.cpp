// The character select list on EGL, through the capture-mode harness: two
// characters (the first selected, its selection frame wiped in) and three
// empty slots in a row of five. The entries' art is not in the test's
// game data, so map pictures and frames show the missing-art colour where
// they lie; the level texts and the profession icons are drawn over them.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Game/Net/GcTransInt.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectList.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectListTestUtil.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectModelTestUtil.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectTestUtil.h"
#include "Services/Asset/Asset.h"
#include "Services/JobManager/JobManager.h"
#include "Tests/ModelTestFiles.h"
#include "Tests/TestJobManager.h"
#include "Tests/TestPicture.h"
#include "Tests/TestWait.h"

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The models' materials and textures name files no store holds.
bool CharSelectListGlTestNoAsset(const char16_t*, uint32_t*) {
    return false;
}
void CharSelectListGlTestNoLoad(const char16_t*, uint32_t, void*, ILoadNotify*, ILoadHandle** handle) {
    if (handle)
        *handle = nullptr;
}

class CCharSelectListGlTestScene final : public Ui::ICharSelectListNotify {
public:
    void OnCharacterSelected(const GcCharacter*) override {}
    void OnCharacterActivated(bool) override {}
};

class CharSelectListGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_list)
            FrameDestroy(m_list);
        if (m_composites) {
            CompositeShutdown();
            GrTextureDiscardPendingOps();
            JmShutdown();
            GrModelFlushFrees();
            for (NModel::CModelFile* file : m_files)
                file->Release();
            NModel::ModelFileGetManager()->Shutdown();
            AssetClearBackend();
        }
        m_content.reset();
        GcAccountReset();
        CCtlReplayGameTest::ReleaseResources();
    }
    // The account's characters: a thief of level 40 on map 15 and a warrior
    // of level 80 on map 16.
    static void SetAccount() {
        GcAccountReset();
        CharSelectSummaryFields warrior = CharSelectTestFields();
        warrior.m_profession = 2;
        warrior.m_level = 80;
        warrior.m_mapId = 16;
        const GcCharacter records[] = {CharSelectTestRecord(u"Ada", CharSelectTestFields()),
                                       CharSelectTestRecord(u"Bo", warrior)};
        for (const GcCharacter& record : records) {
            const uint8_t id[16] = {uint8_t(&record - records + 1)};
            GcAccountStoreCharacter(record.name, id, 0, record.data, record.dataBytes);
        }
    }
    void MakeList() {
        m_list = CharSelectListCreate(m_screen, &m_scene);
        FrameSetRect(m_list, {100, 300, 900, 460});
        CtlInstanceFromFrame<Ui::ICharSelectList>(m_list)->Populate();
    }
    Ui::CCharSelectItem* Entry(uint32_t n) const {
        return static_cast<Ui::CCharSelectList*>(CtlInstanceFromFrame<Ui::ICharSelectList>(m_list))->GetEntry(n);
    }
    // Human composite data of both sexes, on a skeleton and a body mesh of
    // the model tests' rig (without portrait bones: the portraits look
    // from the fallback eye and clear to a faint black).
    void StartComposites() {
        m_composites = true;
        AssetSetBackend(CharSelectListGlTestNoAsset, CharSelectListGlTestNoLoad, nullptr, nullptr);
        TestJobManagerStart();
        NModel::ModelFileSetCaching(false);
        const std::pair<const char16_t*, std::string> files[] = {
            {u"Models/ListSkeleton.modl", ModelTestFiles::SkeletonFileText()},
            {u"Models/ListBody.modl", ModelTestFiles::OnSkeletonFileText("Models/ListSkeleton.modl")},
        };
        for (const auto& [name, text] : files) {
            const std::vector<uint8_t> image = ModelTestFiles::Image(text);
            NModel::CModelFile* file = NModel::ModelFileGetManager()->FindOrCreate(
                name, image.data(), uint32_t(image.size()), false, NModel::CModel::MODEL_MEM_CATEGORY_ASSETS, MEM_ARENA_DEFAULT);
            ASSERT_NE(file, nullptr);
            file->AddRef();
            m_files.push_back(file);
        }
        ASSERT_TRUE(CharSelectTestLoadComposites(&m_data, u"Models/ListSkeleton.modl", u"Models/ListBody.modl"));
    }
    // A frame of the client: the frames, the composites, the textures and
    // the model files move on.
    static void Frame() {
        FrameSystemAdvance(0.016f, 0.016f, 0.016f);
        CompositeAdvance(0.016f);
        GrTextureCheckPending();
        NModel::ModelTestAdvanceFiles();
        std::this_thread::yield();
    }
    // The alpha of the portrait's first texel.
    static uint32_t PortraitAlpha(const Ui::CCharSelectItem* entry) {
        std::vector<uint32_t> texels(size_t(Ui::CHAR_SELECT_PORTRAIT_SIZE) * Ui::CHAR_SELECT_PORTRAIT_SIZE);
        GrDevSetRenderTarget(entry->GetPortrait()->GetTexture(), false);
        EXPECT_TRUE(GrDevReadPixels(GR_FORMAT_ARGB_8888, {Ui::CHAR_SELECT_PORTRAIT_SIZE, Ui::CHAR_SELECT_PORTRAIT_SIZE},
                                    texels.data()));
        GrDevSetRenderTarget(nullptr, true);
        return texels[0] >> 24;
    }
    static std::string Expected(const char* name) {
        return std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/CharSelect/Pictures/" + name + ".ppm";
    }

    CContentTestThreadContext m_thread;
    std::optional<CCharSelectListTestContent> m_content;
    CCharSelectListGlTestScene m_scene;
    uint32_t m_list = 0;
    bool m_composites = false;
    CCpsTestData m_data;
    std::vector<NModel::CModelFile*> m_files;
};

}  // namespace

TEST_F(CharSelectListGlTest, TwoCharactersAndThreeFreeSlots) {
    StartGame();
    m_content.emplace();
    ASSERT_TRUE(m_content->Loaded());
    SetAccount();
    MakeList();
    // The selection frame wipes in.
    for (int step = 0; step < 8; ++step)
        FrameSystemAdvance(0.05f, 0.05f, 0.05f);

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t grid = FrameGetChild(m_list, Ui::CHAR_SELECT_LIST_CHILD_GRID);
    const auto centre = [grid](uint32_t n) {
        const FrameRect rect = FrameGetRect(FrameGetChild(grid, CTL_SELECTION_GRID_CHILD_ELEMENT + n));
        return Vec2{(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
    };
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    for (uint32_t n = 0; n < 5; ++n)
        EXPECT_FALSE(CtlReplayTestNear(CtlReplayTestColourAt(picture, centre(n)), ground, 8)) << "entry " << n;
    // Five slots, side by side, and nothing after the last.
    EXPECT_FLOAT_EQ(centre(1).x - centre(0).x, Ui::CHAR_SELECT_ITEM_SIZE);
    EXPECT_EQ(FrameGetChild(grid, CTL_SELECTION_GRID_CHILD_ELEMENT + 5), 0u);
    EXPECT_TRUE(CtlReplayTestNear(
        CtlReplayTestColourAt(picture, {centre(4).x + Ui::CHAR_SELECT_ITEM_SIZE, centre(4).y}), ground, 8));
    EXPECT_TRUE(TestComparePicture(Expected("CharSelectList"), FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT,
                                   picture, 64, 40));
}

// With composite data the characters' entries get their composited models,
// whose portraits are drawn once the models are loaded and their textures
// painted; the empty slots have none. A portrait is not drawn again on its
// own, but is after a device reset.
TEST_F(CharSelectListGlTest, PortraitsOfTheComposedModelsAndAgainAfterAReset) {
    StartGame();
    m_content.emplace();
    ASSERT_TRUE(m_content->Loaded());
    StartComposites();
    SetAccount();
    MakeList();
    for (uint32_t n = 0; n < 5; ++n)
        EXPECT_EQ(Entry(n)->GetComposite() != nullptr, n < 2) << n;
    for (uint32_t n = 0; n < 2; ++n) {
        IModel* model = Entry(n)->GetComposite()->GetModel();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(static_cast<NModel::CModel*>(model)->m_scene, Entry(n)->GetPortrait()->GetScene())
            << "each model stands in its own entry's portrait scene";
        model->Release();
    }
    ASSERT_TRUE(TestPumpUntil(
        "the portraits", [this] { return Entry(0)->GetPortrait()->HasRendered() && Entry(1)->GetPortrait()->HasRendered(); },
        [](int) { Frame(); }));
    EXPECT_FALSE(Entry(2)->GetPortrait()->HasRendered());
    EXPECT_EQ(PortraitAlpha(Entry(0)), Ui::CHAR_APPEARANCE_PORTRAIT_CLEAR_NO_EYE >> 24);

    Ui::CharAppearanceClearPortrait(Entry(0)->GetPortrait()->GetTexture());
    Frame();
    EXPECT_EQ(PortraitAlpha(Entry(0)), 0u) << "not drawn again without a reason";
    GrDevNoteReset();
    Frame();
    EXPECT_EQ(PortraitAlpha(Entry(0)), Ui::CHAR_APPEARANCE_PORTRAIT_CLEAR_NO_EYE >> 24) << "drawn again after the reset";

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(TestComparePicture(Expected("CharSelectListPortraits"), FRAME_REPLAY_TEST_WIDTH,
                                   FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
