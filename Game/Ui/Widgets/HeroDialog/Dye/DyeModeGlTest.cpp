// Dye mode on EGL, through the capture-mode harness: the dye panel (the
// favourites header over the dye list of six unlocked dyes by set, one
// selected, one a favourite) beside two slot trays, a helm of four
// channels and gloves of two, their patches in the layout's dyes. The art
// is not in the test's game data, so each swatch and patch shows the
// missing-art texture tinted with its dye's colour: the picture shows
// where each lies and which colour it has (Pictures/DyeMode.ppm).

#include "Core/Common/Prop.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Item/Cli/ItCliTestUtil.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyePanel.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeSlotTray.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeWidgetsTestUtil.h"
#include "Tests/TestPicture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr FrameRect kDyeModeGlPanel = {20, 20, 270, 460};
constexpr Vec2 kDyeModeGlHelm = {380, 300};
constexpr Vec2 kDyeModeGlGloves = {560, 300};

class DyeModeGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroyChildren(m_screen);
        if (m_character) {
            PropContext* const context = PropContextGet();
            PropContextSet(nullptr);
            m_character.reset();
            PropContextSet(context);
        }
        Ui::Dye::WidgetServiceLend(nullptr);
        CCtlReplayGameTest::ReleaseResources();
        CpsDataUnload();
        if (m_raceSet)
            CompositeRememberPlayerRace(m_previousRace);
    }
    void Wear(const char* part, uint32_t slot) {
        m_items.push_back(std::make_unique<CDyeTrayTestArmor>(uint32_t(m_items.size() + 1), &m_armorDef, part));
        EXPECT_TRUE(m_character->GetInventory()->EquipItem(m_items.back().get(), slot)) << part;
    }
    uint32_t Tray(uint32_t code, uint32_t slot, Vec2 at) {
        const uint32_t tray = FrameCreate(m_screen, 0, code, DyeSlotTrayProc, nullptr);
        FrameSetPosAndSize(tray, at, {DYE_SLOT_TRAY_SIZE, DYE_SLOT_TRAY_SIZE});
        CtlInstanceFromFrame<Ui::IDyeSlotTray>(tray)->SetEquipSlot(slot);
        return tray;
    }
    static Vec2 Centre(uint32_t frameId) {
        const FrameRect r = FrameGetRect(frameId);
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CDyeWidgetsTestService m_service;
    Content::CItemDef m_armorDef = ItCliTestItemDef(Content::ITEM_TYPE_ARMOR);
    std::vector<std::unique_ptr<CDyeTrayTestArmor>> m_items;
    ChCliTest::CChCliTestAgent m_agent{5, CharClient::CHAR_KIND_MONSTER};
    std::unique_ptr<CharClient::CCharacter> m_character;
    uint64_t m_previousRace = 0;
    bool m_raceSet = false;
};

}  // namespace

TEST_F(DyeModeGlTest, PanelAndTraysInTheLayoutsDyes) {
    StartGame();
    m_packs.Write(DyeWidgetsTestContent());
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    m_previousRace = CompositeGetPlayerRace();
    m_raceSet = true;
    CompositeRememberPlayerRace(DyeTrayTestRace());
    ASSERT_TRUE(DyeTrayTestLoadParts());
    m_character = std::make_unique<CharClient::CCharacter>(CharClientContext(), &m_agent);
    m_character->AdoptInventory(new CharClient::CInventory(m_character.get()));
    Wear("helm", CHAR_EQUIP_SLOT_ARMOR_HEAD);
    Wear("gloves", CHAR_EQUIP_SLOT_ARMOR_HANDS);
    for (uint32_t dataId = 101; dataId <= 106; ++dataId)
        m_service.m_unlocked.push_back(DyeWidgetsTestDye(dataId));
    m_service.m_selected = DyeWidgetsTestDye(101);
    m_service.m_favorites = {DyeWidgetsTestDye(102)};
    m_service.m_character = m_character.get();
    for (uint32_t channel = 0; channel < 4; ++channel)
        m_service.m_layout[{CHAR_EQUIP_SLOT_ARMOR_HEAD, channel}] = DyeWidgetsTestDye(101 + channel);
    m_service.m_layout[{CHAR_EQUIP_SLOT_ARMOR_HANDS, 0}] = DyeWidgetsTestDye(105);
    m_service.m_layout[{CHAR_EQUIP_SLOT_ARMOR_HANDS, 2}] = DyeWidgetsTestDye(101);
    Ui::Dye::WidgetServiceLend(&m_service);

    const uint32_t panel = FrameCreate(m_screen, 0, 1, DyePanelProc, nullptr);
    FrameSetRect(panel, kDyeModeGlPanel);
    const uint32_t helm = Tray(2, CHAR_EQUIP_SLOT_ARMOR_HEAD, kDyeModeGlHelm);
    const uint32_t gloves = Tray(3, CHAR_EQUIP_SLOT_ARMOR_HANDS, kDyeModeGlGloves);
    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_EQ(CtlReplayTestColourAt(picture, {500, 60}), ground);
    // The panel's backdrop darkens the ground under it.
    EXPECT_NE(CtlReplayTestColourAt(picture, {kDyeModeGlPanel.x1 - 4, kDyeModeGlPanel.y0 + 4}), ground);
    // Each helm patch in its own dye, the gloves' two in theirs.
    std::vector<uint32_t> helmColours;
    for (uint32_t code = 0; code < 4; ++code)
        helmColours.push_back(CtlReplayTestColourAt(picture, Centre(FrameGetChild(helm, code))));
    for (uint32_t a = 0; a < 4; ++a) {
        EXPECT_NE(helmColours[a], ground) << a;
        for (uint32_t b = a + 1; b < 4; ++b)
            EXPECT_NE(helmColours[a], helmColours[b]) << a << " " << b;
    }
    EXPECT_NE(CtlReplayTestColourAt(picture, Centre(FrameGetChild(gloves, 0))),
              CtlReplayTestColourAt(picture, Centre(FrameGetChild(gloves, 1))));
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/HeroDialog/Dye/Pictures/DyeMode.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
