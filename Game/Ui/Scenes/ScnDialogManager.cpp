/*
 * Opens, places and closes the game's dialogs as children of one scene frame. Dialog n is the
 * child with code m_first + n, so the frame tree itself tells whether it is open and no list is
 * kept here. A request that creates a dialog runs through OpenEntry, which settles an already open
 * one by the rule of its table row, creates the frame and places it in m_dialogArea; some requests
 * then set a title, a look or a subject. Init must bind the scene frame first, and Layout supplies
 * the area. Key presses go to UiDialogMgr(), where this object registers itself as the command
 * target.
 */
#include "Game/Ui/Scenes/ScnDialogManager.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Pvp/Cli/PvpCli.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/AccountStorage/AccountStorage.h"
#include "Game/Ui/Widgets/Contacts/CntContacts.h"
#include "Game/Ui/Widgets/Dialog/DlgGuildInvite.h"
#include "Game/Ui/Widgets/Dialog/DlgQuestGuestCompletion.h"
#include "Game/Ui/Widgets/EmblemDialog/EmblemDialog.h"
#include "Game/Ui/Widgets/GuildBank/GuildBank.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialog.h"
#include "Game/Ui/Widgets/HeroDialog/HeroDialog.h"
#include "Game/Ui/Widgets/HintsDialog/HintsDialog.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceJoin.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceKick.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceLeaveButton.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceNotices.h"
#include "Game/Ui/Widgets/Instance/DlgInstancePending.h"
#include "Game/Ui/Widgets/Inventory/InvDialog.h"
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutationDialog.h"
#include "Game/Ui/Widgets/Loot/LootDialog.h"
#include "Game/Ui/Widgets/Mail/MailDialog.h"
#include "Game/Ui/Widgets/System/DlgGameMenu.h"
#include "Game/Ui/Widgets/VendorDialog/VendorDialog.h"
#include "Game/View/ViewContext.h"
#include "Game/Wvw/Cli/WvwCliContext.h"

#include <algorithm>

