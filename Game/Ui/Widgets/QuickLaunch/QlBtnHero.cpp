// The tray's hero and inventory buttons, and the badges and attention
// animations the badged buttons share.
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentValue.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Common/AlertIcon.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTrayInt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include "Core/Common/Assert.h"

namespace Ui::QuickLaunch {

// ---- Badges ---------------------------------------------------------------------

uint32_t QlCreateBadge(uint32_t button, uint32_t childCode, int32_t layer) {
    const uint32_t badge = FrameCreate(button, QUICK_LAUNCH_BADGE_STYLE, childCode, AlertIconProc, nullptr);
    if (badge)
        FrameSetLayer(badge, layer);
    return badge;
}

void QlPlaceBadge(uint32_t button, uint32_t childCode, const FrameSizedMsg& sized) {
    if (const uint32_t badge = FrameGetChild(button, childCode)) {
        FrameRect margins = {sized.x0, sized.y0 - QL_BADGE_REACH, sized.x1 + QL_BADGE_REACH, sized.y1};
        FrameSetMargins(badge, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_BOTTOM, &margins, nullptr);
    }
}

void QlPulse(uint32_t button, uint32_t style, int32_t layer, Vec2 offset) {
    AttentionAnimationCreate(button, QUICK_LAUNCH_CHILD_ATTENTION, style, layer);
    const Vec2 size = FrameGetSize(button);
    const float point[2] = {size.x / 2 + offset.x, size.y / 2 + offset.y};
    AttentionAnimationSetPosition(button, QUICK_LAUNCH_CHILD_ATTENTION, point);
    FrameInvalidateLayout(button);
}

void QlEndPulse(uint32_t button) {
    if (const uint32_t attention = FrameGetChild(button, QUICK_LAUNCH_CHILD_ATTENTION))
        FrameDestroy(attention);
}

void QlPlaceAttention(uint32_t button, const FrameSizedMsg& sized, Vec2 offset) {
    const float point[2] = {sized.width / 2 + offset.x, sized.height / 2 + offset.y};
    AttentionAnimationSetPosition(button, QUICK_LAUNCH_CHILD_ATTENTION, point);
}

uint32_t QlMailCountHigh() {
    const int32_t valueInt = Content::ContentValueGetInteger(
        *CfgTableGetValue(QUICK_LAUNCH_CFG_MAIL_COUNT_HIGH, Content::CONTENT_TYPE_INTEGER));
    ASSERTMSG(valueInt >= 0, "valueInt >= 0");
    return valueInt >= 0 ? uint32_t(valueInt) : 0;
}

// ---- Hero -------------------------------------------------------------------------

void CBtnHero::OnCreate(const void*) {
    CreateFace();
    if (const uint32_t badge = QlCreateBadge(ThisFrame(), CHILD_BADGE, 2))
        CtlInstanceFromFrame<IAlertIcon>(badge)->SetSymbol(IAlertIcon::SYMBOL_EXCLAMATION);
    if (CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer()) {
        m_skillMgr = player->GetSkillMgr();
        m_traitMgr = player->GetTraitMgr();
        m_skillMgr->AddNotify(this);
        m_traitMgr->AddNotify(this);
    }
    PrefContextGet()->Subscribe(this);
    UpdateAlert();
}

CBtnHero::~CBtnHero() {
    if (m_skillMgr)
        m_skillMgr->RemoveNotify(this);
    if (m_traitMgr)
        m_traitMgr->RemoveNotify(this);
    PrefContextGet()->Unsubscribe(this);
}

void CBtnHero::OnClick() {
    if (!UiDialogMgr()->IsDialogOpen(DIALOG_ID_HERO))
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, 0);
    UiDialogMgr()->ToggleHero();
}

void CBtnHero::PlaceChildren(const FrameSizedMsg& sized) {
    QlPlaceBadge(ThisFrame(), CHILD_BADGE, sized);
    QlPlaceAttention(ThisFrame(), sized);
}

void CBtnHero::OnSkillPointsChanged(CharClient::ISkillMgr* skillMgr, uint32_t) {
    if (skillMgr->GetSkillPoints() != 0)
        Pulse();
}

