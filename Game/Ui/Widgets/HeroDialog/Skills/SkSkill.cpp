/*
 * Shows one skill or trait as an icon and, while it is locked, lays an overlay on it through which
 * it can be bought. Three frames are nested: the entry owns the overlay, the overlay owns the buy
 * button, and each child asks its parent through a notify interface for the state it needs. The
 * first click arms the purchase, the second sends it to the skill manager, and the manager's
 * unlock notice to the entry removes the overlay. Weapon positions get no overlay; their icon
 * shows unlock progress instead. Skillbar, skill manager and core stats notices keep the frames
 * current without a rebuild.
 */
#include "Game/Ui/Widgets/HeroDialog/Skills/SkSkill.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/ConstChar.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Item/IsTextEncode.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkParts.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkShared.h"
#include "Game/Ui/Widgets/Skillbar/SkillIcon.h"

#include <algorithm>

namespace Ui::Skills {

namespace {

enum : uint32_t {
    SKILL_FRAME_MOUSE = FRAME_MOUSE_ENABLE_HOVER,
    SKILL_LOCKED_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER,
    SKILL_LOCKED_STYLE = 0x90,
    SKILL_PART_STYLE = 0xB0,
    // Texts made with their create record (no notify target).
    SKILL_TEXT_STYLE = 0x30,
    SKILL_PART_NOTIFY_STYLE = 0x90,
    SKILL_FRAME_LABEL_TEXT_STYLE = 4,
    SKILL_FRAME_SHADER = 1,
    SKILL_FRAME_LAYER = 0,
    // Both ends are inclusive, so slots 5, 6, 7, 8 and 9 count as weapon positions.
    SKILL_FRAME_WEAPON_SLOT_FIRST = 5,
    SKILL_FRAME_WEAPON_SLOT_LAST = 9,
};

constexpr Vec2 SKILL_FRAME_TRAY_ART = {256, 64};
constexpr Vec2 SKILL_BUY_HOVER_ART = {64, 32};
constexpr Vec2 SKILL_BUY_IMAGE_ART = {64, 64};
constexpr Vec2 SKILL_FRAME_TRAY_SIZE = {280, 80};
constexpr float SKILL_FRAME_TRAY_INSET = 10;
constexpr float SKILL_FRAME_TRAY_LABEL_INSET = 45;
constexpr float SKILL_BUY_COST_INSET = 2;

constexpr uint32_t SKILL_ROW = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t SKILL_BOTTOM_LEFT = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT;

bool SkillFrameIsWeaponSlot(uint32_t skillbarSlot) {
    return skillbarSlot >= SKILL_FRAME_WEAPON_SLOT_FIRST && skillbarSlot <= SKILL_FRAME_WEAPON_SLOT_LAST;
}

// Accepts 0, so the result of a child lookup or a frame creation can be passed straight in.
void SkillShow(uint32_t frame, bool shown) {
    if (frame)
        FrameShow(frame, shown);
}

// The test of frame itself matters: the lists may contain 0 for a missing parent or child, and
// without it a cursor over no frame, also 0, would count as a match.
bool SkillIsOneOf(uint32_t frame, std::initializer_list<uint32_t> frames) {
    return frame && std::find(frames.begin(), frames.end(), frame) != frames.end();
}

// Keeps only the price. Whether a purchase is armed, the mouse is pressed or the level is too low
// is asked of the overlay each time, so those states exist once.
class CSkillBuyButton final : public TFrame<CSkillBuyButton, ISkillBuyButton>, public CharClient::ICoreStatsNotify {
public:
    CSkillBuyButton() {
        CharClient::CCharacter* character = SkillsControlledCharacter();
        m_stats = character ? character->GetCoreStats() : nullptr;
        if (m_stats)
            m_stats->AddNotify(this);
    }
    ~CSkillBuyButton() {
        if (m_stats)
            m_stats->RemoveNotify(this);
    }
    CSkillBuyButton(const CSkillBuyButton&) = delete;
    CSkillBuyButton& operator=(const CSkillBuyButton&) = delete;

    // Answers false without a skill manager. The cast is there because the manager pointer is
    // const while GetSkillPoints is called on a non-const one. A cost of 0 is affordable even with
    // no points.
    bool CanAfford() const override {
        const CharClient::CSkillMgr* skillMgr = SkillsSkillMgr();
        return skillMgr && const_cast<CharClient::CSkillMgr*>(skillMgr)->GetSkillPoints() >= m_cost;
    }