namespace Ui {

namespace {

// The null proc is what makes OpenEntry refuse such a row; its rule and place are then not looked
// at.
constexpr DialogEntry DialogNone() {
    return {DIALOG_KIND_NONE, nullptr, 0, 0, DIALOG_RULE_ASSERT, DIALOG_PLACE_AS_CREATED};
}
// A row may leave proc out and still state its style, rule and place. It is refused like an empty
// one until a table names a widget for it.
constexpr DialogEntry DialogFrame(uint32_t style, uint32_t rule, uint32_t place, FFrameProc proc = nullptr,
                                  uint32_t pageStyle = 0) {
    return {DIALOG_KIND_DIALOG, proc, style, pageStyle, rule, place};
}
// A plain entry is made by FrameCreate without a dialog frame around it, so it has no page:
// PageObject and the CtlDialog functions are not for these frames. The page style is fixed at 0
// because Create does not read it for this kind.
constexpr DialogEntry DialogPlain(uint32_t style, uint32_t rule, uint32_t place, FFrameProc proc = nullptr) {
    return {DIALOG_KIND_PLAIN, proc, style, 0, rule, place};
}

// The dialog parameter of the competitive-play browser and scoreboard.
constexpr uint32_t DIALOG_PAGE_STYLE_WIDE = 0x30;

constexpr uint32_t R_ASSERT = DIALOG_RULE_ASSERT;
constexpr uint32_t R_KEEP = DIALOG_RULE_KEEP;
constexpr uint32_t R_REPLACE = DIALOG_RULE_REPLACE;
constexpr uint32_t R_CLOSE_OLD = DIALOG_RULE_CLOSE_OLD;
constexpr uint32_t P_CENTER = DIALOG_PLACE_CENTER;

// A row's position is its dialog id, and with it the child code: row 24 becomes the child m_first
// + 24. Adding or removing a row in the middle would shift all later dialogs, so an unused id
// keeps an empty row. The two entries after the array are opened by OpenPopup and
// OpenWebDialogDefault, which give OpenEntry the offset themselves.
const DialogTable s_dialogGameTable = {
    {
        /* 0 game menu */ DialogFrame(0x4, R_ASSERT, P_CENTER, GameMenuDialogProc),
        /* 1 account storage */ DialogFrame(0x904, R_ASSERT, P_CENTER, AccountStorageDialogProc),
        /* 2 web dialog */ DialogFrame(0xD04, DIALOG_RULE_TOGGLE, P_CENTER),
        /* 3 */ DialogNone(),
        /* 4 commerce */ DialogFrame(0x904, R_ASSERT, P_CENTER),
        /* 5 companion unlocked */ DialogFrame(0x4, R_KEEP, P_CENTER),
        /* 6 contacts */ DialogFrame(0xD04, R_KEEP, P_CENTER, ContactsProc),
        /* 7 crafting */ DialogFrame(0x904, R_ASSERT, P_CENTER),
        /* 8 demo ended */ DialogFrame(0x6, R_ASSERT, P_CENTER),
        /* 9 the login scene's demo start dialog */ DialogNone(),
        /* 10 emblem editor */ DialogFrame(0x904, R_ASSERT, P_CENTER, EmblemDialogProc),
        /* 11 */ DialogNone(),
        /* 12 guild bank */ DialogFrame(0x914, R_REPLACE, P_CENTER, GuildBankDialogProc),
        /* 13 guild invite */ DialogFrame(0x14, R_ASSERT, DIALOG_PLACE_UPPER_LEFT, GuildInviteDialogProc),
        /* 14 guild */ DialogFrame(0x914, R_ASSERT, P_CENTER, GuildDialogProc),
        /* 15 hero */ DialogFrame(0x904, R_ASSERT, P_CENTER, HeroDialogProc),
        /* 16 hints */ DialogFrame(0x904, R_ASSERT, P_CENTER, HintsDialogProc),
        /* 17 instance boundary */ DialogFrame(0x14, R_ASSERT, P_CENTER, InstanceBoundaryDialogProc),
        /* 18 instance closing */ DialogFrame(0x14, R_ASSERT, P_CENTER, InstanceClosingDialogProc),
        /* 19 instance join: the offer picks the plain or the dungeon dialog; an
           open one goes at once, so that the new one counts as open */
        DialogFrame(0x14, R_REPLACE, P_CENTER, InstanceJoinDialogProc),
        /* 20 instance kick */ DialogFrame(0x14, R_ASSERT, P_CENTER, InstanceKickDialogProc),
        /* 21 */ DialogNone(),
        /* 22 instance leave button */ DialogPlain(0x10, R_ASSERT, DIALOG_PLACE_ANCHOR, InstanceLeaveButtonProc),
        /* 23 instance pending */ DialogFrame(0x14, R_ASSERT, P_CENTER, InstancePendingDialogProc),
        /* 24 inventory */ DialogFrame(0xD04, R_ASSERT, DIALOG_PLACE_AS_CREATED, InvDialogProc),
        /* 25 item soulbind */ DialogPlain(0, R_KEEP, DIALOG_PLACE_AS_CREATED),
        /* 26 item upgrade */ DialogFrame(0x16, R_CLOSE_OLD, P_CENTER),
        /* 27 kennel */ DialogFrame(0x904, R_ASSERT, DIALOG_PLACE_KENNEL),
        /* 28 loot */ DialogFrame(0x914, R_ASSERT, DIALOG_PLACE_LOOT, LootDialogProc),
        /* 29 mail */ DialogFrame(0x914, R_KEEP, P_CENTER, MailDialogProc),
        /* 30 */ DialogNone(),
        /* 31 megaphone */ DialogFrame(0x914, R_KEEP, P_CENTER),
        /* 32 mini deck */ DialogFrame(0x914, R_REPLACE, P_CENTER),
        /* 33 vorlaith */ DialogFrame(0x904, R_ASSERT, P_CENTER),
        /* 34 the root frame's options */ DialogNone(),
        /* 35 overflow */ DialogFrame(0x814, R_ASSERT, P_CENTER),
        /* 36 map notice: a message box, once maps have names */
        {DIALOG_KIND_MESSAGE_BOX, nullptr, 0, 0, R_ASSERT, DIALOG_PLACE_AS_CREATED},
        /* 37 pet rename */ DialogFrame(0x914, R_REPLACE, P_CENTER),
        /* 38 competitive-play confirmation */ DialogFrame(0x14, R_CLOSE_OLD, DIALOG_PLACE_LEFT_CENTER),
        /* 39 game browser */ DialogFrame(0x904, R_CLOSE_OLD, P_CENTER, nullptr, DIALOG_PAGE_STYLE_WIDE),
        /* 40 tournament group invite */ DialogFrame(0x914, R_CLOSE_OLD, DIALOG_PLACE_AS_CREATED),
        /* 41 locker */ DialogFrame(0x904, R_CLOSE_OLD, P_CENTER),
        /* 42 game password */ DialogFrame(0x14, R_CLOSE_OLD, P_CENTER),
        /* 43 competitive-play toggle */ DialogFrame(0x14, R_CLOSE_OLD, DIALOG_PLACE_LEFT_CENTER),
        /* 44 scoreboard */ DialogFrame(0x914, R_CLOSE_OLD, P_CENTER, nullptr, DIALOG_PAGE_STYLE_WIDE),
        /* 45 */ DialogNone(),
        /* 46 guest completion */ DialogFrame(0x14, R_REPLACE, P_CENTER, QuestGuestCompletionDialogProc),
        /* 47 redirect queue */ DialogFrame(0x14, R_REPLACE, P_CENTER),
        /* 48 redirect ready */ DialogFrame(0x14, R_REPLACE, P_CENTER),
        /* 49 match countdown */ DialogFrame(0x4, R_ASSERT, P_CENTER),
        /* 50 item transmutation */ DialogFrame(0x914, DIALOG_RULE_CLOSE_ONLY, DIALOG_PLACE_SIDE,
                                                ItemTransmutationDialogProc),
        /* 51 vendor */ DialogFrame(0xD04, R_CLOSE_OLD, DIALOG_PLACE_FIT, VendorDialogProc),
        /* 52 waypoint confirmation */ DialogFrame(0x14, R_ASSERT, P_CENTER),
        /* 53 the gameplay scene's world map */ DialogNone(),
        /* 54 objective upgrade */ DialogFrame(0x904, R_KEEP, DIALOG_PLACE_FIT),
        /* 55 world-versus-world score */ DialogFrame(0x904, R_KEEP, DIALOG_PLACE_FIT),
    },
    /* bug report */ DialogFrame(0x914, DIALOG_RULE_ANOTHER, DIALOG_PLACE_JITTER),
    /* web view */ DialogFrame(0x904, DIALOG_RULE_TOGGLE, P_CENTER),
};

// The dialogs that every layout centres, in this order; then those it
// puts at the area's left, vertically centred.
constexpr uint32_t DIALOG_LAYOUT_CENTERED[] = {17, 18, 19, 20, 23, 26, 45, 52, 46, 48, 47};
// These are the two rows that the table places with DIALOG_PLACE_LEFT_CENTER. Layout goes by this
// list and not by the rows' place, so a change of place has to be made in both.
constexpr uint32_t DIALOG_LAYOUT_LEFT_CENTERED[] = {38, 43};
// The dialogs a layout keeps in place at their natural size.
constexpr uint32_t DIALOG_LAYOUT_NATURAL[] = {28, 50, 31, 35, 44, 42};
// The dialogs whose close request wipes them out.
constexpr uint32_t DIALOG_WIPE_OUT[] = {0, 15, 16, 24, 27};

// The dialog frame's look messages.
constexpr uint32_t DIALOG_INVENTORY_WINDOW_PREF = 3;
constexpr uint32_t DIALOG_SCOREBOARD_BACKGROUND = 0x1B;
constexpr uint32_t DIALOG_SCOREBOARD_MASKS = 3;
constexpr uint32_t DIALOG_UPGRADE_BACKGROUND = 0x21;
constexpr uint32_t DIALOG_UPGRADE_CORNER_ICON = 9;
// The widget message that hands a dialog its subject (the companion, the
// kennel).
constexpr uint32_t DIALOG_MSG_SUBJECT = 72;
constexpr uint32_t DIALOG_TEXT_PARAM_LITERAL = 7;

// The array is taken by reference so that its length comes from its type; a pointer parameter
// would lose it. For DIALOG_WIPE_OUT, 24 is found and 25 is not.
template <size_t N>
bool DialogIn(const uint32_t (&ids)[N], uint32_t dialogId) {
    return std::find(ids, ids + N, dialogId) != ids + N;
}

Vec2 DialogAreaCenter(const FrameRect& area) {
    return {(area.x0 + area.x1) / 2, (area.y0 + area.y1) / 2};
}

bool DialogDemo() {
    return ParamGetFlag(PARAM_FLAG_DEMO);
}

// The callers pass the address of a local variable, so a receiver must take the value while it
// handles the message and must not keep the pointer. The cast only fits the parameter type of
// FrameSendMsg.
void DialogSend(uint32_t frameId, uint32_t msgId, const void* payload) {
    FrameSendMsg(frameId, msgId, const_cast<void*>(payload), nullptr);
}

}  // namespace

const DialogTable& DialogManagerGameTable() {
    return s_dialogGameTable;
}

// A creator made while another is the target is refused by the dialog
// manager (asserted) and must not remove that one when it goes.
CDialogManager::CDialogManager(const DialogTable* table) : m_table(table) {
    m_registered = UiDialogMgr()->SetCommand(this) == nullptr;
}

// The open dialogs are not destroyed here: they are children of the scene frame and not owned by
// this object. The command target is cleared only if this object became it.
CDialogManager::~CDialogManager() {
    if (m_registered)
        UiDialogMgr()->SetCommand(nullptr);
    AnchorPointRemoveNotify(this);
}

void CDialogManager::Init(uint32_t sceneFrameId, uint32_t allocatedChildCodesFirst,
                          uint32_t allocatedChildCodesTerm, uint32_t layerValue) {
    // The asserts report a bad call and the test below them refuses it, so the function does not
    // depend on an assert stopping it. The members are set only after all checks: a refused first
    // call leaves the object unbound, and a second call keeps the first binding.
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    ASSERTMSG(allocatedChildCodesFirst < allocatedChildCodesTerm,
              "allocatedChildCodesFirst < allocatedChildCodesTerm");
    // The order test must come first because the subtraction is unsigned: with first 10 and term 5
    // it would wrap to 4294967291 and pass for a large enough block.
    const bool blockFits = allocatedChildCodesFirst < allocatedChildCodesTerm &&
                           DIALOGS <= allocatedChildCodesTerm - allocatedChildCodesFirst;
    ASSERTMSG(blockFits, "DIALOGS <= (allocatedChildCodesTerm - allocatedChildCodesFirst)");
    if (m_sceneFrameId || !sceneFrameId || !blockFits)
        return;
    m_sceneFrameId = sceneFrameId;
    m_first = allocatedChildCodesFirst;
    m_layerValue = layerValue;
    AnchorPointAddNotify(this);
}

// For requests that make no sense before Init, so it asserts as well as answers. Layout,
// GetDialogFrame and OnAnchorPointChanged test m_sceneFrameId themselves and stay silent when it
// is 0.
bool CDialogManager::IsBound() const {
    ASSERTMSG(m_sceneFrameId, "m_sceneFrameId");
    return m_sceneFrameId != 0;
}

// The guild and kennel keys are not the demonstration's.
void CDialogManager::RegisterKeys() {
    if (!IsBound() || ViewGetSceneKind() != VIEW_GAMEPLAY)
        return;
    if (!DialogDemo()) {
        FrameRegisterKey(m_sceneFrameId, DIALOG_CONTROL_KENNEL, FRAME_KEY_ANY_MODIFIERS);
        FrameRegisterKey(m_sceneFrameId, DIALOG_CONTROL_GUILD, FRAME_KEY_ANY_MODIFIERS);
    }
    FrameRegisterKey(m_sceneFrameId, DIALOG_CONTROL_HERO, FRAME_KEY_ANY_MODIFIERS);
    FrameRegisterKey(m_sceneFrameId, DIALOG_CONTROL_HERO_SKILLS, FRAME_KEY_ANY_MODIFIERS);
    FrameRegisterKey(m_sceneFrameId, DIALOG_CONTROL_HERO_WINDOW, FRAME_KEY_ANY_MODIFIERS);
    FrameRegisterKey(m_sceneFrameId, DIALOG_CONTROL_INVENTORY, FRAME_KEY_ANY_MODIFIERS);
    FrameRegisterKey(m_sceneFrameId, DIALOG_CONTROL_CONTACTS, FRAME_KEY_ANY_MODIFIERS);
}

// Returns 1 for a key that was acted on and 0 for one that was not. The actions are asked of
// UiDialogMgr() and not of this class's own Open functions, so that a key takes the same way as
// other requests to the dialog manager.
uint32_t CDialogManager::OnKey(uint32_t control, uint32_t) {
    if (!IsBound())
        return 0;
    CDialogMgr* dialogs = UiDialogMgr();
    switch (control) {
    case DIALOG_CONTROL_GUILD: dialogs->ToggleGuild(); return 1;
    case DIALOG_CONTROL_WVW_SCORE:
        // In competitive play the key is left unhandled. In the demonstration it works only while
        // world-versus-world is available; outside the demonstration that availability is not
        // asked.
        if (PvpCliIsInPvp() || (DialogDemo() && !WvwCliIsAvailable()))
            return 0;
        dialogs->ToggleWvwGameScore();
        return 1;
    case DIALOG_CONTROL_HERO: ToggleHeroOnTab(DIALOG_HERO_KEY_PAGE); return 1;
    case DIALOG_CONTROL_HERO_SKILLS: ToggleHeroOnTab(DIALOG_HERO_SKILLS_KEY_PAGE); return 1;
    case DIALOG_CONTROL_HERO_WINDOW:
        // Only an opening resets the remembered tab to 0. When the dialog is already open, the
        // toggle leaves the preference as it is.
        if (!dialogs->IsDialogOpen(DIALOG_ID_HERO))
            PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, 0);
        dialogs->ToggleHero();
        return 1;
    case DIALOG_CONTROL_INVENTORY: dialogs->ToggleInventory(); return 1;
    case DIALOG_CONTROL_CONTACTS: dialogs->ToggleContacts(); return 1;
    case DIALOG_CONTROL_KENNEL: dialogs->ToggleKennel(); return 1;
    default: return 0;
    }
}

