/*
 * Checks the UI manager from two sides: the tables and the language parser behind its start,
 * called directly, and the manager itself, driven through Init, EnterGame, Advance, LeaveGame and
 * Shutdown on real frames. The fixture tests share the process's one manager, so what a test
 * leaves initialised or entered would reach the next one. TearDown therefore looks at the frames
 * and the entered flag and undoes what still holds.
 */
#include "Game/Ui/UiContext.h"

#include "Engine/Event/EvtContext.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliKennel.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Const/ConstKey.h"
#include "Game/Const/ConstTxtStyle.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/Cli/ItCliTestUtil.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/Collection/ClManager.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/UiRootTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestEnvVar.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

TEST(UiContextTables, EachFontKindHasItsNameAndOtherKindsNone) {
    // Indexed by font kind, so the order is checked along with the names: kind 3 must give NORMAL
    // and kind 13 WORLD_MAP_LABEL.
    const char* names[UI_FONT_KINDS] = {
        "BANNER_SUB",   "HW",        "HW_LARGE",     "NORMAL",    "NORMAL_EM",    "NORMAL_LARGE", "NORMAL_SMALL",
        "HEADING_A",    "HEADING_A_EM", "HEADING_B", "HEADING_B_EM", "HEADING_C", "HEADING_C_EM", "WORLD_MAP_LABEL",
    };
    for (uint32_t kind = 0; kind < UI_FONT_KINDS; ++kind)
        EXPECT_EQ(UiFontKindGetName(kind), Token64FromStr(names[kind])) << kind;
    // 14 is the first kind past the table; 0xFFFFFFFF would slip through a bounds check made in
    // signed arithmetic, where it is -1.
    for (const uint32_t kind : {uint32_t(UI_FONT_KINDS), 16u, 0xFFFFFFFFu})
        EXPECT_EQ(UiFontKindGetName(kind), TOKEN64_INVALID) << kind;
}

TEST(UiContextTables, TextStylesRegisterTheirKindsFontAndAnOpaqueColour) {
    struct Case {
        uint32_t style;
        const char* font;
        uint32_t flags;
        uint32_t color;
    };
    // The colours carry their alpha in the top byte, so each expected value starts with FF: style
    // 14 is the grey B4B4B4 made opaque as 0xFFB4B4B4.
    const Case cases[] = {
        {0, "BANNER_SUB", 0, 0xFFFFFFFF},   {12, "HEADING_C_EM", 0, 0xFFFFFFFF},
        {13, "WORLD_MAP_LABEL", 64, 0xFFFFFFFF}, {14, "NORMAL", 0, 0xFFB4B4B4},
        {15, "NORMAL", 66, 0xFFFFEAB8},     {21, "NORMAL_LARGE", 16, 0xFFF8C56E},
        {25, "HEADING_C", 0, 0xFFF0F0F0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const UiTextStyle style = UiTextStyleFromRow(*ConstTxtStyleGet(c.style));
        EXPECT_EQ(style.styleId, c.style);
        EXPECT_EQ(style.fontName, Token64FromStr(c.font));
        EXPECT_EQ(style.flags, c.flags);
        EXPECT_EQ(style.color, c.color);
    }
}

TEST(UiContextTables, AnUnknownFontKindIsAssertedAndNamesNoFont) {
    // A copy, since the table's own row is constant. Only the font kind is spoilt, so the
    // assertion caught below can have no other cause.
    ConstTextStyle row = *ConstTxtStyleGet(3);
    row.fontId = UI_FONT_KINDS;
    CAssertCatcher catcher;
    const UiTextStyle style = UiTextStyleFromRow(row);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"false"});
    EXPECT_EQ(style.fontName, TOKEN64_INVALID);
}

