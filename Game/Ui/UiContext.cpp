// The UI manager: start-up and shut-down of the game UI, the game entered
// and left, the per-frame step, and the font-kind table behind the text
// styles.

#include "Game/Ui/UiContext.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameText.h"
#include "Game/Const/ConstKey.h"
#include "Game/Const/ConstTxtStyle.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeySetting.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/Collection/ClManager.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/Dye/DyeManager.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"
#include "Game/Ui/UiArt.h"
#include "Game/Ui/UiFrameLog.h"
#include "Game/Ui/UiRoot.h"
#include "Services/File3/File.h"

namespace {

// The message box art is 256 pixels wide, room for four cells of 64, of which the first three are
// used. UI_OPAQUE is the full alpha byte of a colour.
enum : uint32_t {
    UI_FONT_KIND_SLOTS = 16,
    UI_MESSAGE_BOX_IMAGE_SIZE = 64,
    UI_MESSAGE_BOX_ART_WIDTH = 256,
    UI_MESSAGE_BOX_IMAGES = 3,
    UI_CURSOR_HOT_SPOT = 16,        // cursors 2 to 6; 0 and 1 point from their corner
    UI_CURSORS_AT_CORNER = 2,
    UI_ART_PATH_CHARS = 8,
    UI_OPAQUE = 0xFF000000,
};

// The font kinds' names, in kind order.
constexpr const char* kUiFontNames[UI_FONT_KINDS] = {
    "BANNER_SUB",   "HW",        "HW_LARGE",  "NORMAL",      "NORMAL_EM",
    "NORMAL_LARGE", "NORMAL_SMALL", "HEADING_A", "HEADING_A_EM", "HEADING_B",
    "HEADING_B_EM", "HEADING_C", "HEADING_C_EM", "WORLD_MAP_LABEL",
};

// The table links these entries in place, so an entry has to stay at its address while it is in
// the table.
struct UiFontKindEntry : THashKeyVal<uint32_t> {
    Token64 fontName = TOKEN64_INVALID;
};

// The kinds by their 4-byte hash, built once before the first look-up.
class CUiFontKindTable {
public:
    CUiFontKindTable() {
        m_table.Init(UI_FONT_KIND_SLOTS, m_slots);
        // The position in kUiFontNames is the kind, so reordering the names changes the font of
        // existing style rows. The key is set before Add, which files the entry by it.
        for (uint32_t kind = 0; kind < UI_FONT_KINDS; ++kind) {
            m_entries[kind].SetKey(kind);
            m_entries[kind].fontName = Token64FromStr(kUiFontNames[kind]);
            m_table.Add(&m_entries[kind]);
        }
    }
    // Members are destroyed in reverse order of declaration, so m_entries would go before the
    // table and slots that refer to them. Removing the entries first leaves no links to dead
    // objects.
    ~CUiFontKindTable() {
        for (UiFontKindEntry& entry : m_entries)
            m_table.Remove(&entry);
    }
    // A copy's table would still refer to the slots and entries of the original.
    CUiFontKindTable(const CUiFontKindTable&) = delete;
    CUiFontKindTable& operator=(const CUiFontKindTable&) = delete;