void CBtnHero::OnSkillMgrDestroyed(CharClient::ISkillMgr* skillMgr) {
    ASSERTMSG(skillMgr == m_skillMgr, "skillMgr == m_skillMgr");
    if (skillMgr != m_skillMgr)
        return;
    m_skillMgr->RemoveNotify(this);
    m_skillMgr = nullptr;
}

void CBtnHero::OnTraitMgrDestroyed(CharClient::CTraitMgr* traitMgr) {
    ASSERTMSG(traitMgr == m_traitMgr, "traitMgr == m_traitMgr");
    if (traitMgr != m_traitMgr)
        return;
    m_traitMgr->RemoveNotify(this);
    m_traitMgr = nullptr;
}

void CBtnHero::OnUnspentPointsChanged(CharClient::CTraitMgr* traitMgr, uint32_t previousUnspentPoints) {
    if (traitMgr->GetUnspentTraitPoints() > previousUnspentPoints) {
        Pulse();
        PrefSetFlag(PREF_FLAG_ALERT_TRAIT_TAB, 1);
    }
    UpdateAlert();
}

void CBtnHero::OnPrefFlagChanged(uint32_t pref, int32_t) {
    if (pref == PREF_FLAG_ALERT_TRAIT_TAB)
        UpdateAlert();
}

void CBtnHero::Pulse() const {
    QlPulse(ThisFrame(), QUICK_LAUNCH_ATTENTION_HERO, 0);
}

void CBtnHero::UpdateAlert() const {
    const bool alert = PrefGetFlag(PREF_FLAG_ALERT_TRAIT_TAB) != 0;
    if (const uint32_t badge = GetChildFrame(CHILD_BADGE))
        FrameShow(badge, alert);
    UiAnimController()->SetStateFlag0(alert);
}

// ---- Inventory --------------------------------------------------------------------

void CBtnInventory::OnCreate(const void*) {
    CreateFace();
    CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
    ASSERTMSG(character, "character");
    m_invReg = character ? character->GetInventory() : nullptr;
    ASSERTMSG(m_invReg, "m_invReg");
    if (!m_invReg)
        return;
    m_invReg->AddNotify(this, __FILE__);
    UpdateMarker();
}

CBtnInventory::~CBtnInventory() {
    if (m_invReg)
        m_invReg->RemoveNotify(this, __FILE__);
}

void CBtnInventory::OnClick() {
    UiDialogMgr()->ToggleInventory();
}

void CBtnInventory::PlaceChildren(const FrameSizedMsg& sized) {
    if (const uint32_t marker = GetChildFrame(QUICK_LAUNCH_CHILD_FULLNESS))
        FrameSetPosAndSize(marker, {0, 0}, {sized.width, sized.height});
}

void CBtnInventory::OnInventoryDestroyed(CharClient::CCharacter*) {
    if (!m_invReg)
        return;
    m_invReg->RemoveNotify(this, __FILE__);
    m_invReg = nullptr;
}

void CBtnInventory::UpdateMarker() const {
    if (const uint32_t old = GetChildFrame(QUICK_LAUNCH_CHILD_FULLNESS))
        FrameDestroy(old);
    if (!m_invReg)
        return;
    const uint32_t art = QuickLaunchFullnessArt(m_invReg->GetUsedInventorySlotCount(), m_invReg->GetInventoryCapacity());
    if (!art)
        return;
    const uint32_t marker =
        FrameCreate(ThisFrame(), QL_MARKER_STYLE, QUICK_LAUNCH_CHILD_FULLNESS, SimpleImageFrameProc, nullptr);
    if (!marker)
        return;
    FrameSetLayer(marker, 1);
    FrameEnableMouse(marker, 0);
    const CUiArtName name(art);
    const float artSize[2] = {QL_MARKER_ART.x, QL_MARKER_ART.y};
    CtlInstanceFromFrame<ISimpleImageFrame>(marker)->SetImageFull(name.Get(), artSize);
    FrameInvalidateLayout(ThisFrame());
}

}  // namespace Ui::QuickLaunch

void QuickLaunchBtnHeroProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CBtnHero::FrameProc(hdr, param, out);
}

void QuickLaunchBtnInventoryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::QuickLaunch::CBtnInventory::FrameProc(hdr, param, out);
}