// The last-tab preference is what links a key to its page. If page 2 is remembered and page 3 is
// asked for, the preference becomes 3 and the hero dialog is opened; the next press of the same
// key finds 3 and toggles the dialog instead. The preference must be written before OpenHero, so
// that it already holds the new page when the dialog is made.
void CDialogManager::ToggleHeroOnTab(int32_t tab) {
    CDialogMgr* dialogs = UiDialogMgr();
    if (PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB) == tab) {
        dialogs->ToggleHero();
        return;
    }
    PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, tab);
    dialogs->OpenHero();
}

// The area is kept even before Init, because Place measures against it whenever a dialog opens
// later. Only the dialogs named in the lists below are touched; others, such as the inventory,
// stay as they are when the area changes.
void CDialogManager::Layout(const FrameRect& rect) {
    m_dialogArea = rect;
    if (!m_sceneFrameId)
        return;
    for (const uint32_t dialogId : DIALOG_LAYOUT_CENTERED) {
        if (const uint32_t frame = GetDialogFrame(dialogId))
            Place(frame, DIALOG_PLACE_CENTER);
    }
    for (const uint32_t dialogId : {DIALOG_ID_GUILD_INVITE, DIALOG_ID_INSTANCE_LEAVE_BUTTON}) {
        // These two take their place from the table: the upper left corner for the guild
        // invitation and the anchor point for the leave button.
        if (const uint32_t frame = GetDialogFrame(dialogId))
            Place(frame, m_table->dialogs[dialogId].place);
    }
    for (const uint32_t dialogId : DIALOG_LAYOUT_LEFT_CENTERED) {
        if (const uint32_t frame = GetDialogFrame(dialogId))
            Place(frame, DIALOG_PLACE_LEFT_CENTER);
    }
    for (const uint32_t dialogId : DIALOG_LAYOUT_NATURAL) {
        // The position is set to itself, so only the size changes, back to the native one. Such a
        // dialog stays where it is even if the area has moved.
        if (const uint32_t frame = GetDialogFrame(dialogId))
            FrameSetPosAndSize(frame, FrameGetPosition(frame), FrameGetNativeSize(frame));
    }
}