    const UiFontKindEntry* Find(uint32_t kind) const { return m_table.Find(kind); }

private:
    using CTable = THashTable<UiFontKindEntry, THashKeyVal<uint32_t>>;
    TList<UiFontKindEntry> m_slots[UI_FONT_KIND_SLOTS];
    CTable m_table;
    UiFontKindEntry m_entries[UI_FONT_KINDS];
};

// Built at the first call, so no order of static initialisation across source files matters.
const CUiFontKindTable& UiFontKinds() {
    static const CUiFontKindTable s_fontKinds;
    return s_fontKinds;
}

void UiRegisterTextStyles() {
    for (uint32_t index = 0; index < CONST_TXT_STYLES; ++index) {
        // The 64-bit font name is passed as two halves, low first: 0x1122334455667788 goes out as
        // 0x55667788 and 0x11223344.
        const UiTextStyle style = UiTextStyleFromRow(*ConstTxtStyleGet(index));
        FrameSetTextStyle(style.styleId, style.flags, uint32_t(style.fontName),
                          uint32_t(style.fontName >> 32), style.color);
    }
}

// The message box keeps its own reference to the list.
void UiSetMessageBoxImages() {
    char16_t path[UI_ART_PATH_CHARS];
    MakeArchiveFileIdPath(UI_ART_MESSAGE_BOX_IMAGES, path);
    const uint32_t cell[2] = {UI_MESSAGE_BOX_IMAGE_SIZE, UI_MESSAGE_BOX_IMAGE_SIZE};
    const uint32_t art[2] = {UI_MESSAGE_BOX_ART_WIDTH, UI_MESSAGE_BOX_IMAGE_SIZE};
    IFrame::CImgList* images = FrameImgListCreate(0, cell, art, path, UI_MESSAGE_BOX_IMAGES);
    CtlMessageBoxSetImageList(images);
    // Drops the reference that came with the creation; without it the list would outlive the
    // message box's use of it.
    FrameImgListRelease(images);
}

void UiSetCursors() {
    for (uint32_t cursor = 0; cursor < UI_ART_CURSORS; ++cursor) {
        char16_t path[UI_ART_PATH_CHARS];
        MakeArchiveFileIdPath(UI_ART_CURSOR_FIRST + cursor, path);
        // Cursors 2 to 6 point from (16, 16), the middle of their 32 x 32 art.
        const uint32_t hot = cursor < UI_CURSORS_AT_CORNER ? 0u : uint32_t(UI_CURSOR_HOT_SPOT);
        FrameSetSystemCursorArt(cursor, path, {hot, hot});
    }
}

}  // namespace

namespace Ui {

// The services start first and the root frame is created last, so text styles, cursors, key
// bindings and message box images are in place when UiRootFrameProc begins to handle messages. The
// returned id is that of the root frame.
uint32_t CContext::Init() {
    UiFrameLogStart();
    UiDialogMgr()->AttachView();
    UiPortraitManager()->Startup();
    UiMaterialCache()->Startup();
    UiDyeManager()->Initialize();
    // The UI scale preference is the toolkit's text scale step.
    FrameSetTextScale(PrefGetEnum(PREF_ENUM_UI_SCALE));
    // Only the frame cache is switched off by this flag; the rest of the start-up runs as usual
    // and the root frame is still created.
    if (ParamGetFlag(PARAM_FLAG_NOUI))
        FrameSetCacheEnabled(false);
    PrefKeySettingSetRemap(ConstKeyGetDefaultBindings());
    UiRegisterTextStyles();
    UiSetMessageBoxImages();
    UiSetCursors();
    return FrameCreate(0, 0, 0, UiRootFrameProc, nullptr);
}

void CContext::Shutdown() {
    // The root goes first, while the services its frames may use are still running. An id of 0
    // means there is no root to destroy.
    if (const uint32_t root = FrameGetChild(0, 0))
        FrameDestroy(root);
    UiDyeManager()->Shutdown();
    UiMaterialCache()->Shutdown();
    UiDialogMgr()->DetachView();
    UiPortraitManager()->Shutdown();
}

void CContext::EnterGame() {
    // A second entry without LeaveGame between them would attach and initialise the services
    // twice. The return keeps that from happening even where the assertion does not stop the
    // program.
    ASSERTMSG(!m_hasEnteredGame, "!m_hasEnteredGame");
    if (m_hasEnteredGame)
        return;
    UiDialogMgr()->Attach();
    UiAnimController()->EnterGame();
    UiCombatTracker()->Initialize();
    UiDamageLog()->Initialize();
    UiCollectionManager()->Build();
    m_hasEnteredGame = true;
}

void CContext::LeaveGame() {
    // Leaving without having entered does nothing, so the connection may drop before the gameplay
    // scene was reached.
    if (!m_hasEnteredGame)
        return;
    // The root hears of it before the services are detached and cleared, so its frames can still
    // reach their state while they handle the message.
    if (const uint32_t root = FrameGetChild(0, 0))
        FrameSendMsg(root, UI_ROOT_MSG_LEAVE_GAME, nullptr, nullptr);
    UiDialogMgr()->Detach();
    UiAnimController()->LeaveGame();
    UiCombatTracker()->Shutdown();
    UiDamageLog()->Shutdown();
    UiCollectionManager()->Clear();
    m_hasEnteredGame = false;
}

// The animation controller moves its blends, the combat tracker its
// smoothed values, the damage log the age of its entries and the portrait
// manager its pending, redrawn and expiring portraits while in the game;
// the anchor points tell their listeners of the points changed this frame.
void CContext::Advance(float scaledSeconds, float unscaledFrameTime) {
    // These services are set up for play by EnterGame, except the portrait manager, which starts
    // in Init but is also stepped only in the game.
    if (m_hasEnteredGame) {
        UiAnimController()->Advance(scaledSeconds, unscaledFrameTime);
        UiCombatTracker()->Advance(scaledSeconds);
        UiDamageLog()->Advance(scaledSeconds);
        UiPortraitManager()->Advance(scaledSeconds);
    }
    // Runs outside the game too, and after the services, so listeners hear of anchor points that
    // those steps moved in the same frame.
    AnchorPointAdvance();
}

void CContext::OnUiEvent(const char16_t* label) {
    // The cast only fits the message's untyped parameter; receivers must treat the label as
    // read-only text.
    FrameBroadcastMsg(UI_MSG_UI_EVENT, const_cast<char16_t*>(label), nullptr);
}

// The chat fade starts where the chat is.
int32_t CContext::OnGameConnected() {
    return UiAnimController()->ResetChatFade() ? 1 : 0;
}

}  // namespace Ui

