// The new-item announcer's column and its item and coin tiles.
#include "Game/Ui/Widgets/QuickLaunch/QlInventoryAnnouncement.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliQuestMgr.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Services/Item/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemDefImage.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/QuickLaunch/QlFace.h"

#include <algorithm>
#include <cmath>

// The largest unit reached decides alone: 1234 gives the silver coin, 9999 still silver, and 0
// falls through to copper.
uint32_t QuickLaunchCoinArt(uint32_t amount) {
    if (amount >= 10000)
        return QUICK_LAUNCH_ART_COIN_GOLD;
    return amount >= 100 ? QUICK_LAUNCH_ART_COIN_SILVER : QUICK_LAUNCH_ART_COIN_COPPER;
}

namespace Ui::QuickLaunch {

namespace {

enum : uint32_t {
    TILE_STYLE = 16,
    TILE_IMAGE_STYLE = 0x88,
    TILE_NAME_STYLE = 16,
    TILE_NAME_TEXT_STYLE = 6,
    TILE_NAME_TEXT_FLAGS = 0x10,
    TILE_MOUSE_BUTTONS = 1,
    COIN_MOUSE_BUTTONS = 0x11,
    TILE_ART_SHADER = 1,
    TILE_BACKGROUND_LAYER = 0,
    TILE_COIN_LAYER = 2,
    TOOL_TIP_CONTENT_STYLE = 256,
};
constexpr Vec2 TILE_ART_SIZE = {32, 32};
constexpr float TILE_ART_BORDER = 8;
constexpr Vec2 COIN_ART_SIZE = {64, 64};
// The column is never lower than one tile, which keeps m_maxVisible at 1 or more.
constexpr float TILE_MIN_HEIGHT = QUICK_LAUNCH_ANNOUNCER_TILE;

// The tile background over the rectangle.
void DrawTileBackground(uint32_t frameId, const FrameRect& rect) {
    // The material is released once the nine-patch is drawn; without one the tile just has no
    // background.
    CIGrMaterial* material = UiArtMaterial(QUICK_LAUNCH_ART_TILE, TILE_ART_SHADER);
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(TILE_BACKGROUND_LAYER);
    params.SetMaterial(material, TILE_ART_SIZE);
    params.SetModelRect(rect);
    UiCommonDrawNinePatch(frameId, params, TILE_ART_BORDER, TILE_ART_BORDER);
    GrMaterialRelease(material);
}

FrameRect PaintRect(void* param) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    return {paint->x0, paint->y0, paint->x1, paint->y1};
}

// A click on a tile opens the inventory.
void OpenInventory() {
    // A click while the inventory is open changes nothing.
    if (!UiDialogMgr()->IsDialogOpen(DIALOG_ID_INVENTORY))
        UiDialogMgr()->OpenInventory();
}

// One announcement: its age and its tile, and the tween from its start to
// its target height (the tile's foot above the column's).
struct Entry {
    // Seconds since the arrival. It runs on while the tile leaves, and the entry is not removed
    // before it reaches the lifetime.
    float age;
    uint32_t childCode;
    // Seconds into the current movement, from 0 to QUICK_LAUNCH_ANNOUNCER_ANIM_TIME, not a
    // fraction.
    float tween;
    float startY;
    float targetY;
};

float Smoothstep(float tween) {
    const float t = tween / QUICK_LAUNCH_ANNOUNCER_ANIM_TIME;
    return (3 - 2 * t) * t * t;
}

// The column. Inventory notifications add entries at the back of m_entries, Advance ages them and
// removes them from the front, and the sized message places their tiles. The list has two parts:
// the last m_visible entries are shown, those before them are leaving. Since that split is counted
// from the end, erasing at the front does not disturb it.
class CAnnouncerFrame final : public TCtlInstance<CAnnouncerFrame>, public CharClient::IInventoryNotify {
public:
    ~CAnnouncerFrame() {
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        // Null once the inventory has gone, which has then already been left in
        // OnInventoryDestroyed.
        if (m_invReg)
            m_invReg->RemoveNotify(this, __FILE__);
        if (!m_entries.empty() && m_visible != 0)
            UiAnimController()->SetStateFlag1(false);
    }