// The quiet lookup: 0 means that the dialog is not open or that Init has not run, and neither
// asserts. Only an id outside the table does.
uint32_t CDialogManager::GetDialogFrame(uint32_t dialogId) const {
    ASSERTMSG(dialogId < DIALOGS, "dialog < DIALOGS");
    if (dialogId >= DIALOGS || !m_sceneFrameId)
        return 0;
    return FrameGetChild(m_sceneFrameId, m_first + dialogId);
}

// The strict lookup, for requests that expect the dialog to be open: a missing frame asserts and
// gives 0. Use GetDialogFrame where a closed dialog is an ordinary case.
uint32_t CDialogManager::ExistingDialog(uint32_t dialogId) const {
    ASSERTMSG(dialogId < DIALOGS, "dialog < DIALOGS");
    if (dialogId >= DIALOGS || !IsBound())
        return 0;
    const uint32_t frameId = FrameGetChild(m_sceneFrameId, m_first + dialogId);
    ASSERTMSG(frameId, "frameId");
    return frameId;
}

// Goes from the dialog frame to its page and from there to the page's object, and gives null if
// the dialog is not open. The callers cast the result to an interface without a check, so a table
// that names another widget for such a row must bring an object with the same interface.
void* CDialogManager::PageObject(uint32_t dialogId) const {
    const uint32_t frameId = GetDialogFrame(dialogId);
    return frameId ? FrameGetObject(CtlDialogGetPage(frameId)) : nullptr;
}

