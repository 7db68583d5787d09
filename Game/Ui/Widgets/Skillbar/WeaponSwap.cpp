/*
 * Runs the weapon swap button and the sweep drawn over it while a swap recharges. The button frame
 * listens to one bound character and its managers; when they report a change, Refresh gathers the
 * facts, has WeaponSwapChooseLook pick a look from them and applies it to the button. A click
 * takes the other path: WeaponSwapChooseAction decides between an order at once, an order after
 * cancelling running ones, and nothing. The sweep frame is not bound to a character: it asks for
 * the controlled one whenever it paints. Bind must run again whenever a manager appears, and each
 * manager has to be let go when it is destroyed.
 */
#include "Game/Ui/Widgets/Skillbar/WeaponSwap.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliKennel.h"
#include "Game/Char/Cli/ChCliOrder.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/ConstCharInt.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Skillbar/SkillIcon.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarFollow.h"

#include <algorithm>

namespace Ui::Skillbar {

namespace {

constexpr uint32_t WEAPON_SWAP_BUTTON_STYLE = 0x8;
constexpr uint32_t WEAPON_SWAP_COOLDOWN_STYLE = 0x8;
constexpr uint32_t WEAPON_SWAP_ATTENTION_STYLE = 0x11000;
// The largest signed 32-bit value, above the button's layer 0 and the cooldown's layer 1.
constexpr int32_t WEAPON_SWAP_ATTENTION_LAYER = 0x7FFFFFFF;
// Given to both AddNotify and RemoveNotify, so the two calls must go on using the same name.
constexpr const char* WEAPON_SWAP_INVENTORY_LISTENER = "SbWeaponSwap";
constexpr uint32_t WEAPON_SWAP_SOUND_INVENTORY_COMMAND = 71;
constexpr uint32_t WEAPON_SWAP_SOUND_SET_CHANGED = 72;
constexpr uint32_t WEAPON_SWAP_SET_BUNDLE = 2;
constexpr uint32_t WEAPON_SWAP_SET_SHAPESHIFT = 3;
constexpr uint32_t WEAPON_SWAP_SET_TOY = 6;
// The chat line of a swap without weapons.
constexpr uint32_t WEAPON_SWAP_CHAT_CHANNEL = 1;
constexpr uint32_t WEAPON_SWAP_CHAT_KIND = 6;
// The order cancellation before a swap: an order flagged so, unless it is
// of a kind a swap may not interrupt.
constexpr uint32_t WEAPON_SWAP_CANCEL_FLAG = 0x1;
constexpr uint8_t WEAPON_SWAP_CANCEL_VALUE = 2;
constexpr uint32_t WEAPON_SWAP_KEEP_KINDS[] = {22, 23, 24, 26, 30};

constexpr uint32_t SKILLBAR_SWAP_SWEEP_SHADER = 9;
constexpr uint32_t SKILLBAR_SWAP_SWEEP_COLOR = 0xFF0D0D0D;
constexpr Vec2 SKILLBAR_SWAP_SWEEP_ART = {128, 128};
// The middle 96 x 96 of the art, which leaves a margin of 16 on each side.
constexpr FrameRect SKILLBAR_SWAP_SWEEP_SQUARE = {16, 16, 112, 112};

CtlBtnIconSet WeaponSwapIcons(WeaponSwapArt art) {
    // Static, so that the pointers placed in the returned set stay valid after the call and the
    // names are built only once.
    static const CUiArtName idle(WEAPON_SWAP_ART_IDLE), locked(WEAPON_SWAP_ART_LOCKED),
        ready(WEAPON_SWAP_ART_READY), readyHover(WEAPON_SWAP_ART_READY_HOVER),
        readyPressed(WEAPON_SWAP_ART_READY_PRESSED), bundle(WEAPON_SWAP_ART_BUNDLE),
        bundleHover(WEAPON_SWAP_ART_BUNDLE_HOVER), bundlePressed(WEAPON_SWAP_ART_BUNDLE_PRESSED),
        toy(WEAPON_SWAP_ART_TOY), toyHover(WEAPON_SWAP_ART_TOY_HOVER), toyPressed(WEAPON_SWAP_ART_TOY_PRESSED);
    const Vec2 size = {64, 64};
    const FrameRect square = {10, 10, 54, 54};
    switch (art) {
    case WEAPON_SWAP_LOOK_LOCKED:
        // The same picture in all four places: a locked button does not react to the mouse. The
        // usable looks below have their own hover and pressed art and end with the idle picture.
        return {size, square, locked.Get(), locked.Get(), locked.Get(), locked.Get()};
    case WEAPON_SWAP_LOOK_READY:
        return {size, square, ready.Get(), readyHover.Get(), readyPressed.Get(), idle.Get()};
    case WEAPON_SWAP_LOOK_BUNDLE:
        return {size, square, bundle.Get(), bundleHover.Get(), bundlePressed.Get(), idle.Get()};
    case WEAPON_SWAP_LOOK_TOY:
        return {size, square, toy.Get(), toyHover.Get(), toyPressed.Get(), idle.Get()};
    case WEAPON_SWAP_LOOK_IDLE:
        // Leaves the switch to share the idle set below with any value that is not a known look.
        break;
    }
    return {size, square, idle.Get(), idle.Get(), idle.Get(), idle.Get()};
}

// Sets 0, 1, 4, 5 and their competitive twins 7 to 10.
bool WeaponSwapIsAquaticOrTerrestrial(uint32_t weaponSet) {
    return weaponSet < CHAR_WEAPON_SETS && weaponSet != WEAPON_SWAP_SET_BUNDLE &&
           weaponSet != WEAPON_SWAP_SET_SHAPESHIFT && weaponSet != WEAPON_SWAP_SET_TOY;
}

uint32_t WeaponSwapRequiredLevel(uint32_t weaponSet) {
    return ConstCharCfgInteger(ConstCharInventoryIsWeaponSetAquatic(weaponSet) ? WEAPON_SWAP_CONFIG_AQUATIC_LEVEL
                                                                                : WEAPON_SWAP_CONFIG_TERRESTRIAL_LEVEL);
}

bool WeaponSwapHoldsItem(const CharClient::CInventory& inventory, uint32_t equipSlot) {
    // The range test also lets CHAR_EQUIP_SLOTS stand for "no slot": WeaponSwapTargetSlots returns
    // it as the off hand of an aquatic set, and it counts as empty here without reaching the
    // inventory.
    return equipSlot < CHAR_EQUIP_SLOTS && inventory.GetEquippedItem(equipSlot);
}

bool WeaponSwapSlotsHoldWeapon(const CharClient::CInventory& inventory, const WeaponSwapSlots& slots) {
    // One filled hand is enough, so a set with only a main-hand or only an off-hand item can be
    // swapped to.
    return WeaponSwapHoldsItem(inventory, slots.mainHand) || WeaponSwapHoldsItem(inventory, slots.offHand);
}

// The agent mode in which the aquatic sets apply; the character model does
// not tell the agent's mode yet, so a swap always looks at the land sets.
bool WeaponSwapIsAquaticMode(const CharClient::CCharacter*) {
    return false;
}

// Each manager pointer is either null or a manager this frame is registered with. Change them
// through Bind, FollowInventory or SkillbarFollowManager, so that registration and pointer move
// together; the one exception is a dying skill bar, whose pointer is just cleared.
class CSkillbarWeaponSwapFrame final : public TFrame<CSkillbarWeaponSwapFrame, ISkillbarWeaponSwapFrame>,
                                       public CharClient::IInventoryNotify,
                                       public CharClient::ICharacterNotify,
                                       public CharClient::ICoreStatsNotify,
                                       public CharClient::IProfessionNotify,
                                       public CharClient::ISkillbarNotify {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        const CtlBtnIconSet idle = WeaponSwapIcons(WEAPON_SWAP_LOOK_IDLE);
        const uint32_t button = FrameCreate(self, WEAPON_SWAP_BUTTON_STYLE, WEAPON_SWAP_CHILD_BUTTON, CtlIconButtonProc,
                                            const_cast<CtlBtnIconSet*>(&idle));
        FrameSetLayer(button, 0);
        CtlBtnIconSetKey(button, WEAPON_SWAP_CONTROL);
        // A local is enough here: the cooldown frame copies the value in its OnCreate and does not
        // keep the address.
        uint32_t type = SKILLBAR_SWAP_COOLDOWN_WEAPON;
        const uint32_t cooldown =
            FrameCreate(self, WEAPON_SWAP_COOLDOWN_STYLE, WEAPON_SWAP_CHILD_COOLDOWN, SkillbarSwapCooldownProc, &type);
        FrameSetLayer(cooldown, 1);
        // Advance messages are wanted only while a swap recharges: OnTimedLockStarted turns them
        // on and the advance handler turns them off again.
        FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
        // Has to follow the creation of the button, which Refresh asserts. With no character bound
        // yet, this hides the frame and disables the button.
        Refresh();
    }
    // Leaves every listener list, so that no manager goes on calling a frame that is gone.
    ~CSkillbarWeaponSwapFrame() { Bind(nullptr); }

