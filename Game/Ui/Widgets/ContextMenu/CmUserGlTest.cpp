// The user menu of a stranger online in the world (the full variant), its
// second entry under the mouse, on EGL through the capture-mode harness,
// drawn with the demonstration set's art (Apps/ArtPack/Art/Ui.art). The
// test's game data has no string files, so each entry shows its text id.

#include "Game/Ui/Widgets/ContextMenu/CmUser.h"

#include "Engine/Frame/FrameInt.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Art/UiArtGlTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"
#include "Game/Ui/Widgets/Common/Highlights.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"
#include "Game/View/ViewContext.h"
#include "Game/View/ViewTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <vector>

namespace {

// The replay's length in steps. The picture is taken at the last of them, index 39.
constexpr uint32_t CM_GL_TEST_STEPS = 40;
// Indexes into the material shader table. The art filter and LoadArt both use them, so the shader
// files let through are those the materials ask for.
constexpr uint32_t CM_GL_TEST_EDGE_SHADER = 5;
constexpr uint32_t CM_GL_TEST_HIGHLIGHT_SHADER = 9;

class CCmGlTestUser final : public PortalClient::CTestUser {
public:
    // Only the first byte of the id is written, which is enough to make it differ from the zero
    // id.
    CCmGlTestUser() { *reinterpret_cast<uint8_t*>(&m_id) = 2; }
    const char16_t* GetName() override { return u"kx2:Brannoc.2222"; }
    uint32_t GetStatus() override { return PortalClient::PORTAL_STATUS_ONLINE; }
};

// Knows a single user, found by id. Its online status is what brings the whisper and invitation
// entries into the menu.
class CCmGlTestPortal final : public PortalClient::CTestContext {
public:
    PortalClient::IUser* FindUser(const Guid& id) override {
        return PortalClient::PlGuidEquals(id, user.GetId()) ? &user : nullptr;
    }
    CCmGlTestUser user;
};

class CmUserGlTest : public CUiArtGlTest {
protected:
    void SetUp() override {
        // Picks the files the set-up takes by their id: the menu's art, the two parts of the entry
        // highlight and the two shaders.
        SetUpArt([](uint32_t baseId) {
            // Takes the ids from the icon to the edge as one unbroken range, both ends included.
            const bool menu = baseId >= CONTEXT_MENU_ART_ICON && baseId <= CONTEXT_MENU_ART_EDGE;
            const bool highlight = baseId == ENTRY_HIGHLIGHT_ART_BAR || baseId == ENTRY_HIGHLIGHT_ART_RAMP;
            const bool shader = baseId == Ui::MATERIAL_SHADER_TABLE[CM_GL_TEST_EDGE_SHADER].fileId ||
                                baseId == Ui::MATERIAL_SHADER_TABLE[CM_GL_TEST_HIGHLIGHT_SHADER].fileId;
            return menu || highlight || shader;
        });
        // The base may have skipped or failed the test; the view and portal are then not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        ViewContextCreateWith(VIEW_CONTEXT_DEFAULT, m_viewModules.Get());
        // Puts the test in the game world, so that the gathered facts have inWorld set.
        ViewContextGetDefault()->SetView(VIEW_GAMEPLAY);
        PlCliContextSet(&m_portal);
    }
    void ReleaseResources() override {
        // The base lets go of its resources while portal and view still exist; the view, created
        // first, goes last.
        CUiArtGlTest::ReleaseResources();
        PlCliContextSet(nullptr);
        ViewContextDestroy();
    }
    static ::testing::AssertionResult LoadArt() {
        std::vector<CIGrMaterial*> materials;
        for (uint32_t art : {CONTEXT_MENU_ART_ICON, CONTEXT_MENU_ART_ICON_HOVER, CONTEXT_MENU_ART_BACKGROUND})
            materials.push_back(UiArtMaterial(art, 1));
        materials.push_back(UiArtMaterial(CONTEXT_MENU_ART_EDGE, CM_GL_TEST_EDGE_SHADER));
        const CUiArtName bar(ENTRY_HIGHLIGHT_ART_BAR), ramp(ENTRY_HIGHLIGHT_ART_RAMP);
        // The highlight is one material made of two files, bar and ramp, so it is asked of the
        // cache directly.
        materials.push_back(UiMaterialCache()->GetFileMaterial2(bar.Get(), ramp.Get(), CM_GL_TEST_HIGHLIGHT_SHADER));
        return LoadMaterials(materials);
    }

    CViewTestModules m_viewModules;
    CCmGlTestPortal m_portal;
};

}  // namespace

TEST_F(CmUserGlTest, TheUserMenuOfAStrangerOnline) {
    StartGame(std::vector<FrameReplayTestStep>(CM_GL_TEST_STEPS));
    // Stops here if the art did not load, since a picture without it would tell nothing.
    ASSERT_TRUE(LoadArt());
    const uint32_t owner = FrameCreate(m_screen, 0, 1, FrameDefProc, nullptr);
    FrameSetRect(owner, {0, 0, 1024, 768});
    // The point is the menu's top-left corner with y upwards, so the menu hangs down from y = 600.
    // The name and the owner are null; drawing needs neither.
    const uint32_t user = UserMenuOpen(owner, 1, {120, 600}, m_portal.user.GetId(), nullptr, nullptr, true);
    ASSERT_NE(user, 0u);
    const uint32_t whisper = FrameGetChild(user, USER_MENU_WHISPER);
    ASSERT_NE(whisper, 0u);
    // The message's parameter is the value 1 itself cast to a pointer, not an address. Sent
    // straight to the entry, it needs no real mouse position.
    FrameDeliver(FrameIdGet(whisper), FRAME_MSG_MOUSE_OVER, reinterpret_cast<void*>(1),
                 nullptr);
    FrameSystemAdvance(0.016f, 0.016f, 0.016f);
    // Read after the frame system has advanced once, and kept for finding the menu in the picture
    // later.
    const FrameRect menu = FrameGetRect(user);

    // Runs 50 steps, ten more than the replay has, so that step 39 is surely past when its picture
    // is fetched.
    RunReplay(CM_GL_TEST_STEPS + 10);
    const std::string picture = Capture(CM_GL_TEST_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    // Drops the top byte, leaving the 24 colour bits that the picture's pixels are compared by.
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    // Ten units in from the right edge and ten up from the bottom: a menu with x1 = 320 and y0 =
    // 420 would be probed at (310, 430).
    EXPECT_NE(CtlReplayTestColourAt(picture, {menu.x1 - 10, menu.y0 + 10}), ground) << "the menu's background";
    EXPECT_EQ(CtlReplayTestColourAt(picture, {900, 100}), ground) << "nothing beside the menu";
    // The two probes show only that something was drawn in the right place; the stored picture
    // covers the entries, their text and the highlight.
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/ContextMenu/Pictures/UserMenu.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