// One instance serves the whole process, so whether the game has been entered is shared by all
// callers.
IUiManager* UiContextGet() {
    static Ui::CContext s_context;
    return &s_context;
}

// An unknown kind gives TOKEN64_INVALID rather than a default font; UiTextStyleFromRow asserts on
// it.
Token64 UiFontKindGetName(uint32_t fontKind) {
    const UiFontKindEntry* entry = UiFontKinds().Find(fontKind);
    return entry ? entry->fontName : TOKEN64_INVALID;
}

UiTextStyle UiTextStyleFromRow(const ConstTextStyle& row) {
    const Token64 fontName = UiFontKindGetName(row.fontId);
    ASSERTMSG(fontName != TOKEN64_INVALID, "false");
    // Packs alpha, red, green and blue from the highest byte down: 255, 128, 0 becomes 0xFFFF8000.
    // The masks keep a value above 255 from spilling into the neighbouring channel.
    const uint32_t color = UI_OPAQUE | (row.red & 0xFF) << 16 | (row.green & 0xFF) << 8 | (row.blue & 0xFF);
    return {row.styleId, row.flags, fontName, color};
}

// German and French match in any letter case, Korean only in lower case. Null and unknown text
// both give 0, so a caller cannot tell them apart.
int32_t UiDemoLanguageOf(const char16_t* text) {
    if (!text)
        return 0;
    if (!StrCmpI(text, u"german"))
        return 3;
    if (!StrCmpI(text, u"french"))
        return 2;
    if (!StrCmp(text, u"korean"))
        return 1;
    return 0;
}

namespace {
int32_t s_uiDemoLanguage = -1;  // not read yet
}  // namespace

int32_t UiGetDemoLanguage() {
    // Every language number is 0 or more, which leaves -1 free to mark an unread value. After the
    // first call the parameter is not looked at again, even if its text was missing.
    if (s_uiDemoLanguage < 0)
        s_uiDemoLanguage = UiDemoLanguageOf(ParamGetString(PARAM_STRING_DEMOLANG));
    return s_uiDemoLanguage;
}

// Makes the next UiGetDemoLanguage read the parameter again, which is needed for a changed
// parameter to take effect.
void UiForgetDemoLanguage() {
    s_uiDemoLanguage = -1;
}