    WeaponSwapLook GetLook() const override { return m_look; }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        // The character is tested here because Swap uses it without a check of its own.
        if (notify->childCode == WEAPON_SWAP_CHILD_BUTTON && notify->notifyId == CTL_BTN_NOTIFY_CLICKED && m_character)
            Swap();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t button = GetChildFrame(WEAPON_SWAP_CHILD_BUTTON))
            FrameSetRect(button, {sized->x0, sized->y0, sized->x1, sized->y1});
        if (const uint32_t cooldown = GetChildFrame(WEAPON_SWAP_CHILD_COOLDOWN))
            FrameSetRect(cooldown, {sized->x0, sized->y0, sized->x1, sized->y1});
        // Half the size, without x0 and y0, so the centre is relative to this frame: a 64 x 64
        // frame gives (32, 32) wherever it sits.
        const float centre[2] = {sized->width / 2, sized->height / 2};
        AnchorPointSetFromFrame(ThisFrame(), WEAPON_SWAP_ANCHOR_POINT, {centre[0], centre[1]});
        AttentionAnimationSetPosition(ThisFrame(), WEAPON_SWAP_CHILD_ATTENTION, centre);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // The frame has no size of its own and answers with the button's.
        const Vec2 size = FrameGetNativeSize(GetChildFrame(WEAPON_SWAP_CHILD_BUTTON));
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
        FrameInvalidate(ThisFrame());
        // The lock has run out, or there is no skill bar left to ask. No event tells of the end,
        // so this Refresh is what turns the button from disabled to ready.
        if (!m_skillbar || m_skillbar->GetTimedLockProgress() >= 1) {
            FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
            Refresh();
        }
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        // A null parameter unbinds the current character and hides the button.
        if (hdr.msgId == WEAPON_SWAP_MSG_SET_CHARACTER)
            Bind(static_cast<CharClient::CCharacter*>(param));
    }

    // Inventory.
    void OnItemEquipped(CharClient::CCharacter* character, uint32_t) override { RefreshFor(character); }
    void OnItemUnequipped(CharClient::CCharacter* character, ItemClient::CItem*, uint32_t) override {
        RefreshFor(character);
    }
    void OnOutfitChanged(CharClient::CCharacter* character, uint32_t) override { RefreshFor(character); }
    void OnActiveWeaponSetChanged(CharClient::CCharacter* character, uint32_t, uint32_t) override {
        RefreshFor(character);
        // Played on the inventory's event and not on the click, so a swap started in another way
        // is heard too, and a click that changes nothing stays silent.
        AuPlayUiSound(WEAPON_SWAP_SOUND_SET_CHANGED);
    }
    // Listeners leave a dying manager while it tells them (the skill bar
    // drops them itself).
    void OnInventoryDestroyed(CharClient::CCharacter* character) override {
        if (IsBoundTo(character))
            FollowInventory(nullptr);
        // With the inventory let go, Facts returns its defaults and the button hides until
        // OnInventoryReady binds again.
        Refresh();
    }
    // Character: its managers come after it, each told as it is ready.
    void OnInventoryReady(CharClient::CCharacter* character) override { RebindFor(character); }
    void OnSkillbarReady(CharClient::CCharacter* character) override { RebindFor(character); }
    void OnCoreStatsUpdated(CharClient::CCharacter* character) override { RebindFor(character); }
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        if (IsBoundTo(character))
            Bind(nullptr);
    }
    // Core stats.
    void OnLevelChanged(CharClient::CCharacter* character, uint32_t previousLevel) override {
        if (!IsBoundTo(character))
            return;
        // The stats already hold the new level, so the old one comes from the argument. The
        // animation plays only for professions that may swap; for the others the new level unlocks
        // nothing here.
        if (m_coreStats && WeaponSwapProfessionMaySwap(m_coreStats->GetProfession()) &&
            CrossedRequiredLevel(previousLevel, m_coreStats->GetLevel()))
            AttentionAnimationCreate(ThisFrame(), WEAPON_SWAP_CHILD_ATTENTION, WEAPON_SWAP_ATTENTION_STYLE,
                                     WEAPON_SWAP_ATTENTION_LAYER);
        Refresh();
    }
    // Rebinds and does not merely refresh, because the profession manager is also fetched from the
    // character and has to match the new profession.
    void OnProfessionChanged(CharClient::CCharacter* character, uint32_t) override { RebindFor(character); }
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override {
        if (IsBoundTo(character))
            SkillbarFollowManager<CharClient::CCoreStats, CharClient::ICoreStatsNotify>(&m_coreStats, nullptr, this);
        Refresh();
    }
    // Profession.
    void OnProfessionStateChanged(CharClient::CCharacter* character, uint32_t) override { RefreshFor(character); }
    void OnProfessionDestroyed(CharClient::CCharacter* character) override {
        // Needs no Refresh: the facts take the profession from the core stats, and nothing in the
        // look depends on this manager.
        if (IsBoundTo(character))
            SkillbarFollowManager<CharClient::CProfession, CharClient::IProfessionNotify>(&m_profession, nullptr, this);
    }
    // Skill bar: the swap's cooldown started.
    void OnTimedLockStarted(CharClient::CCharacter* character) override {
        if (!IsBoundTo(character))
            return;
        // From here the advance handler repaints and watches the progress; the Refresh below
        // disables the button at once.
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        Refresh();
    }
    void OnSkillbarDestroyed(CharClient::CCharacter* character) override {
        // If a recharge was being followed, the next advance finds no skill bar and stops the
        // advance messages.
        if (IsBoundTo(character))
            m_skillbar = nullptr;
        Refresh();
    }