    void SetCost(uint32_t cost) override {
        m_cost = cost;
        if (const uint32_t text = GetChildFrame(SKILL_BUY_CHILD_COST))
            CtlTextSetCodedText(text, TextFormat(SKILL_FRAME_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, cost, TEXT_PARAM_END));
        // The image stands to the right of the number, so a number of another width moves it.
        FrameInvalidateLayout(ThisFrame());
    }

    void Invalidate() override { FrameInvalidate(ThisFrame()); }

    // Swaps between the confirm text and the price with its image. When the points do not suffice
    // or the level is too low it leaves the children as they are; RefreshLevel handles the level
    // case.
    void Refresh() override {
        if (!CanAfford() || LevelTooLow())
            return;
        const bool confirming = Owner() && Owner()->IsConfirming();
        SkillShow(GetChildFrame(SKILL_BUY_CHILD_CONFIRM), confirming);
        SkillShow(GetChildFrame(SKILL_BUY_CHILD_COST), !confirming);
        SkillShow(GetChildFrame(SKILL_BUY_CHILD_IMAGE), !confirming);
    }

    uint32_t GetCost() const override { return m_cost; }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameCreate(self, SKILL_PART_STYLE, SKILL_BUY_CHILD_COST, CtlTextFrameProc, nullptr);
        CtlTextRecord confirm{TextGetCoded(SKILL_FRAME_TEXT_CONFIRM)};
        // Created hidden, since nothing is armed yet; Refresh shows it after the first click.
        SkillShow(FrameCreate(self, SKILL_TEXT_STYLE, SKILL_BUY_CHILD_CONFIRM, CtlTextFrameProc, &confirm), false);
        FrameCreate(self, SKILL_PART_STYLE, SKILL_BUY_CHILD_IMAGE, SkillsArtImageProc, nullptr);
        SetCostColor(SKILL_BUY_COLOR_AFFORDABLE);
        // Must follow the creation of the children, because it sets the image's art and shows or
        // hides the price.
        RefreshLevel();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const ISkillBuyButtonNotify* owner = Owner();
        // The hover art appears only while the cursor is on the entry and the level allows buying.
        if (!owner || owner->IsLevelTooLow() || !IsCursorOnEntry())
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameRect rect{paint->x0, paint->y0, paint->x1, paint->y1};
        if (owner->IsPressed())
            rect = {rect.x0 + 1, rect.y0 + 1, rect.x1 - 1, rect.y1 - 1};
        FrameContentParams params;
        params.Init();
        UiArtDrawQuad(ThisFrame(), owner->IsConfirming() ? SKILL_FRAME_ART_CONFIRMING : SKILL_FRAME_ART_HOVER,
                      SKILL_FRAME_SHADER, SKILL_BUY_HOVER_ART, params, rect, SKILL_FRAME_LAYER);
    }

    // The pair carries the frame now under the cursor first and the one it left second. Moving
    // onto any part of the entry gives the hover colour; otherwise the colour shows whether the
    // price can be paid.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*) {
        const ISkillBuyButtonNotify* owner = Owner();
        if (!owner || owner->IsLevelTooLow() || !param)
            return;
        const auto* pair = static_cast<const FramePairMsg*>(param);
        Refresh();
        if (IsEntryPart(pair->first)) {
            SetCostColor(SKILL_BUY_COLOR_HOVER);
            Invalidate();
            return;
        }
        SetCostColor(CanAfford() ? SKILL_BUY_COLOR_AFFORDABLE : SKILL_BUY_COLOR_TOO_DEAR);
        // Only when the cursor has just left the entry is there hover art to clear, so other
        // movements cause no repaint.
        if (IsEntryPart(pair->second))
            Invalidate();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins{sized->x0, sized->y0, sized->x1, sized->y1};
        // Placed before the margins are inset and without consuming them, as the confirm text
        // takes the place of the price and image and is not shown beside them.
        SkillsPlace(GetChildFrame(SKILL_BUY_CHILD_CONFIRM), FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER,
                    &margins);
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &margins, SKILL_BUY_COST_INSET);
        // When the level is too low the hidden price reserves no width, and the image moves to the
        // left edge.
        if (!LevelTooLow())
            SkillsPlace(GetChildFrame(SKILL_BUY_CHILD_COST), SKILL_BOTTOM_LEFT | FRAME_MARGINS_CONSUME_X, &margins);
        SkillsPlace(GetChildFrame(SKILL_BUY_CHILD_IMAGE), SKILL_BOTTOM_LEFT | FRAME_MARGINS_CONSUME_X, &margins);
    }

    // The height is that of the taller part: a price 18 high beside the image's 24 gives 24. The
    // width is whatever is offered.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->maxWidth;
        msg->answer[1] = std::max(SkillsNativeSize(GetChildFrame(SKILL_BUY_CHILD_COST)).y,
                                  SkillsNativeSize(GetChildFrame(SKILL_BUY_CHILD_IMAGE)).y);
    }

    // CharClient::ICoreStatsNotify
    void OnLevelChanged(CharClient::CCharacter*, uint32_t) override { RefreshLevel(); }
    // Dropping the pointer keeps the destructor from unsubscribing a second time.
    void OnCoreStatsDestroyed(CharClient::CCharacter*) override {
        if (m_stats)
            m_stats->RemoveNotify(this);
        m_stats = nullptr;
    }