    void OnCreate(const void*) {
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        // The inventory is chosen once, here. Without a controlled character m_invReg stays null,
        // FromOwner refuses every notification and the column stays empty.
        if (CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter())
            m_invReg = character->GetInventory();
        if (m_invReg)
            m_invReg->AddNotify(this, __FILE__);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        if (param)
            Advance(static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) {
        // Tiles get their places only here, so a tween becomes visible only because Advance
        // invalidates the layout.
        for (size_t index = 0; index < m_entries.size(); ++index)
            PlaceTile(index);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        // The offered height is kept within one tile and the maximum, and whole tiles are counted
        // in it: 30 becomes 48 and shows one, 200 stays 200 and shows four, 618 becomes 480 and
        // shows ten.
        const float height = std::clamp(static_cast<const FrameNativeSizeMsg*>(param)->maxHeight, TILE_MIN_HEIGHT,
                                        QUICK_LAUNCH_ANNOUNCER_MAX_HEIGHT);
        m_maxVisible = uint32_t(std::floor(height / QUICK_LAUNCH_ANNOUNCER_TILE));
        // Each Retire lowers m_visible by one, which ends the loop. With three shown and room for
        // one, it retires index 0 and then index 1, so the youngest stays.
        while (m_visible > m_maxVisible)
            Retire(m_entries.size() - m_visible);
        QuickLaunchAnswerSize(param, {QUICK_LAUNCH_ANNOUNCER_WIDTH, height});
    }

    // CharClient::IInventoryNotify
    void OnItemAdded(CharClient::CCharacter* character, ItemClient::CItem* item, uint32_t locationType, uint32_t,
                     uint32_t sourceLocationType) override {
        if (!FromOwner(character) || !item)
            return;
        // Source 0 marks a new arrival; a move from another location is passed over. Stackable
        // items are left to OnItemReceived, which brings the quantity, while this announces a
        // count of one.
        if (sourceLocationType == 0 && locationType == ConstItem::LOCATION_INVENTORY && !item->GetItemStackable())
            Announce(character, item, 1);
    }
    void OnItemReceived(CharClient::CCharacter* character, ItemClient::CItem* item, uint32_t quantity) override {
        if (FromOwner(character) && item)
            Announce(character, item, quantity);
    }
    void OnCoinsChanged(CharClient::CCharacter* character, uint32_t oldCoins) override {
        // Coins do not go through Announce, so the preference is checked here too.
        if (!FromOwner(character) || !PrefGetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS))
            return;
        const uint32_t coins = m_invReg->GetCoins();
        // The inventory already holds the new sum, and only a rise is announced: from 250 to 100
        // shows nothing, from 100 to 200 shows a tile for 100.
        if (oldCoins >= coins)
            return;
        // The tile gets a pointer to this local and copies the value in its OnCreate, so nothing
        // may keep the pointer after the creation.
        uint32_t amount = coins - oldCoins;
        const uint32_t code = AddEntry();
        FrameCreate(ThisFrame(), TILE_STYLE, code, QuickLaunchCoinTileProc, &amount);
        SetTileLayer(code);
    }
    // Clearing the pointer keeps the destructor from calling into the gone inventory and makes
    // FromOwner refuse from then on. Tiles already shown live out their time.
    void OnInventoryDestroyed(CharClient::CCharacter*) override {
        if (!m_invReg)
            return;
        m_invReg->RemoveNotify(this, __FILE__);
        m_invReg = nullptr;
    }

private:
    // False without an inventory as well as for another character's; either case also trips the
    // assertion.
    bool FromOwner(CharClient::CCharacter* character) const {
        const bool owner = m_invReg && character == m_invReg->GetOwnerCharacter();
        ASSERTMSG(owner, "character == m_invReg->GetOwnerCharacter()");
        return owner;
    }

    // A reward of the quest just completed is not announced: the quest's
    // own reward shows it.
    static bool IsQuestReward(CharClient::CCharacter* character, const Content::IItemDef* itemDef) {
        CharClient::CPlayer* player = character->GetPlayer();
        // The quest manager is fetched only once the player has one reported.
        CharClient::IQuestMgr* quests = player && player->IsQuestMgrReported() ? player->GetQuestMgr() : nullptr;
        CharClient::IQuest* quest = quests ? quests->GetActiveQuest() : nullptr;
        if (!quest || !quest->IsComplete())
            return false;
        const Content::IQuestDef* questDef = quest->GetQuestDef();
        // Rewards are matched by item definition, not by the single item, and only while the
        // active quest is complete.
        for (uint32_t index = 0; index < questDef->GetItemRewardCount(); ++index)
            if (const Content::IQuestItemReward* reward = questDef->GetItemReward(index);
                reward && reward->GetItem() == itemDef)
                return true;
        return false;
    }