void CDialogManager::Place(uint32_t frameId, uint32_t place) {
    // A copy, because the insets below change the rectangle and m_dialogArea must stay as Layout
    // gave it.
    FrameRect area = m_dialogArea;
    const Vec2 size = FrameGetNativeSize(frameId);
    // The y at which a frame of this height sits in the middle: with an area from 0 to 1000 and a
    // height of 200 it is 500 - 100 = 400.
    const float middleY = (area.y0 + area.y1) / 2 - size.y / 2;
    switch (place) {
    case DIALOG_PLACE_CENTER: FrameSetMargins(frameId, FRAME_MARGINS_PLACE_CENTER, &area, nullptr); return;
    case DIALOG_PLACE_UPPER_LEFT:
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &area, DIALOG_INSET_UPPER_LEFT);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &area, DIALOG_INSET_UPPER_LEFT);
        FrameSetMargins(frameId, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, &area, nullptr);
        return;
    case DIALOG_PLACE_LEFT_CENTER:
        FrameSetMargins(frameId, FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_LEFT, &area, nullptr);
        return;
    case DIALOG_PLACE_ANCHOR:
        // The anchor point is in screen coordinates and the button is positioned within the scene
        // frame, hence the conversion.
        PlaceAt(frameId, FrameScreenToLocal(m_sceneFrameId, AnchorPointGet(ANCHOR_POINT_LEAVE_BUTTON)));
        return;
    // The distance is measured to the dialog's right edge, so its width is taken off too: with x1
    // at 1600 and a width of 400, x is 1200 less DIALOG_KENNEL_FROM_RIGHT.
    case DIALOG_PLACE_KENNEL: PlaceAt(frameId, {area.x1 - DIALOG_KENNEL_FROM_RIGHT - size.x, middleY}); return;
    case DIALOG_PLACE_SIDE: PlaceAt(frameId, {area.x1 - DIALOG_SIDE_FROM_RIGHT - size.x, middleY}); return;
    case DIALOG_PLACE_LOOT:
        PlaceAt(frameId, {area.x1 - size.x - DIALOG_LOOT_FROM_RIGHT, area.y0 + DIALOG_LOOT_FROM_BOTTOM});
        return;
    case DIALOG_PLACE_FIT: {
        // Unlike PlaceAt, which gives a frame its native size, this asks for a size suited to the
        // area and centres that: in an area from 0 to 1000, a fitted width of 600 puts x at 500 -
        // 300 = 200.
        const Vec2 fitted = FrameGetNativeSizeFit(frameId, {area.x1 - area.x0, area.y1 - area.y0});
        const Vec2 center = DialogAreaCenter(area);
        FrameSetPosAndSize(frameId, {center.x - fitted.x / 2, center.y - fitted.y / 2}, fitted);
        return;
    }
    case DIALOG_PLACE_JITTER: {
        const Vec2 center = DialogAreaCenter(area);
        // Moves the frame off the centre by a random amount, so that several windows of one kind
        // need not cover each other exactly. A random value of 0.5 gives no shift and 0.25 gives
        // minus half of DIALOG_JITTER.
        const float dx = RandomGetFloat() * 2 * DIALOG_JITTER - DIALOG_JITTER;
        const float dy = RandomGetFloat() * 2 * DIALOG_JITTER - DIALOG_JITTER;
        PlaceAt(frameId, {center.x - size.x / 2 + dx, center.y - size.y / 2 + dy});
        return;
    }
    // DIALOG_PLACE_AS_CREATED ends here, and the frame keeps the place its creation gave it.
    default: return;
    }
}

void CDialogManager::PlaceAt(uint32_t frameId, Vec2 pos) {
    FrameSetPosAndSize(frameId, pos, FrameGetNativeSize(frameId));
}

void CDialogManager::SetTitle(uint32_t frameId, const char16_t* codedTitle) {
    CtlDialogSetTitle(frameId, codedTitle, CTL_DIALOG_KEY_NONE);
}

// The table is indexed without a check, so dialogId must be below DIALOGS; the callers in this
// class pass constants.
uint32_t CDialogManager::Open(uint32_t dialogId, void* createParam) {
    return OpenEntry(m_table->dialogs[dialogId], dialogId, createParam);
}

// A dialog whose widget the client does not have is refused here, with a
// line, before anything else is asked.
uint32_t CDialogManager::OpenEntry(const DialogEntry& entry, uint32_t offset, void* createParam) {
    if (!IsBound())
        return 0;
    // Because this comes before the search for an open frame, the row's rule plays no part for a
    // dialog without a widget.
    if (!entry.proc) {
        LogMsg(LOG_SEVERITY_DEBUG, "Dialog %u is not part of this client; the request is refused.", offset);
        return 0;
    }
    const uint32_t childCode = m_first + offset;
    const uint32_t existing = FrameGetChild(m_sceneFrameId, childCode);
    if (existing) {
        // The rules fall into three groups. KEEP and TOGGLE answer the open frame, ASSERT and
        // CLOSE_ONLY answer 0, and the others go on to create a new frame. So a frame id in the
        // answer does not prove that the dialog is new, and 0 does not always mean a failure. In
        // the first two groups createParam is not used.
        switch (entry.rule) {
        case DIALOG_RULE_ASSERT:
            ASSERTMSG(!existing, "!FrameGetChild(m_sceneFrameId, childCode)");
            return 0;
        case DIALOG_RULE_KEEP: return existing;
        case DIALOG_RULE_REPLACE: FrameDestroy(existing); break;
        case DIALOG_RULE_CLOSE_OLD: FrameClose(existing); break;
        case DIALOG_RULE_TOGGLE: CtlDialogToggle(existing); return existing;
        case DIALOG_RULE_CLOSE_ONLY: FrameClose(existing); return 0;
        // DIALOG_RULE_ANOTHER comes here: the open frame stays and a further one is created under
        // the same child code, as for the bug report.
        default: break;
        }
    }
    // Only a new frame is placed. One that was kept or toggled has returned above and stays where
    // it is.
    const uint32_t frameId = Create(entry, childCode, createParam);
    if (frameId)
        Place(frameId, entry.place);
    return frameId;
}

uint32_t CDialogManager::Create(const DialogEntry& entry, uint32_t childCode, void* createParam) {
    // A dialog entry's proc becomes the page inside a dialog frame, while for the other kinds it
    // is the frame's own proc. This decides whether the CtlDialog functions may be used on the
    // result.
    if (entry.kind == DIALOG_KIND_DIALOG)
        return CtlDialogCreate(m_sceneFrameId, entry.style, childCode, entry.pageStyle, entry.proc, createParam);
    return FrameCreate(m_sceneFrameId, entry.style, childCode, entry.proc, createParam);
}

ICommerceDialogFrame* CDialogManager::GetCommerceDialog() {
    return static_cast<ICommerceDialogFrame*>(PageObject(DIALOG_ID_COMMERCE));
}

IMailDialogFrame* CDialogManager::GetMailDialog() {
    return static_cast<IMailDialogFrame*>(PageObject(DIALOG_ID_MAIL));
}

uint32_t CDialogManager::OpenAccountDialog() {
    return Open(DIALOG_ID_ACCOUNT, nullptr);
}

uint32_t CDialogManager::OpenAccountStorage() {
    return Open(DIALOG_ID_ACCOUNT_STORAGE, nullptr);
}