private:
    // Every listener is told by the bound character only.
    bool IsBoundTo(const CharClient::CCharacter* character) const {
        // The assertion reports an event from another character; the returned comparison still
        // lets the callers ignore it.
        ASSERTMSG(m_character == character, "m_character == character");
        return m_character == character;
    }
    void RefreshFor(const CharClient::CCharacter* character) {
        if (IsBoundTo(character))
            Refresh();
    }
    void RebindFor(CharClient::CCharacter* character) {
        if (IsBoundTo(character))
            Bind(character);
    }
    void FollowInventory(CharClient::CInventory* wanted) {
        // Rebinding often passes the inventory already followed; leaving here keeps the frame from
        // being registered a second time.
        if (m_inventory == wanted)
            return;
        if (m_inventory)
            m_inventory->RemoveNotify(this, WEAPON_SWAP_INVENTORY_LISTENER);
        m_inventory = wanted;
        if (wanted)
            wanted->AddNotify(this, WEAPON_SWAP_INVENTORY_LISTENER);
    }
    // Listens to the character and to each manager it has now.
    void Bind(CharClient::CCharacter* character) {
        // The character comes first, then its managers. With a null character each manager is set
        // to null too, which ends all listening.
        SkillbarFollowManager(&m_character, character, static_cast<CharClient::ICharacterNotify*>(this));
        FollowInventory(character ? character->GetInventory() : nullptr);
        SkillbarFollowManager<CharClient::CCoreStats, CharClient::ICoreStatsNotify>(
            &m_coreStats, character ? character->GetCoreStats() : nullptr, this);
        SkillbarFollowManager<CharClient::CSkillbar, CharClient::ISkillbarNotify>(
            &m_skillbar, character ? character->GetSkillbar() : nullptr, this);
        SkillbarFollowManager<CharClient::CProfession, CharClient::IProfessionNotify>(
            &m_profession, character ? character->GetProfession() : nullptr, this);
        // The destructor also comes through here, when the frame and its button may already be
        // going away; Refresh would then assert on the missing button.
        if (FrameIsValid(ThisFrame()) && !FrameIsDestroying(ThisFrame()))
            Refresh();
    }

    bool CrossedRequiredLevel(uint32_t previousLevel, uint32_t level) const {
        for (uint32_t config : {WEAPON_SWAP_CONFIG_TERRESTRIAL_LEVEL, WEAPON_SWAP_CONFIG_AQUATIC_LEVEL}) {
            const uint32_t required = ConstCharCfgInteger(config);
            // True only on the step that reaches the level: with 10 required, going from 9 to 12
            // counts, going from 10 to 11 does not, and neither does losing levels.
            if (previousLevel < required && required <= level)
                return true;
        }
        return false;
    }
    WeaponSwapFacts Facts() const {
        WeaponSwapFacts facts = {};
        // The defaults mean "nothing to swap": CHAR_WEAPON_SETS is one past the last set, and a
        // progress of 1 is a finished recharge.
        facts.weaponSet = CHAR_WEAPON_SETS;
        facts.swapProgress = 1;
        // All four are needed. While a manager is still to come, hasCharacter stays false although
        // a character is bound, and the button stays hidden.
        if (!m_character || !m_inventory || !m_coreStats || !m_skillbar)
            return facts;
        facts.hasCharacter = true;
        facts.weaponSet = m_inventory->GetActiveWeaponSet();
        facts.profession = m_coreStats->GetProfession();
        facts.level = m_coreStats->GetLevel();
        // Bundle, shapeshift and toy sets have no pair, so for them the required level stays 0 and
        // pairedHasWeapon false; WeaponSwapChooseLook settles those sets before it reads either.
        if (WeaponSwapIsAquaticOrTerrestrial(facts.weaponSet)) {
            facts.requiredLevel = WeaponSwapRequiredLevel(facts.weaponSet);
            facts.pairedHasWeapon =
                WeaponSwapSlotsHoldWeapon(*m_inventory, WeaponSwapTargetSlots(facts.weaponSet, false));
        }
        facts.swapProgress = m_skillbar->GetTimedLockProgress();
        return facts;
    }
    // Brings button, frame and anchor point in line with the current facts. Nothing is compared
    // with the previous look, so calling it too often costs work but changes nothing.
    void Refresh() {
        const uint32_t button = GetChildFrame(WEAPON_SWAP_CHILD_BUTTON);
        ASSERTMSG(button, "frameId");
        if (!button)
            return;
        const WeaponSwapFacts facts = Facts();
        const WeaponSwapLook look = WeaponSwapChooseLook(facts);
        // Kept for GetLook, which reports the look last applied and does not work it out anew.
        m_look = look;
        CtlBtnIconSetIcons(button, WeaponSwapIcons(look.art));
        const char16_t* label = nullptr;
        // The only label with a number in it: the required level is formatted into the text, while
        // the others are used as they are.
        if (look.textId == WEAPON_SWAP_TEXT_REQUIRED_LEVEL)
            label = TextFormat(look.textId, 1, facts.requiredLevel, 0);
        else if (look.textId)
            label = TextGetCoded(look.textId);
        CtlBtnIconSetText(button, label);
        FrameEnable(button, look.enabled);
        FrameShow(ThisFrame(), look.shown);
        // The anchor is usable only while the button shows, so that nothing points at a hidden
        // one.
        AnchorPointSetFlags(WEAPON_SWAP_ANCHOR_POINT, look.shown ? uint32_t(ANCHOR_POINT_FLAG_USABLE) : 0u);
    }
    void Swap() {
        // Without an inventory the set is CHAR_WEAPON_SETS, which matches none of the special sets
        // in WeaponSwapChooseAction.
        const uint32_t set = m_inventory ? m_inventory->GetActiveWeaponSet() : CHAR_WEAPON_SETS;
        const uint32_t profession = m_coreStats ? m_coreStats->GetProfession() : 0;
        CharClient::COrderMgr* orders = m_character->GetOrderMgr();
        // The profession swap of the virozuzorida comes with its profession
        // model; until then the profession has none.
        switch (WeaponSwapChooseAction(set, profession, false)) {
        case WEAPON_SWAP_ACTION_NONE:
            return;
        case WEAPON_SWAP_ACTION_SWAP_AT_ONCE:
            orders->RequestPlain(WEAPON_SWAP_ORDER_SWAP);
            return;
        case WEAPON_SWAP_ACTION_PROFESSION_SWAP:
            orders->RequestPlain(WEAPON_SWAP_ORDER_PROFESSION_SWAP);
            return;
        case WEAPON_SWAP_ACTION_CANCEL_AND_SWAP:
            break;
        }
        // Only an ordinary swap gets this far; putting down a bundle or toy sends its order above
        // and leaves running orders alone.
        CancelRunningOrders(orders);
        // The inventory is tested first because the slot check takes it by reference. Without one,
        // or with both target slots empty, no order is sent and the player gets a chat line
        // instead.
        if (m_inventory &&
            WeaponSwapSlotsHoldWeapon(*m_inventory, WeaponSwapTargetSlots(set, WeaponSwapIsAquaticMode(m_character)))) {
            orders->RequestPlain(WEAPON_SWAP_ORDER_SWAP);
        } else if (ChatClient::IContext* chat = CtCliContextGet()) {
            chat->AddLine(WEAPON_SWAP_CHAT_CHANNEL, WEAPON_SWAP_CHAT_KIND, TextGetCoded(WEAPON_SWAP_TEXT_NO_WEAPONS),
                          nullptr, nullptr);
        }
    }
    static void CancelRunningOrders(CharClient::COrderMgr* orders) {
        const CharClient::COrder* second = orders->GetActive(1);
        // The list of kept kinds applies to track 0 alone; on track 1 the flag by itself decides.
        if (second && second->HasFlag(WEAPON_SWAP_CANCEL_FLAG))
            orders->SignalTrackInterrupt(1, WEAPON_SWAP_CANCEL_VALUE);
        const CharClient::COrder* first = orders->GetActive(0);
        if (first && first->HasFlag(WEAPON_SWAP_CANCEL_FLAG) &&
            std::find(std::begin(WEAPON_SWAP_KEEP_KINDS), std::end(WEAPON_SWAP_KEEP_KINDS), first->GetKind()) ==
                std::end(WEAPON_SWAP_KEEP_KINDS))
            orders->SignalTrackInterrupt(0, WEAPON_SWAP_CANCEL_VALUE);
    }

    CharClient::CCharacter* m_character = nullptr;
    CharClient::CInventory* m_inventory = nullptr;
    CharClient::CCoreStats* m_coreStats = nullptr;
    CharClient::CSkillbar* m_skillbar = nullptr;
    // The profession it listens to.
    CharClient::CProfession* m_profession = nullptr;
    // Equal to the hidden look, so GetLook gives a sensible answer before the first Refresh.
    WeaponSwapLook m_look = {0, WEAPON_SWAP_LOOK_IDLE, false, false};
};