    void Announce(CharClient::CCharacter* character, const ItemClient::IItem* item, uint32_t count) {
        if (!PrefGetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS))
            return;
        ASSERTMSG(character->IsPlayer(), "character->IsPlayer()");
        // All refusals come before AddEntry, because that already takes a code and a place and may
        // retire the oldest tile.
        if (!character->IsPlayer() || IsQuestReward(character, item->GetDef()))
            return;
        const uint32_t code = AddEntry();
        const uint32_t tile = FrameCreate(ThisFrame(), TILE_STYLE, code, QuickLaunchItemTileProc, nullptr);
        SetTileLayer(code);
        // The tile is created empty and filled through its interface. If it could not be made, the
        // entry still holds its place for its lifetime; the other methods skip an entry without a
        // tile.
        if (tile)
            CtlInstanceFromFrame<IItemFrame>(tile)->SetItem(item, count);
    }

    void SetTileLayer(uint32_t code) const {
        // The code doubles as the layer, so a younger tile has a higher layer than an older one.
        if (const uint32_t tile = GetChildFrame(code))
            FrameSetLayer(tile, int32_t(code));
    }

    // The new entry's child code.
    uint32_t AddEntry() {
        // Taken before m_visible is raised: with two shown, the third stands at 96. Start and
        // target are equal, so a new tile appears in its place without sliding, unless the Retire
        // below moves it at once. With ten shown, the eleventh starts at 480 and slides to 432.
        const float y = float(m_visible) * QUICK_LAUNCH_ANNOUNCER_TILE;
        const uint32_t code = m_nextChildCode++;
        m_entries.push_back({0, code, 0, y, y});
        ++m_visible;
        if (m_visible > m_maxVisible)
            Retire(m_entries.size() - m_visible);
        // Also while older tiles are still leaving: a tile shows again.
        if (m_visible == 1)
            UiAnimController()->SetStateFlag1(true);
        FrameInvalidateNativeSize(ThisFrame());
        return code;
    }

    // The height between start and target at this moment: from 48 to 0, halfway through the time,
    // it is 24.
    float CurrentY(const Entry& entry) const {
        return entry.startY + (entry.targetY - entry.startY) * Smoothstep(entry.tween);
    }

    // The entry starts leaving; the visible ones close ranks.
    void Retire(size_t index) {
        // The index must be that of the oldest shown entry, m_entries.size() - m_visible, since
        // lowering m_visible moves exactly that one to the leaving part.
        Entry& entry = m_entries[index];
        // Read before target and tween change, so that a tile caught in mid-slide goes on from
        // where it stands and does not jump.
        entry.startY = CurrentY(entry);
        entry.targetY = 0;
        entry.tween = 0;
        // The fade takes as long as the slide and the shrinking, so all three end together.
        if (const uint32_t tile = GetChildFrame(entry.childCode))
            FrameFade(tile, 0, 1, 0, QUICK_LAUNCH_ANNOUNCER_ANIM_TIME);
        --m_visible;
        // Computed after m_visible was lowered, so it skips the entry that has just started to
        // leave.
        const size_t first = m_entries.size() - m_visible;
        for (size_t k = 0; k < m_visible; ++k) {
            Entry& moving = m_entries[first + k];
            moving.startY = CurrentY(moving);
            // With tiles at 0, 48 and 96, the first one's leaving sends the other two to 0 and 48.
            moving.targetY = float(k) * QUICK_LAUNCH_ANNOUNCER_TILE;
            moving.tween = 0;
        }
        // The flag follows the shown tiles alone: it drops while the last tile is still fading
        // out.
        if (m_visible == 0)
            UiAnimController()->SetStateFlag1(false);
    }