TEST(UiContextTables, TheDemonstrationLanguageOfTheCommandLineString) {
    struct Case {
        const char16_t* text;
        int32_t language;
    };
    // Mixed case must match, while "germany" must give 0: the whole string is compared, not its
    // beginning.
    const Case cases[] = {
        {u"german", 3}, {u"GerMan", 3}, {u"french", 2}, {u"FRENCH", 2}, {u"korean", 1},
        {u"english", 0}, {u"", 0}, {nullptr, 0}, {u"germany", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiDemoLanguageOf(c.text), c.language) << (c.text ? std::string(c.text, c.text + 7) : "null");
}

// The UI manager's start and end, and the game entered and left, on the
// frames of the test, with the art read from an empty archive; the test's
// own top frame goes so that the root is the screen's child 0 as in the
// client.
class UiContextTest : public CUiRootTestBase {
protected:
    // The blank scene kind lets a reload broadcast build a scene that needs neither a game nor a
    // playing cinematic.
    void SetUp() override {
        CUiRootTestBase::SetUp();
        ASSERT_TRUE(m_files.Open());
        FrameDestroy(s_frameMouseTestTop);
        SetScene(VIEW_BLANK);
    }
    void TearDown() override {
        // Child 0 of the screen is the root while the manager is up. A test that has called
        // Shutdown itself leaves none there, so it is not called a second time.
        if (FrameGetChild(0, 0))
            Ui()->Shutdown();
        // The entered flag is no part of IUiManager, hence the cast. A test that stops at a failed
        // ASSERT can end inside the game.
        if (static_cast<Ui::CContext*>(Ui())->HasEnteredGame())
            Ui()->LeaveGame();
        // The program's close lets the message boxes' icons of Init go, so
        // that no later test's box draws with this test's art.
        EvtDispatchEvent(EvtGetContext(), EVENT_DESTROY, 0, nullptr, 0);
        m_files.Close();
        CUiRootTestBase::TearDown();
    }
    static IUiManager* Ui() { return UiContextGet(); }

    // Opened after the base's SetUp and closed before its TearDown, so its life lies within that
    // of the base fixture.
    CGrTexFileTestArchive m_files;
};

TEST_F(UiContextTest, InitMakesTheRootWithTheDefaultKeysAndShutdownDestroysIt) {
    const uint32_t root = Ui()->Init();
    ASSERT_TRUE(root);
    EXPECT_EQ(FrameGetChild(0, 0), root);
    // The root makes its persistent scene while it is created, so the child is there without a
    // scene broadcast.
    EXPECT_TRUE(FrameGetChild(root, UI_ROOT_CHILD_PERSISTENT));
    std::array<uint32_t, FRAME_KEYS> keys;
    FrameGetKeyRemap(FRAME_KEYS, keys.data());
    EXPECT_TRUE(std::equal(keys.begin(), keys.end(), ConstKeyGetDefaultBindings()));
    Ui()->Shutdown();
    EXPECT_FALSE(FrameIsValid(root));
    EXPECT_FALSE(FrameGetChild(0, 0));
}

// The machine's key setting reaches the toolkit with the defaults, as a
// user without an account meets the keys.
TEST_F(UiContextTest, InitLaysTheKeySettingOverTheDefaultKeys) {
    // The form is key=value: entry 39 of the key map becomes 140 and the others keep their
    // defaults. The variable has to be set before Init, which lays it over the map.
    CTestEnvVar setting("KX_KEY_BINDINGS", "39=140");
    ASSERT_TRUE(Ui()->Init());
    std::array<uint32_t, FRAME_KEYS> keys;
    FrameGetKeyRemap(FRAME_KEYS, keys.data());
    // keys is a copy taken while the manager was up, so the comparison can wait until after
    // Shutdown.
    Ui()->Shutdown();
    std::array<uint32_t, FRAME_KEYS> expected;
    std::copy(ConstKeyGetDefaultBindings(), ConstKeyGetDefaultBindings() + FRAME_KEYS, expected.begin());
    expected[39] = 140;
    EXPECT_EQ(keys, expected);
}

// Outside the game LeaveGame does nothing; inside it the root loses its
// scene frame. Entering twice is asserted. The game is entered with a
// controlled character, whose parts the dialog manager follows meanwhile.
TEST_F(UiContextTest, LeavingTheGameReachesTheRootOnlyAfterEnteringIt) {
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CInventory& inventory = ChCliTest::ChCliTestAdoptInventory(controlled.Get());
    ChCliTest::ChCliTestAdoptKennel(controlled.Get());
    m_root = Ui()->Init();
    // The root's creation makes no scene frame; this broadcast has it build the one of the current
    // scene kind.
    Broadcast(UI_ROOT_MSG_RELOAD_SCENE);
    const uint32_t scene = Child(UI_ROOT_CHILD_SCENE);
    ASSERT_TRUE(scene);
    Ui()->LeaveGame();
    EXPECT_TRUE(FrameIsValid(scene));

    Ui()->EnterGame();
    {
        // In a block of its own, so that the catcher covers the second EnterGame alone.
        CAssertCatcher catcher;
        Ui()->EnterGame();
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!m_hasEnteredGame"});
    }
    Ui()->Advance(0.1f, 0.1f);
    EXPECT_TRUE(inventory.HasNotify(UiDialogMgr()));
    EXPECT_EQ(UiAnimController()->GetCharacter(), controlled.Get());
    Ui()->LeaveGame();
    EXPECT_FALSE(inventory.HasNotify(UiDialogMgr()));
    EXPECT_EQ(UiAnimController()->GetCharacter(), nullptr);
    // Comes after LeaveGame, so the dialog manager and the animation controller have let go of the
    // character before it stops being the controlled one.
    CharClientContext()->SetControlledCharacter(nullptr);
    EXPECT_FALSE(FrameIsValid(scene));
    // A new scene frame for the second LeaveGame: the first one has cleared the entered state, so
    // this scene must survive.
    Broadcast(UI_ROOT_MSG_RELOAD_SCENE);
    const uint32_t next = Child(UI_ROOT_CHILD_SCENE);
    Ui()->LeaveGame();
    EXPECT_TRUE(FrameIsValid(next)) << "left already";
}

// The collection lookup holds the content's collections while in the game.
TEST_F(UiContextTest, TheCollectionLookupLivesWhileInTheGame) {
    CContentTestPacks packs;
    // The collection holds item 2 alone, so a lookup with that item can only answer collection 1
    // or nothing.
    packs.Write(ContentTestCommonSource(
        "<ItemDef Name='Tooth' DataId='2' Type='Trophy' Rarity='Basic'/>"
        "<CollectionDef Name='Wardrobe' DataId='1'><Collectible Item='Tooth' SlotIndex='0'/></CollectionDef>"));
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    const ItemClient::IItem* tooth = ItCliTestCreateItem(12, 2);
    ASSERT_NE(tooth, nullptr);
    // Loading the content does not fill the lookup; entering the game does.
    EXPECT_EQ(UiCollectionManager()->FindCollection(tooth), nullptr);
    Ui()->EnterGame();
    EXPECT_EQ(UiCollectionManager()->FindCollection(tooth), CnContextGet()->GetCollection(1));
    Ui()->LeaveGame();
    EXPECT_EQ(UiCollectionManager()->FindCollection(tooth), nullptr);
    // The item belongs to the item context, not to the fixture, so it has to be destroyed here.
    ItCliContextGet()->DestroyAllItems();
}

// The event label reaches every frame registered for it, by pointer.
TEST_F(UiContextTest, UiEventsAreBroadcastWithTheirLabel) {
    // Static because the frame procedure is a plain function pointer: a lambda that captured a
    // local could not be converted to one.
    static std::vector<const char16_t*> s_labels;
    // Child code 3 keeps the listener off code 0, which TearDown takes for the manager's root.
    const uint32_t listener = FrameCreate(0, 0, 3, [](const FrameMsgHdr* hdr, void* param, void* out) {
        if (hdr->msgId == UI_MSG_UI_EVENT)
            s_labels.push_back(static_cast<const char16_t*>(param));
        FrameDefProc(hdr, param, out);
    }, nullptr);
    FrameRegisterMsg(listener, UI_MSG_UI_EVENT);
    const char16_t* label = u"Ag Jump";
    Ui()->OnUiEvent(label);
    EXPECT_EQ(s_labels, std::vector<const char16_t*>{label});
    FrameDestroy(listener);
    // The vector outlives the test, so a repeated run would otherwise find the old label in it.
    s_labels.clear();
}

}  // namespace