class CSkillbarSwapCooldownFrame final : public TCtlInstance<CSkillbarSwapCooldownFrame> {
public:
    void OnCreate(const uint32_t* type) {
        ASSERTMSG(type, "msg.createParam");
        // A missing parameter becomes the first value past the valid types. It trips the assertion
        // below, and Progress then answers 1, so nothing is drawn.
        m_type = type ? *type : SKILLBAR_SWAP_COOLDOWN_FRAME_TYPES;
        ASSERTMSG(m_type < SKILLBAR_SWAP_COOLDOWN_FRAME_TYPES, "m_type < SKILLBAR_SWAP_COOLDOWN_FRAME_TYPES");
        // Nothing tells this frame when a recharge starts, so it repaints on every advance and
        // lets the paint handler decide whether there is anything to draw.
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const float progress = Progress();
        if (!FrameIsShown(ThisFrame()) || !SkillbarSwapCooldownIsDrawn(progress))
            return;
        FrameContentParams params;
        params.Init();
        params.SetColor(SKILLBAR_SWAP_SWEEP_COLOR);
        // The upper bound is already ensured by the return above; the clamp matters for a progress
        // below 0.
        params.SetInsets(1, std::clamp(progress, 0.0f, 1.0f), 0, 0);
        const FrameRect art = UiImageRectForSubRect({paint->x0, paint->y0, paint->x1, paint->y1},
                                                    SKILLBAR_SWAP_SWEEP_ART, SKILLBAR_SWAP_SWEEP_SQUARE);
        // The skill icons' sweep art.
        UiArtDrawQuad2(ThisFrame(), SKILL_IMAGE_ART_SWEEP, SKILL_IMAGE_ART_SWEEP_RAMP, SKILLBAR_SWAP_SWEEP_SHADER,
                       SKILLBAR_SWAP_SWEEP_ART, params, art, 0);
    }

private:
    // 1 (nothing drawn) without a controlled character or its manager.
    float Progress() const {
        // Looked up on each call, so a change of the controlled character needs no message to this
        // frame.
        CharClient::CContext* context = CharClientContext();
        CharClient::CCharacter* character = context ? context->GetControlledCharacter() : nullptr;
        if (!character)
            return 1;
        switch (m_type) {
        case SKILLBAR_SWAP_COOLDOWN_WEAPON:
            return character->GetSkillbar() ? character->GetSkillbar()->GetTimedLockProgress() : 1.0f;
        case SKILLBAR_SWAP_COOLDOWN_PET:
            return character->GetKennel() ? character->GetKennel()->GetSwapProgress() : 1.0f;
        default:
            ASSERT_SWITCH_DEFAULT(m_type);
            return 1;
        }
    }