// Opens the bug report, whose row allows several at once and shifts each one a little from the
// centre.
uint32_t CDialogManager::OpenPopup() {
    return OpenEntry(m_table->bugReport, DIALOG_BUG_REPORT_OFFSET, nullptr);
}

uint32_t CDialogManager::OpenCommerce() {
    return Open(DIALOG_ID_COMMERCE, nullptr);
}

// An open prompt is kept and gets the new companion.
uint32_t CDialogManager::OpenCompanionUnlocked(uint32_t companion) {
    const uint32_t frameId = Open(DIALOG_ID_COMPANION_UNLOCKED, nullptr);
    if (frameId)
        DialogSend(frameId, DIALOG_MSG_SUBJECT, &companion);
    return frameId;
}

// Page 1 is the looking-for-group tab.
uint32_t CDialogManager::OpenContacts(uint32_t page) {
    const uint32_t frameId = Open(DIALOG_ID_CONTACTS, nullptr);
    // Any page other than 0 leads to the looking-for-group tab, and 0 leaves the tab alone. The
    // row keeps an open window, so a request for the tab also switches a window that is already
    // shown.
    auto* contacts = frameId && page ? static_cast<IContacts*>(PageObject(DIALOG_ID_CONTACTS)) : nullptr;
    if (contacts)
        contacts->ShowLfgTab();
    return frameId;
}

uint32_t CDialogManager::OpenCrafting(uint32_t) {
    return Open(DIALOG_ID_CRAFTING, nullptr);
}

uint32_t CDialogManager::OpenDialog8() {
    return Open(DIALOG_ID_8, nullptr);
}

// Only for a player whose guild the guild client knows.
uint32_t CDialogManager::OpenEmblem() {
    if (!EmblemDialogCanOpen())
        return 0;
    return Open(DIALOG_ID_EMBLEM, nullptr);
}

// The inventory's use request comes with the item client; the controlled
// character and its inventory are checked already.
uint32_t CDialogManager::InventoryRequest(ItemClient::CItem*) {
    CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
    ASSERTMSG(character, "character");
    if (!character)
        return 0;
    ASSERTMSG(character->GetInventory(), "inventory");
    LogMsg(LOG_SEVERITY_DEBUG, "Using an item is not part of this client; the request is refused.");
    return 0;
}

uint32_t CDialogManager::OpenGuildBank(const void* bankSession) {
    ASSERTMSG(bankSession, "bankSession");
    if (!bankSession)
        return 0;
    // The session reaches the widget only as its creation parameter. The row replaces an open
    // dialog, so a request with another session gets a new dialog made with that session.
    return Open(DIALOG_ID_GUILD_BANK, const_cast<void*>(bankSession));
}

// Only for a player in no guild, and not in the demonstration.
uint32_t CDialogManager::OpenGuildInvite(GuildClient::IGuild* guild) {
    if (DialogDemo())
        return 0;
    CharClient::IPlayer* player = CharClientContext()->GetControlledPlayer();
    if (!player)
        return 0;
    if (!player->GetGuildGuid().IsZero())
        return 0;
    return Open(DIALOG_ID_GUILD_INVITE, guild);
}

uint32_t CDialogManager::OpenGuild() {
    if (DialogDemo())
        return 0;
    const uint32_t frameId = Open(DIALOG_ID_GUILD, nullptr);
    if (frameId) {
        CtlDialogSetBackgroundMask(frameId, 0);
        CtlDialogSetBackgroundMask2(frameId, 0);
    }
    return frameId;
}

uint32_t CDialogManager::OpenHero() {
    return Open(DIALOG_ID_HERO, nullptr);
}

uint32_t CDialogManager::OpenHints() {
    return Open(DIALOG_ID_HINTS, nullptr);
}

uint32_t CDialogManager::OpenInstanceBoundary() {
    return Open(DIALOG_ID_INSTANCE_BOUNDARY, nullptr);
}

uint32_t CDialogManager::OpenInstanceClosing() {
    return Open(DIALOG_ID_INSTANCE_CLOSING, nullptr);
}

// A table's own widget for the join dialog stands; the game's table names
// the plain one, and the offer picks it or the dungeon dialog.
uint32_t CDialogManager::OpenInstanceJoin(const InstanceClient::CInstanceJoinable* offer) {
    // A copy, because the table is constant and only the widget differs for this offer; style,
    // rule and place remain those of the row. The comparison with the plain widget is what lets
    // another table keep its own.
    DialogEntry entry = m_table->dialogs[DIALOG_ID_INSTANCE_JOIN];
    if (entry.proc == InstanceJoinDialogProc)
        entry.proc = InstanceJoinDialogProcFor(offer);
    return OpenEntry(entry, DIALOG_ID_INSTANCE_JOIN, const_cast<InstanceClient::CInstanceJoinable*>(offer));
}

uint32_t CDialogManager::OpenInstanceKick() {
    return Open(DIALOG_ID_INSTANCE_KICK, nullptr);
}

uint32_t CDialogManager::OpenInstanceLeaveButton() {
    const uint32_t frameId = Open(DIALOG_ID_INSTANCE_LEAVE_BUTTON, nullptr);
    // The layer is the one given to Init. The button's position comes from the anchor point, both
    // here at its creation and again in Layout.
    if (frameId)
        FrameSetLayer(frameId, int32_t(m_layerValue));
    return frameId;
}

uint32_t CDialogManager::OpenInstancePending() {
    return Open(DIALOG_ID_INSTANCE_PENDING, nullptr);
}

// The inventory window shows the controlled player's inventory.
uint32_t CDialogManager::OpenInventory() {
    const uint32_t frameId = Open(DIALOG_ID_INVENTORY, nullptr);
    if (!frameId)
        return 0;
    // The page object exists only once the dialog does, so the player is handed over after Open.
    // SetPlayer gets what GetControlledPlayer answers, which can be null.
    if (auto* inventory = static_cast<IInventoryDialog*>(PageObject(DIALOG_ID_INVENTORY)))
        inventory->SetPlayer(CharClientContext()->GetControlledPlayer());
    CtlDialogSetWindowPref(frameId, DIALOG_INVENTORY_WINDOW_PREF);
    return frameId;
}