    void Advance(float seconds) {
        const size_t count = m_entries.size();
        size_t finished = 0;
        for (size_t index = 0; index < count; ++index) {
            Entry& entry = m_entries[index];
            // The clamp keeps the range that PlaceTile asserts, and a finished tween rests at
            // exactly the full time, which the check for finished entries below relies on.
            entry.tween = std::clamp(entry.tween + seconds, 0.0f, QUICK_LAUNCH_ANNOUNCER_ANIM_TIME);
            entry.age += seconds;
            // An entry retired early for lack of room also waits here: shrunk and faded, it stays
            // in the list until its age reaches the lifetime.
            if (entry.age < QUICK_LAUNCH_ANNOUNCER_LIFETIME)
                continue;
            // Ages fall from front to back, so the first expired entry still shown is the oldest
            // shown one, as Retire requires. Entries that are leaving already are not retired
            // again.
            if (index >= count - m_visible)
                Retire(index);
            // An entry retired just above has its tween back at 0 and is not counted, so it gets
            // its full leaving time from this step on.
            if (entry.tween >= QUICK_LAUNCH_ANNOUNCER_ANIM_TIME)
                ++finished;
        }
        // Removed after the loop, so that count and the indexes hold while it runs. Earlier
        // entries started leaving no later than the ones behind them, so the finished ones are
        // always the first in the list.
        for (; finished > 0; --finished)
            RemoveFirst();
        FrameInvalidateLayout(ThisFrame());
    }

    void RemoveFirst() {
        ASSERTMSG(!m_entries.empty(), "m_entries.Count() > 0");
        if (m_entries.empty())
            return;
        // The tile goes before its entry, which holds the code needed to find it.
        if (const uint32_t tile = GetChildFrame(m_entries.front().childCode))
            FrameDestroy(tile);
        m_entries.erase(m_entries.begin());
        // Sent after the erase, and only by the removal that empties the list, so once each time
        // the column runs empty.
        if (m_entries.empty())
            FrameBroadcastMsg(QUICK_LAUNCH_ANNOUNCER_MSG_EMPTY, nullptr, nullptr);
        FrameInvalidateNativeSize(ThisFrame());
    }

    // Square, its foot at its tween's height; a leaving tile shrinks.
    void PlaceTile(size_t index) const {
        const Entry& entry = m_entries[index];
        ASSERTMSG(0.0f <= entry.tween && entry.tween <= QUICK_LAUNCH_ANNOUNCER_ANIM_TIME,
                  "0.0f <= entry.tween && entry.tween <= ANIM_TIME");
        const uint32_t tile = GetChildFrame(entry.childCode);
        if (!tile)
            return;
        const bool leaving = index < m_entries.size() - m_visible;
        // A leaving tile goes from 48 over 32 at half time to 16. A shown tile that slides down
        // also has a running tween but keeps its 48.
        const float side = leaving ? QUICK_LAUNCH_ANNOUNCER_TILE - Smoothstep(entry.tween) * QUICK_LAUNCH_ANNOUNCER_SHRINK
                                   : QUICK_LAUNCH_ANNOUNCER_TILE;
        FrameSetPosAndSize(tile, {0, CurrentY(entry)}, {side, side});
    }

    // Not owned; null without a controlled character at creation or after the inventory's end.
    CharClient::IInventory* m_invReg = nullptr;
    std::vector<Entry> m_entries;  // the oldest first
    // The last entries still shown at full size; those before them leave.
    size_t m_visible = 0;
    // Only counts up, so a new tile does not take the code of one still leaving.
    uint32_t m_nextChildCode = 0;
    // Holds until the first native size message sets the limit from the offered height.
    uint32_t m_maxVisible = QUICK_LAUNCH_ANNOUNCER_MAX_VISIBLE;
};

// An item's tile: OnCreate makes the name and image children empty, SetItem fills both, and the
// sized message places the name.
class CItemFrame final : public TFrame<CItemFrame, IItemFrame> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameEnableMouse(self, TILE_MOUSE_BUTTONS);
        if (const uint32_t name = FrameCreate(self, TILE_NAME_STYLE, QUICK_LAUNCH_TILE_CHILD_NAME, CtlTextFrameProc,
                                              nullptr)) {
            ICtlText* text = CtlInstanceFromFrame<ICtlText>(name);
            text->SetStyle(TILE_NAME_TEXT_STYLE);
            text->SetTextFlags(TILE_NAME_TEXT_FLAGS);
            FrameEnableMouse(name, 0);
        }
        FrameCreate(self, TILE_IMAGE_STYLE, QUICK_LAUNCH_TILE_CHILD_IMAGE, ItemDefImageFrameProc, nullptr);
    }

    void SetItem(const ItemClient::IItem* item, uint32_t count) override {
        // A null item gives a null definition, which is passed on to both children.
        const Content::IItemDef* def = item ? item->GetDef() : nullptr;
        if (const uint32_t name = GetChildFrame(QUICK_LAUNCH_TILE_CHILD_NAME))
            CtlTextSetCodedText(name, IsTextEncodeItemName(def, nullptr, count));
        if (const uint32_t image = GetChildFrame(QUICK_LAUNCH_TILE_CHILD_IMAGE)) {
            IItemDefImage* shown = CtlInstanceFromFrame<IItemDefImage>(image);
            shown->SetItemDef(def, nullptr);
            shown->SetCount(count);
        }
        // The name's natural size depends on its text, so the name has to be placed anew.
        FrameInvalidateLayout(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        DrawTileBackground(ThisFrame(), PaintRect(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) { OpenInventory(); }
    // The name left of the tile, centred on it (the image's style makes it
    // fill the tile).
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t name = GetChildFrame(QUICK_LAUNCH_TILE_CHILD_NAME)) {
            const Vec2 size = FrameGetNativeSize(name);
            // The x is negative because the name lies outside the tile: a name of 100 by 16 beside
            // a tile of 48 goes to -104, 16.
            FrameSetPosAndSize(name, {-size.x - QUICK_LAUNCH_ANNOUNCER_NAME_GAP, (sized->height - size.y) / 2}, size);
        }
    }
};