private:
    const ISkillBuyButtonNotify* Owner() const { return GetNotifyTarget(); }
    // Without an owner the level counts as sufficient.
    bool LevelTooLow() const { return Owner() && Owner()->IsLevelTooLow(); }

    // The button, its overlay or the overlay's entry.
    bool IsEntryPart(uint32_t frame) const {
        const uint32_t self = ThisFrame();
        const uint32_t overlay = FrameGetParent(self);
        // Missing ancestors enter the list as 0, which SkillIsOneOf does not match.
        return SkillIsOneOf(frame, {self, overlay, overlay ? FrameGetParent(overlay) : 0});
    }
    // Covers the same three frames as IsEntryPart but asks the frame system about the present,
    // because a paint message does not say where the cursor is.
    bool IsCursorOnEntry() const {
        const uint32_t self = ThisFrame();
        const uint32_t overlay = FrameGetParent(self);
        return FrameIsMouseOver(self) || (overlay && FrameIsMouseOver(overlay)) ||
               (overlay && FrameGetParent(overlay) && FrameIsMouseOver(FrameGetParent(overlay)));
    }

    void SetCostColor(uint32_t color) const {
        if (const uint32_t text = GetChildFrame(SKILL_BUY_CHILD_COST))
            CtlInstanceFromFrame<ICtlText>(text)->SetTextColor(color);
    }

    // Switches between two faces: the price with the point image, or a level image alone. It runs
    // at creation and on each level change, so the face changes as soon as the required level is
    // reached.
    void RefreshLevel() {
        const bool tooLow = LevelTooLow();
        if (tooLow)
            SkillShow(GetChildFrame(SKILL_BUY_CHILD_CONFIRM), false);
        SkillShow(GetChildFrame(SKILL_BUY_CHILD_COST), !tooLow);
        if (const uint32_t image = GetChildFrame(SKILL_BUY_CHILD_IMAGE))
            CtlInstanceFromFrame<ISkillsArtImage>(image)->SetArt(
                tooLow ? SKILL_FRAME_ART_LEVEL_TOO_LOW : SKILL_FRAME_ART_POINT, SKILL_BUY_IMAGE_ART);
        // The price is placed only when the level suffices, so changing the face needs a new
        // layout as well.
        FrameInvalidateLayout(ThisFrame());
    }

    uint32_t m_cost = 0;
    CharClient::CCoreStats* m_stats = nullptr;
};

// Owns the purchase state: pressed while the mouse is down, confirming between the first click and
// the cursor leaving. The button below it reads both through ISkillBuyButtonNotify and has to be
// told to refresh when they change.
class CSkillLockedFrame final : public TFrame<CSkillLockedFrame, ISkillLockedFrame>, public ISkillBuyButtonNotify {
public:
    void SetCost(uint32_t cost) override {
        // A cost of 0 carries no price, as when OnSkillLocked brings the overlay back, and leaves
        // the button's text untouched.
        if (cost)
            if (ISkillBuyButton* button = Button())
                button->SetCost(cost);
    }
    bool IsConfirming() const override { return m_confirming; }