uint32_t CDialogManager::OpenItemUpgrade(ItemClient::CItem* target, ItemClient::CItem* upgrade) {
    // The array lives only until this function returns, so a widget must copy both pointers out of
    // the creation parameter. The target comes first, the upgrade second.
    ItemClient::CItem* pair[2] = {target, upgrade};
    return Open(DIALOG_ID_ITEM_UPGRADE, pair);
}

// The kennel gets the controlled character's kennel.
uint32_t CDialogManager::OpenKennel() {
    const uint32_t frameId = Open(DIALOG_ID_KENNEL, nullptr);
    if (frameId) {
        CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
        CharClient::CKennel* kennel = character ? character->GetKennel() : nullptr;
        // The payload is the address of the pointer, not the kennel itself. The message is sent
        // even when there is no controlled character, so the receiver has to expect a null kennel.
        DialogSend(frameId, DIALOG_MSG_SUBJECT, &kennel);
    }
    return frameId;
}

uint32_t CDialogManager::OpenLoot(LootClient::ILootable* lootable) {
    return Open(DIALOG_ID_LOOT, lootable);
}

uint32_t CDialogManager::OpenMail() {
    return Open(DIALOG_ID_MAIL, nullptr);
}

uint32_t CDialogManager::OpenMegaphone(ItemClient::CItem* item) {
    // Passes the address of the parameter, so the widget receives a pointer to the item pointer,
    // valid during this call only. OpenLoot and OpenMiniDeck pass the object itself; a widget's
    // proc has to read the form its request uses.
    return Open(DIALOG_ID_MEGAPHONE, &item);
}

// Without a deck the open one only goes.
uint32_t CDialogManager::OpenMiniDeck(ItemClient::CItem* item) {
    if (!IsBound())
        return 0;
    // Must come before the test of item: the row's replace rule would destroy the open dialog too,
    // but without an item Open is not reached.
    if (const uint32_t open = GetDialogFrame(DIALOG_ID_MINI_DECK))
        FrameDestroy(open);
    if (!item)
        return 0;
    const uint32_t frameId = Open(DIALOG_ID_MINI_DECK, item);
    if (frameId)
        SetTitle(frameId, TextGetCoded(DIALOG_TEXT_MINI_DECK));
    return frameId;
}

uint32_t CDialogManager::OpenVorlaith() {
    const uint32_t frameId = Open(DIALOG_ID_VORLAITH, nullptr);
    if (frameId)
        SetTitle(frameId, TextFormat(DIALOG_TEXT_VORLAITH, DIALOG_TEXT_PARAM_LITERAL, u"Vorlaith (mkstr", 0));
    return frameId;
}

// The root frame's; the dialog manager answers it.
uint32_t CDialogManager::OpenOptions() {
    return 0;
}

uint32_t CDialogManager::OpenOverflow() {
    const uint32_t frameId = Open(DIALOG_ID_OVERFLOW, nullptr);
    if (frameId)
        SetTitle(frameId, TextGetCoded(DIALOG_TEXT_OVERFLOW));
    return frameId;
}

uint32_t CDialogManager::OpenNewMapMessage() {
    return Open(DIALOG_ID_NEW_MAP_MESSAGE, nullptr);
}

uint32_t CDialogManager::OpenPetRename(uint32_t equipSlot) {
    // Every slot past the kennel's is refused, not only the count itself.
    ASSERTMSG(equipSlot < CHAR_KENNEL_RANGER_PET_EQUIP_SLOTS, "equipSlot != CHAR_KENNEL_RANGER_PET_EQUIP_SLOTS");
    if (equipSlot >= CHAR_KENNEL_RANGER_PET_EQUIP_SLOTS)
        return 0;
    const uint32_t frameId = Open(DIALOG_ID_PET_RENAME, &equipSlot);
    if (frameId)
        SetTitle(frameId, TextGetCoded(DIALOG_TEXT_PET_RENAME));
    return frameId;
}

uint32_t CDialogManager::OpenDialog38() {
    return Open(DIALOG_ID_38, nullptr);
}

uint32_t CDialogManager::OpenGameBrowser() {
    return Open(DIALOG_ID_GAME_BROWSER, nullptr);
}

// A new invitation replaces the shown one; the tournament client, which
// would hold the pending invitations, is not part of this client, so none
// is shown.
uint32_t CDialogManager::OpenDialog40() {
    if (const uint32_t open = GetDialogFrame(DIALOG_ID_40))
        FrameClose(open);
    return 0;
}

uint32_t CDialogManager::OpenLocker() {
    return Open(DIALOG_ID_LOCKER, nullptr);
}

uint32_t CDialogManager::OpenGameBrowserPassword(uint32_t game) {
    return Open(DIALOG_ID_GAME_BROWSER_PASSWORD, &game);
}

uint32_t CDialogManager::OpenDialog43() {
    return Open(DIALOG_ID_43, nullptr);
}

uint32_t CDialogManager::OpenScoreboard() {
    const uint32_t frameId = Open(DIALOG_ID_SCOREBOARD, nullptr);
    if (frameId) {
        // The row closes an open scoreboard and makes a new one, so a frame returned here is new
        // and needs its title and look each time.
        SetTitle(frameId, TextGetCoded(DIALOG_TEXT_SCOREBOARD));
        CtlDialogSetBackground(frameId, DIALOG_SCOREBOARD_BACKGROUND);
        CtlDialogSetBackgroundMask(frameId, DIALOG_SCOREBOARD_MASKS);
        CtlDialogSetBackgroundMask2(frameId, DIALOG_SCOREBOARD_MASKS);
    }
    return frameId;
}