// A coin tile. It keeps its own copy of the gained amount, which chooses the coin and fills the
// tool tip.
class CCoinFrame final : public TCtlInstance<CCoinFrame> {
public:
    void OnCreate(const uint32_t* amount) {
        m_amount = amount ? *amount : 0;
        FrameEnableMouse(ThisFrame(), COIN_MOUSE_BUTTONS);
    }

    // The coin over the background.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t self = ThisFrame();
        const FrameRect rect = PaintRect(param);
        DrawTileBackground(self, rect);
        FrameContentParams params;
        params.Init();
        UiArtDrawQuad(self, QuickLaunchCoinArt(m_amount), TILE_ART_SHADER, COIN_ART_SIZE, params, rect,
                      TILE_COIN_LAYER);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) { OpenInventory(); }
    // Entering shows the amount in a coin meter's tool tip.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t self = ThisFrame();
        // Any earlier tool tip goes first, on entering and on leaving; a null parameter means
        // leaving and ends there. The tip's child code equals that of an item tile's image, but a
        // coin tile has no image child.
        if (const uint32_t tip = GetChildFrame(QUICK_LAUNCH_TILE_CHILD_TOOL_TIP))
            FrameDestroy(tip);
        if (!param)
            return;
        const uint32_t tip = CtlDialogCreateToolTip(self, QUICK_LAUNCH_TILE_CHILD_TOOL_TIP,
                                                    {TOOL_TIP_CONTENT_STYLE, MoneyMeterProc, nullptr});
        // The meter is made within the tool tip, so the tip is asked for its id. It stays 0 when
        // there is no tip or no content, and then no amount is sent.
        uint32_t meter = 0;
        if (tip)
            FrameSendMsg(tip, CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &meter);
        if (meter)
            FrameSendMsg(meter, MONEY_METER_MSG_SET_AMOUNT, &m_amount, nullptr);
    }

private:
    uint32_t m_amount = 0;
};

}  // namespace

}  // namespace Ui::QuickLaunch

void QuickLaunchAnnouncerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CAnnouncerFrame::FrameProc(hdr, param, out);
}

void QuickLaunchItemTileProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CItemFrame::FrameProc(hdr, param, out);
}

void QuickLaunchCoinTileProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CCoinFrame::FrameProc(hdr, param, out);
}

uint32_t QuickLaunchAnnouncerCreate(uint32_t sceneFrameId) {
    const uint32_t announcer =
        FrameCreate(sceneFrameId, QUICK_LAUNCH_ANNOUNCER_STYLE, QUICK_LAUNCH_ANNOUNCER_CHILD, QuickLaunchAnnouncerProc,
                    nullptr);
    if (announcer)
        FrameSetLayer(announcer, QUICK_LAUNCH_ANNOUNCER_LAYER);
    return announcer;
}

void QuickLaunchAnnouncerPlace(uint32_t sceneFrameId, const FrameRect& band) {
    const uint32_t announcer = FrameGetChild(sceneFrameId, QUICK_LAUNCH_ANNOUNCER_CHILD);
    if (!announcer)
        return;
    // The band's size is only an offer. A band from 0, 150 to 1014, 768 gets a column of 60 by 480
    // at 954, 150; a band 20 high still gets one of 48, which rises above it.
    const Vec2 size = FrameGetNativeSizeFit(announcer, {band.x1 - band.x0, band.y1 - band.y0});
    FrameSetPosAndSize(announcer, {band.x1 - size.x, band.y0}, size);
}