    // ISkillBuyButtonNotify
    bool IsLevelTooLow() const override {
        const ISkillLockedFrameNotify* entry = GetNotifyTarget();
        // The comparison is strict, so a character exactly at the slot's minimum level may buy. An
        // unknown level is 0 and falls below any higher minimum.
        return entry && SkillsControlledLevel() < ConstCharSkillbarSlotGetMinLevel(entry->GetSkillbarSlot());
    }
    bool IsPressed() const override { return m_pressed; }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameCreate(self, SKILL_PART_NOTIFY_STYLE, SKILL_LOCKED_CHILD_BUTTON, CSkillBuyButton::FrameProc,
                    static_cast<ISkillBuyButtonNotify*>(this));
        CtlTextRecord hint{TextGetCoded(SKILL_FRAME_TEXT_HINT)};
        SkillShow(FrameCreate(self, SKILL_TEXT_STYLE, SKILL_LOCKED_CHILD_HINT, CtlTextFrameProc, &hint), false);
        FrameEnableMouse(self, SKILL_LOCKED_MOUSE);
    }

    // With 5 points and a cost of 3 the first click only arms and the second buys. With 2 points
    // the first click writes a chat line and nothing is armed, so a second click writes it again.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
        if (IsLevelTooLow())
            return;
        m_pressed = true;
        if (m_confirming) {
            const ISkillLockedFrameNotify* entry = GetNotifyTarget();
            const Content::ISkillDef* skillDef = entry ? entry->GetSkillDef() : nullptr;
            CharClient::CSkillMgr* skillMgr = SkillsSkillMgr();
            // The manager is asked again at the moment of buying, because points or unlocks may
            // have changed since the first click.
            if (!skillDef || !skillMgr || !skillMgr->CanPurchaseSkill(skillDef))
                return;
            // The overlay is not removed here. CSkillFrame::OnSkillUnlocked does that when the
            // manager reports the skill as usable.
            skillMgr->PurchaseSkill(skillDef);
        } else if (ISkillBuyButton* button = Button(); button && button->CanAfford()) {
            m_confirming = true;
        } else if (ChatClient::IContext* chat = CtCliContextGet()) {
            chat->AddLine(SKILL_FRAME_CHAT_CHANNEL, SKILL_FRAME_CHAT_KIND,
                          TextGetCoded(SKILL_FRAME_TEXT_TOO_FEW_POINTS), nullptr, nullptr);
        }
        // The hint gives way to the button's confirm text once the purchase is armed.
        SkillShow(GetChildFrame(SKILL_LOCKED_CHILD_HINT), !m_confirming);
        RefreshButton();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*) {
        // Releasing buys nothing; it only ends the pressed look, which the button draws from
        // IsPressed and therefore has to repaint.
        m_pressed = false;
        FrameInvalidate(ThisFrame());
        if (ISkillBuyButton* button = Button())
            button->Invalidate();
    }

    // Treats the overlay, the entry below it and the buy button as one area. Moving between them
    // keeps the purchase armed and the tool tip open; leaving all three closes the tip and
    // disarms.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*) {
        if (!param)
            return;
        const uint32_t self = ThisFrame();
        const uint32_t under = static_cast<const FramePairMsg*>(param)->first;
        const bool hovered =
            SkillIsOneOf(under, {self, FrameGetParent(self), GetChildFrame(SKILL_LOCKED_CHILD_BUTTON)});
        const uint32_t tip = GetChildFrame(SKILL_LOCKED_CHILD_TOOL_TIP);
        if (!hovered) {
            if (tip)
                FrameDestroy(tip);
            // While the level is too low, clicks are refused and the hint is not shown, so there
            // is nothing to take back.
            if (!IsLevelTooLow()) {
                m_confirming = false;
                SkillShow(GetChildFrame(SKILL_LOCKED_CHILD_HINT), false);
                RefreshButton();
            }
            return;
        }
        if (IsLevelTooLow()) {
            // This message also arrives when the cursor moves between parts of the area, so an
            // open tip is kept instead of created twice.
            if (!tip) {
                const ISkillLockedFrameNotify* entry = GetNotifyTarget();
                const uint32_t slot = entry ? entry->GetSkillbarSlot() : SKILL_TIP_SLOT_NONE;
                CtlDialogCreateToolTipCoded(self, SKILL_LOCKED_CHILD_TOOL_TIP,
                                            TextFormat(SKILL_FRAME_TEXT_LEVEL, TEXT_PARAM_NUMERIC1,
                                                       ConstCharSkillbarSlotGetMinLevel(slot), TEXT_PARAM_END));
            }
            return;
        }
        SkillShow(GetChildFrame(SKILL_LOCKED_CHILD_HINT), !m_confirming);
        const ISkillLockedFrameNotify* entry = GetNotifyTarget();
        const Content::ISkillDef* skillDef = entry ? entry->GetSkillDef() : nullptr;
        // Opened only if there is no tip yet, and only when the entry can name a skill.
        if (!tip && skillDef)
            SkillsPageGetParts().openSkillTip(self, SKILL_LOCKED_CHILD_TOOL_TIP, SkillsControlledCharacter(), skillDef);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins{sized->x0, sized->y0, sized->x1, sized->y1};
        // The button consumes its height from the bottom, so the hint placed next ends up directly
        // above it.
        SkillsPlace(GetChildFrame(SKILL_LOCKED_CHILD_BUTTON), SKILL_BOTTOM_LEFT | FRAME_MARGINS_CONSUME_Y, &margins);
        SkillsPlace(GetChildFrame(SKILL_LOCKED_CHILD_HINT), SKILL_BOTTOM_LEFT, &margins);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Claims all the space offered, because the entry places the overlay at the size of its
        // icon cell.
        msg->answer[0] = msg->maxWidth;
        msg->answer[1] = msg->maxHeight;
    }