    uint32_t m_type = SKILLBAR_SWAP_COOLDOWN_WEAPON;
};

}  // namespace

// Used for the look and for the level-up animation, so a profession left out here gets neither a
// usable button for its ordinary sets nor the animation.
bool WeaponSwapProfessionMaySwap(uint32_t profession) {
    return profession != CHAR_PROFESSION_ENGINEER && profession != CHAR_PROFESSION_VIROZUZORIDA;
}

// The first matching rule wins: special sets, then profession, level, an empty pair and last the
// recharge. A character who is both too low in level and without a second weapon is therefore told
// about the level.
WeaponSwapLook WeaponSwapChooseLook(const WeaponSwapFacts& facts) {
    const WeaponSwapLook hidden = {0, WEAPON_SWAP_LOOK_IDLE, false, false};
    if (!facts.hasCharacter)
        return hidden;
    switch (facts.weaponSet) {
    case WEAPON_SWAP_SET_BUNDLE:
        return {WEAPON_SWAP_TEXT_BUNDLE, WEAPON_SWAP_LOOK_BUNDLE, true, true};
    case WEAPON_SWAP_SET_TOY:
        return {WEAPON_SWAP_TEXT_TOY, WEAPON_SWAP_LOOK_TOY, true, true};
    case WEAPON_SWAP_SET_SHAPESHIFT:
        return {WEAPON_SWAP_TEXT_SHAPESHIFT, WEAPON_SWAP_LOOK_IDLE, false, true};
    case CHAR_WEAPON_SETS:
        return hidden;
    default:
        break;
    }
    if (WeaponSwapIsAquaticOrTerrestrial(facts.weaponSet)) {
        if (!WeaponSwapProfessionMaySwap(facts.profession))
            return {WEAPON_SWAP_TEXT_UNAVAILABLE, WEAPON_SWAP_LOOK_IDLE, false, false};
        // The lock is judged by the set swapped to, not the active one: a swap to a set that is
        // not lockable goes ahead at any level.
        if (ConstCharInventoryIsWeaponSetLockable(ConstCharInventoryGetSwapWeaponSet(facts.weaponSet)) &&
            facts.level < facts.requiredLevel)
            return {WEAPON_SWAP_TEXT_REQUIRED_LEVEL, WEAPON_SWAP_LOOK_LOCKED, false, true};
        if (!facts.pairedHasWeapon)
            return {WEAPON_SWAP_TEXT_UNAVAILABLE, WEAPON_SWAP_LOOK_IDLE, false, facts.level <= facts.requiredLevel};
    } else {
        // Reached only with a set number above CHAR_WEAPON_SETS, since the switch and the test
        // before it cover all the others.
        ASSERT_ALWAYS("Weapon Swap active weapon set fell through.");
    }
    // While recharging, say at 0.4, the button stays visible but disabled and without a text, with
    // the sweep drawn over it.
    if (facts.swapProgress < 1)
        return {0, WEAPON_SWAP_LOOK_IDLE, false, true};
    return {WEAPON_SWAP_TEXT_READY, WEAPON_SWAP_LOOK_READY, true, true};
}