// A new offer replaces the shown prompt; without a quest that offers it
// the shown one only goes. The shown prompt goes first, so that it lets go
// of the quest it asked about before the source names the quest to ask
// about now.
uint32_t CDialogManager::OpenGuestCompletion() {
    if (const uint32_t open = GetDialogFrame(DIALOG_ID_GUEST_COMPLETION))
        FrameDestroy(open);
    // The quest that was found is not passed on: the prompt is created with a null parameter, and
    // the search only decides whether it is shown.
    if (QuestGuestCompletion::DlgQuestGuestCompletionFindQuest())
        return Open(DIALOG_ID_GUEST_COMPLETION, nullptr);
    LogMsg(LOG_SEVERITY_DEBUG, "No quest offers guest completion; the prompt is not shown.");
    return 0;
}

uint32_t CDialogManager::OpenRedirectQueue() {
    return Open(DIALOG_ID_REDIRECT_QUEUE, nullptr);
}

uint32_t CDialogManager::OpenRedirectQueueReady() {
    return Open(DIALOG_ID_REDIRECT_QUEUE_READY, nullptr);
}

uint32_t CDialogManager::OpenItemSoulbind(ItemClient::CItem* item, uint32_t mode, int32_t slot) {
    // The widget receives this block as an untyped pointer and so depends on the order and types
    // of the fields; a change here needs the same change where the block is read. It is a local
    // and ends with the call.
    struct {
        ItemClient::CItem* item;
        uint32_t mode;
        int32_t slot;
    } values{item, mode, slot};
    return Open(DIALOG_ID_ITEM_SOULBIND, &values);
}

// The dialog manager turns this request into OpenItemSoulbind itself.
uint32_t CDialogManager::OpenItemSoulbindDefault(ItemClient::CItem*) {
    ASSERT_ALWAYS("!\"OpenItemSoulbindDefault is the dialog manager's\"");
    return 0;
}

uint32_t CDialogManager::OpenMatchCountdown(uint32_t) {
    return Open(DIALOG_ID_MATCH_COUNTDOWN, nullptr);
}

uint32_t CDialogManager::OpenItemTransmutation(ItemClient::CItem* consumable) {
    // The row's rule only closes an open dialog, so a second request puts it away and answers 0; a
    // third opens it again.
    return Open(DIALOG_ID_ITEM_TRANSMUTATION, &consumable);
}

uint32_t CDialogManager::OpenVendor() {
    // The vendor dialog is fitted to the area's width and height, and a reversed area would make
    // them negative: x0 at 10 and x1 at 5 give -5.
    ASSERTMSG(m_dialogArea.x0 <= m_dialogArea.x1 && m_dialogArea.y0 <= m_dialogArea.y1,
              "m_dialogArea.IsValid()");
    return Open(DIALOG_ID_VENDOR, nullptr);
}

uint32_t CDialogManager::OpenWaypointConfirmation(const void* pointOfInterest) {
    ASSERTMSG(pointOfInterest, "poiDef");
    if (!pointOfInterest)
        return 0;
    return Open(DIALOG_ID_WAYPOINT_CONFIRMATION, nullptr);
}

uint32_t CDialogManager::OpenWebDialog(const void* browser) {
    return Open(DIALOG_ID_WEB, &browser);
}

uint32_t CDialogManager::OpenWebDialogDefault() {
    uint32_t page[2] = {1, 0};
    // The entry is opened under the web dialog's child code, so a web dialog that is already open
    // is toggled and no second one is made. The parameter is two numbers here but the address of a
    // pointer in OpenWebDialog, so the two entries' widgets must read different parameters.
    return OpenEntry(m_table->webView, DIALOG_ID_WEB, page);
}

uint32_t CDialogManager::OpenWvwObjectiveUpgrade() {
    // Has to be read before Open, after which the frame exists in either case. The row keeps an
    // open dialog, and one that was kept already has its look.
    const bool wasOpen = GetDialogFrame(DIALOG_ID_WVW_OBJECTIVE_UPGRADE) != 0;
    const uint32_t frameId = Open(DIALOG_ID_WVW_OBJECTIVE_UPGRADE, nullptr);
    if (frameId && !wasOpen) {
        CtlDialogSetBackground(frameId, DIALOG_UPGRADE_BACKGROUND);
        CtlDialogSetCornerIcon(frameId, DIALOG_UPGRADE_CORNER_ICON);
    }
    return frameId;
}

uint32_t CDialogManager::OpenWvwGameScore() {
    return Open(DIALOG_ID_WVW_GAME_SCORE, nullptr);
}

// The options dialog is the root frame's and is left alone; the dialogs
// that wipe in wipe out.
uint32_t CDialogManager::CloseDialog(uint32_t dialogId) {
    // Tested before the lookup because the options dialog is not a child of this scene, and
    // ExistingDialog would assert on the missing frame.
    if (dialogId == DIALOG_ID_OPTIONS)
        return 0;
    const uint32_t frameId = ExistingDialog(dialogId);
    if (!frameId)
        return 0;
    if (DialogIn(DIALOG_WIPE_OUT, dialogId))
        CtlDialogToggle(frameId);
    else
        FrameClose(frameId);
    return 1;
}

// Removes the frame without the wipe or close that CloseDialog uses. Answers 1 if there was a
// frame and 0 if not; a dialog that is not open also asserts.
uint32_t CDialogManager::DestroyDialog(uint32_t dialogId) {
    const uint32_t frameId = ExistingDialog(dialogId);
    if (!frameId)
        return 0;
    FrameDestroy(frameId);
    return 1;
}

void CDialogManager::OnAnchorPointChanged(const Vec2&, uint32_t id) {
    // The button is not moved here. The layout is marked as out of date, and the next Layout reads
    // the anchor point anew and places the button by it; changes of other anchor points do not
    // matter to these dialogs.
    if (id == ANCHOR_POINT_LEAVE_BUTTON && m_sceneFrameId)
        FrameInvalidateLayout(m_sceneFrameId);
}

}  // namespace Ui