private:
    // The slot asked about when no entry is attached.
    static constexpr uint32_t SKILL_TIP_SLOT_NONE = 17;

    ISkillBuyButton* Button() const {
        const uint32_t button = GetChildFrame(SKILL_LOCKED_CHILD_BUTTON);
        return button ? CtlInstanceFromFrame<ISkillBuyButton>(button) : nullptr;
    }
    // Refresh comes first so that the repaint shows the children already switched. The overlay
    // itself is repainted too.
    void RefreshButton() const {
        if (ISkillBuyButton* button = Button()) {
            button->Refresh();
            button->Invalidate();
        }
        FrameInvalidate(ThisFrame());
    }

    // Set by a click that can be paid for and cleared when the cursor leaves, so an armed purchase
    // does not wait unseen.
    bool m_confirming = false;
    bool m_pressed = false;
};

// Displays either a skill, through SetSkill, or a trait, through SetTrait. m_flags is the record
// of its state; the icon and overlay are brought in line with it by ApplyEquipped, ApplyTraitImage
// and SetUnlocked. GetSkillDef gives notices one way to match the entry, whichever kind it shows.
class CSkillFrame final : public TFrame<CSkillFrame, ISkillFrame>,
                          public CharClient::ISkillbarNotify,
                          public CharClient::ISkillMgrNotify,
                          public ISkillLockedFrameNotify,
                          public ISkillImageNotify {
public:
    // Registers with two independent sources, each of which may be missing. Their pointers are
    // kept, as the same objects must be unregistered later.
    CSkillFrame() : m_skillMgr(SkillsSkillMgr()) {
        CharClient::CCharacter* character = SkillsControlledCharacter();
        m_skillbar = character ? character->GetSkillbar() : nullptr;
        if (m_skillMgr)
            m_skillMgr->AddNotify(this);
        if (m_skillbar)
            m_skillbar->AddNotify(this);
    }
    // A source that was destroyed earlier has already set its pointer to null in its notice
    // handler and is skipped.
    ~CSkillFrame() {
        if (m_skillMgr)
            m_skillMgr->RemoveNotify(this);
        if (m_skillbar)
            m_skillbar->RemoveNotify(this);
    }
    CSkillFrame(const CSkillFrame&) = delete;
    CSkillFrame& operator=(const CSkillFrame&) = delete;

    // Needs a real weapon type, which SetSkill stores, so SetSkill has to run first. Otherwise the
    // call returns without setting the flag.
    void SetThiefTray() override {
        ASSERTMSG(!(m_flags & SKILL_FRAME_FLAG_TRAY), "!(m_flags & FLAG_THIEF_TRAY)");
        if ((m_flags & SKILL_FRAME_FLAG_TRAY) || m_weaponType >= SKILL_FRAME_NO_WEAPON)
            return;
        m_flags |= SKILL_FRAME_FLAG_TRAY;
        CreateWeaponLabel();
    }

    bool IsThiefTray() const override { return m_flags & SKILL_FRAME_FLAG_TRAY; }

    // The flag is kept even if no icon exists yet; SetSkill calls ApplyEquipped after creating the
    // icon and so catches up.
    void SetEquipped(bool equipped) override {
        m_flags = equipped ? (m_flags | SKILL_FRAME_FLAG_EQUIPPED) : (m_flags & ~SKILL_FRAME_FLAG_EQUIPPED);
        ApplyEquipped();
    }

    // Accepts one skill in the frame's lifetime: once an icon exists the call changes nothing. The
    // weapon slot flag must be set before SetUnlocked, which reads it to decide about the overlay.
    void SetSkill(const Content::ISkillDef* skillDef, uint32_t skillbarSlot, uint32_t weaponType,
                  uint32_t cost) override {
        ASSERTMSG(skillDef, "skillDef");
        ASSERTMSG(!GetChildFrame(SKILL_FRAME_CHILD_ICON), "!GetChildFrame(CHILD_SKILL_ICON)");
        if (!skillDef || GetChildFrame(SKILL_FRAME_CHILD_ICON))
            return;
        m_skillbarSlot = skillbarSlot;
        // Larger values are folded into SKILL_FRAME_NO_WEAPON, so later code has one value to
        // test.
        m_weaponType = std::min<uint32_t>(weaponType, SKILL_FRAME_NO_WEAPON);
        if (IsThiefTray())
            CreateWeaponLabel();
        const uint32_t icon = FrameCreate(ThisFrame(), SKILL_PART_STYLE, SKILL_FRAME_CHILD_ICON, SkillImageProc,
                                          static_cast<ISkillImageNotify*>(this));
        m_skillDef = skillDef;
        ISkillImage* image = icon ? CtlInstanceFromFrame<ISkillImage>(icon) : nullptr;
        if (image)
            image->SetSkill(skillDef, false);
        const bool weaponSlot = SkillFrameIsWeaponSlot(skillbarSlot);
        if (weaponSlot) {
            if (image)
                image->SetInputIcon(SkillImageGetInputIcon(skillbarSlot));
            m_flags |= SKILL_FRAME_FLAG_WEAPON_SLOT;
        }
        ApplyEquipped();
        // Slot 6 with progress 0.4 gives a locked icon with ratio 0.4 and no overlay. Slot 2 with
        // an unusable skill gives progress 0, a locked icon with ratio 1 and an overlay with the
        // price.
        const float progress = UnlockProgress(skillDef, skillbarSlot);
        if (image) {
            image->SetLocked(progress < 1);
            image->SetUnlockRatio(weaponSlot ? std::clamp(progress, 0.0f, 1.0f) : 1.0f);
        }
        SetUnlocked(progress >= 1, cost);
    }

    // May be called again: an existing icon is reused and only its trait is replaced. The flag and
    // m_traitDef are set before SetUnlocked because that passes both on to the image.
    void SetTrait(const Content::ITraitDef* traitDef, uint32_t cost) override {
        ASSERTMSG(traitDef, "traitDef");
        if (!traitDef)
            return;
        const SkillsPageParts& parts = SkillsPageGetParts();
        if (!GetChildFrame(SKILL_FRAME_CHILD_ICON))
            parts.createTraitImage(ThisFrame(), SKILL_FRAME_CHILD_ICON);
        m_flags |= SKILL_FRAME_FLAG_TRAIT;
        m_traitDef = traitDef;
        const Content::ISkillDef* buffSkill = GetSkillDef();
        // A trait counts as unlocked when the skill behind its buff is usable. A trait without
        // such a skill, or a frame without a manager, stays locked.
        SetUnlocked(buffSkill && m_skillMgr && m_skillMgr->CanUseSkill(buffSkill), cost);
    }

    uint32_t GetFlags() const override { return m_flags; }
    uint32_t GetWeaponType() const override { return m_weaponType; }

    // ISkillLockedFrameNotify
    const Content::ISkillDef* GetSkillDef() const override {
        // A skill set directly wins over the one reached through the trait's buff.
        if (m_skillDef)
            return m_skillDef;
        const Content::ITraitBuff* buff = m_traitDef ? m_traitDef->GetTraitBuff() : nullptr;
        return buff ? buff->GetSkill() : nullptr;
    }
    // A trait entry does not set a slot, so the stored -1 comes out as the largest unsigned value.
    uint32_t GetSkillbarSlot() const override { return uint32_t(m_skillbarSlot); }

    // ISkillImageNotify
    void OnSkillImageFlipped() override {}

    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), SKILL_FRAME_MOUSE); }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        if (!IsThiefTray())
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        UiArtDrawQuad(ThisFrame(), SKILL_FRAME_ART_TRAY, SKILL_FRAME_SHADER, SKILL_FRAME_TRAY_ART, params,
                      {paint->x0, paint->y0, paint->x1, paint->y1}, SKILL_FRAME_LAYER);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        const Content::ISkillDef* skillDef = GetSkillDef();
        // Nothing to open when the cursor leaves or the entry has no skill behind it.
        if (!param || !skillDef)
            return;
        const uint32_t self = ThisFrame();
        // The child code must be free before the new tip is created under it.
        if (const uint32_t open = GetChildFrame(SKILL_FRAME_CHILD_TOOL_TIP))
            FrameDestroy(open);
        SkillsPageGetParts().openSkillTip(self, SKILL_FRAME_CHILD_TOOL_TIP, SkillsControlledCharacter(), skillDef);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins{sized->x0, sized->y0, sized->x1, sized->y1};
        const Vec2 cell = CellSize();
        if (IsThiefTray())
            FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &margins, SKILL_FRAME_TRAY_INSET);
        // The overlay works on a copy of the margins, so it covers the icon; with the shared
        // rectangle one would be pushed beside the other.
        FrameRect overlayMargins = margins;
        SkillsPlaceFixed(GetChildFrame(SKILL_FRAME_CHILD_OVERLAY), SKILL_ROW, &overlayMargins, cell);
        // Consumes the cell's width, so in the tray form the label starts 45 past the icon.
        SkillsPlaceFixed(GetChildFrame(SKILL_FRAME_CHILD_ICON), SKILL_ROW | FRAME_MARGINS_CONSUME_X, &margins, cell);
        if (!IsThiefTray())
            return;
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &margins, SKILL_FRAME_TRAY_LABEL_INSET);
        SkillsPlace(GetChildFrame(SKILL_FRAME_CHILD_WEAPON_LABEL), SKILL_ROW, &margins);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 size =
            IsThiefTray() ? SKILL_FRAME_TRAY_SIZE : SkillsNativeSize(GetChildFrame(SKILL_FRAME_CHILD_ICON));
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

    // CharClient::ISkillbarNotify
    void OnSlotSkillChanged(CharClient::CCharacter*, uint32_t skillbarSlot,
                            const Content::ISkillDef* previous) override {
        // The notice brings only the previous skill, so the new one is read from the bar.
        const Content::ISkillDef* now = m_skillbar ? m_skillbar->GetSlotSkill(skillbarSlot) : nullptr;
        const Content::ISkillDef* mine = GetSkillDef();
        // If a slot changes from skill A to skill B, the entry showing A drops its mark and the
        // one showing B gains it; other entries ignore the notice.
        if (now == previous || !mine)
            return;
        if (previous == mine)
            SetEquipped(false);
        else if (now == mine)
            SetEquipped(true);
    }
    void OnSkillbarDestroyed(CharClient::CCharacter*) override {
        if (m_skillbar)
            m_skillbar->RemoveNotify(this);
        m_skillbar = nullptr;
    }

    // CharClient::ISkillMgrNotify
    void OnSkillLocked(CharClient::ISkillMgr*, const Content::ISkillDef* skillDef) override {
        // A lock notice for a skill that is still usable changes nothing.
        if (!skillDef || skillDef != GetSkillDef() || (m_skillMgr && m_skillMgr->CanUseSkill(skillDef)))
            return;
        m_flags &= ~SKILL_FRAME_FLAG_UNLOCKED;
        // The notice carries no price, so the overlay is made with 0, which its SetCost ignores.
        if (!(m_flags & SKILL_FRAME_FLAG_WEAPON_SLOT) && !GetChildFrame(SKILL_FRAME_CHILD_OVERLAY))
            CreateOverlay(0);
        ApplyTraitImage();
    }
    void OnSkillUnlocked(CharClient::ISkillMgr*, const Content::ISkillDef* skillDef, bool, uint8_t) override {
        if (!skillDef || skillDef != GetSkillDef())
            return;
        // The manager decides whether the skill is really usable; only then do the flag, overlay
        // and trait image change.
        if (m_skillMgr && m_skillMgr->CanUseSkill(skillDef)) {
            m_flags |= SKILL_FRAME_FLAG_UNLOCKED;
            if (const uint32_t overlay = GetChildFrame(SKILL_FRAME_CHILD_OVERLAY))
                FrameDestroy(overlay);
            ApplyTraitImage();
        }
        // Outside the check above, so any unlock notice for this skill clears the lock on a skill
        // icon.
        if (ISkillImage* image = SkillImage())
            image->SetLocked(false);
        FrameInvalidate(ThisFrame());
    }
    void OnSkillMgrDestroyed(CharClient::ISkillMgr* skillMgr) override {
        // Unregisters from the manager passed in and then forgets the stored pointer, so neither
        // the destructor nor later checks use it.
        skillMgr->RemoveNotify(this);
        m_skillMgr = nullptr;
    }