WeaponSwapAction WeaponSwapChooseAction(uint32_t weaponSet, uint32_t profession, bool hasProfessionSwap) {
    // Comes before the profession test, so a bundle or toy can be put down by a profession that
    // has no weapon swap.
    if (weaponSet == WEAPON_SWAP_SET_BUNDLE || weaponSet == WEAPON_SWAP_SET_TOY)
        return WEAPON_SWAP_ACTION_SWAP_AT_ONCE;
    if (weaponSet == WEAPON_SWAP_SET_SHAPESHIFT)
        return WEAPON_SWAP_ACTION_NONE;
    if (profession == CHAR_PROFESSION_VIROZUZORIDA)
        return hasProfessionSwap ? WEAPON_SWAP_ACTION_PROFESSION_SWAP : WEAPON_SWAP_ACTION_NONE;
    return WEAPON_SWAP_ACTION_CANCEL_AND_SWAP;
}

WeaponSwapSlots WeaponSwapTargetSlots(uint32_t weaponSet, bool aquaticMode) {
    // An aquatic set has a single weapon slot, hence the out-of-range off hand. The result is the
    // slot of the other set: set 0 leads to slot 25 and set 1 to 24, competitive set 7 to 49 and
    // the other competitive sets to 48.
    if (aquaticMode) {
        if (ConstCharInventoryIsWeaponSetPvp(weaponSet))
            return {weaponSet == 7 ? 49u : 48u, CHAR_EQUIP_SLOTS};
        return {weaponSet == 0 ? 25u : 24u, CHAR_EQUIP_SLOTS};
    }
    // On land both hands of the paired set are returned, and the caller accepts the swap if either
    // holds an item.
    const uint32_t paired = ConstCharInventoryGetSwapWeaponSet(weaponSet);
    return {ConstCharInventoryGetWeaponSetPrimarySlot(paired), ConstCharInventoryGetWeaponSetSecondarySlot(paired)};
}

bool SkillbarSwapCooldownIsDrawn(float progress) {
    // A NaN compares false, so it draws nothing, like a finished recharge.
    return progress < 1;
}

}  // namespace Ui::Skillbar

void SkillbarWeaponSwapProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Skillbar::CSkillbarWeaponSwapFrame::FrameProc(hdr, param, out);
}

void SkillbarSwapCooldownProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::Skillbar::CSkillbarSwapCooldownFrame>::FrameProc(hdr, param, out);
}