private:
    // Trait icons are built by another function and do not offer ISkillImage, so the flag keeps
    // them from being cast to it.
    ISkillImage* SkillImage() const {
        const uint32_t icon = GetChildFrame(SKILL_FRAME_CHILD_ICON);
        return icon && !(m_flags & SKILL_FRAME_FLAG_TRAIT) ? CtlInstanceFromFrame<ISkillImage>(icon) : nullptr;
    }

    // 1 when unlocked; for weapon positions the share of the unlock earned.
    float UnlockProgress(const Content::ISkillDef* skillDef, uint32_t skillbarSlot) const {
        if (!m_skillMgr)
            return 0;
        // Weapon positions can be partly earned and answer a fraction; other slots know only 0 or
        // 1.
        if (SkillFrameIsWeaponSlot(skillbarSlot))
            return m_skillMgr->GetSkillUnlockProgress(skillDef, skillbarSlot);
        return m_skillMgr->CanUseSkill(skillDef) ? 1 : 0;
    }

    // Keeps the icon's proportions at a fixed height: a native 96 x 48 becomes twice as wide as
    // high. A missing icon has height 0 and is treated as square, which avoids dividing by zero.
    Vec2 CellSize() const {
        const Vec2 native = SkillsNativeSize(GetChildFrame(SKILL_FRAME_CHILD_ICON));
        const float aspect = native.y > 0 ? native.x / native.y : 1;
        return {SKILL_FRAME_CELL * aspect, SKILL_FRAME_CELL};
    }

    // Handles both kinds of icon: SkillImage answers null for a trait, and ApplyTraitImage does
    // nothing for a skill.
    void ApplyEquipped() const {
        if (ISkillImage* image = SkillImage())
            image->SetEquipped(m_flags & SKILL_FRAME_FLAG_EQUIPPED);
        ApplyTraitImage();
    }

    void ApplyTraitImage() const {
        const uint32_t icon = GetChildFrame(SKILL_FRAME_CHILD_ICON);
        if (icon && (m_flags & SKILL_FRAME_FLAG_TRAIT))
            SkillsPageGetParts().setTraitImage(icon, m_traitDef, !(m_flags & SKILL_FRAME_FLAG_UNLOCKED),
                                               m_flags & SKILL_FRAME_FLAG_EQUIPPED);
    }

    // The flag changes first because ApplyTraitImage reads it. The overlay is created or destroyed
    // only when its presence disagrees with the new state, so an overlay already there keeps its
    // price and any armed purchase.
    void SetUnlocked(bool unlocked, uint32_t cost) {
        m_flags = unlocked ? (m_flags | SKILL_FRAME_FLAG_UNLOCKED) : (m_flags & ~SKILL_FRAME_FLAG_UNLOCKED);
        if (!(m_flags & SKILL_FRAME_FLAG_WEAPON_SLOT)) {
            const uint32_t overlay = GetChildFrame(SKILL_FRAME_CHILD_OVERLAY);
            if (unlocked && overlay)
                FrameDestroy(overlay);
            else if (!unlocked && !overlay)
                CreateOverlay(cost);
        }
        ApplyTraitImage();
        FrameInvalidate(ThisFrame());
    }

    void CreateOverlay(uint32_t cost) {
        const uint32_t self = ThisFrame();
        const uint32_t overlay = FrameCreate(self, SKILL_LOCKED_STYLE, SKILL_FRAME_CHILD_OVERLAY,
                                             CSkillLockedFrame::FrameProc, static_cast<ISkillLockedFrameNotify*>(this));
        if (!overlay)
            return;
        if (const uint32_t icon = GetChildFrame(SKILL_FRAME_CHILD_ICON))
            FrameSetLayer(overlay, FrameGetLayer(icon) + 1);
        CtlInstanceFromFrame<ISkillLockedFrame>(overlay)->SetCost(cost);
        FrameInvalidateLayout(self);
    }

    void CreateWeaponLabel() const {
        ASSERTMSG(m_weaponType != SKILL_FRAME_NO_WEAPON, "m_weaponType != Content::ITEM_WEAPON_TYPES");
        // One label per entry, and none without a weapon type to name.
        if (m_weaponType >= SKILL_FRAME_NO_WEAPON || GetChildFrame(SKILL_FRAME_CHILD_WEAPON_LABEL))
            return;
        const uint32_t self = ThisFrame();
        CtlTextRecord record{TextFormat(SKILL_FRAME_TEXT_WEAPON, TEXT_PARAM_SEGMENT1,
                                        IsTextEncodeWeaponTypeName(m_weaponType), TEXT_PARAM_END)};
        if (const uint32_t label = FrameCreate(self, SKILL_TEXT_STYLE, SKILL_FRAME_CHILD_WEAPON_LABEL,
                                               CtlTextFrameProc, &record))
            CtlTextSetStyle(label, SKILL_FRAME_LABEL_TEXT_STYLE);
        // The tray flag changes all three: where the children go, the natural size, from the
        // icon's to 280 x 80, and the painted background.
        FrameInvalidateLayout(self);
        FrameInvalidateNativeSize(self);
        FrameInvalidate(self);
    }

    uint32_t m_flags = 0;
    const Content::ISkillDef* m_skillDef = nullptr;
    // Stays -1 until SetSkill stores the slot.
    int32_t m_skillbarSlot = -1;
    const Content::ITraitDef* m_traitDef = nullptr;
    uint32_t m_weaponType = SKILL_FRAME_NO_WEAPON;
    // Has no default here because the constructor's initializer list sets it; null means every
    // skill reads as locked.
    CharClient::CSkillMgr* m_skillMgr;
    CharClient::CSkillbar* m_skillbar = nullptr;
};

}  // namespace

}  // namespace Ui::Skills

void SkillFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Skills::CSkillFrame::FrameProc(hdr, param, out);
}
