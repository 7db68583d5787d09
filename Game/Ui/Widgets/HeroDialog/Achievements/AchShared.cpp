/*
 * Gives the page's frames one way to reach the achievement data and one way to build and lay out
 * simple children. The manager is looked up through AchMgr on each call, so the reading helpers
 * follow a change of controlled player and fall back to empty answers without one.
 * CAchMgrSubscription is the exception: it keeps the manager and player it found at construction,
 * and relies on the player's notice to drop both in time. The child helpers address children by
 * parent and code, and accept a child that does not exist.
 */
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchShared.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliAchievementMgr.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>

namespace {

// Not owned: whoever sets it must set it back to null before the manager goes away, as AchMgr
// returns it unchecked.
CharClient::IAchievementMgr* s_achMgrOverride;

}  // namespace

void AchMgrSetOverride(CharClient::IAchievementMgr* mgr) {
    s_achMgrOverride = mgr;
}

CharClient::CPlayer* AchControlledPlayer() {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    return character ? character->GetPlayer() : nullptr;
}

CharClient::IAchievementMgr* AchMgr() {
    // The override wins even when there is a controlled player, and also works without one.
    if (s_achMgrOverride)
        return s_achMgrOverride;
    CharClient::CPlayer* player = AchControlledPlayer();
    return player ? player->GetAchievementMgr() : nullptr;
}

CAchMgrSubscription::CAchMgrSubscription(CharClient::IAchievementMgrNotify* listener)
    : m_listener(listener), m_mgr(AchMgr()), m_player(AchControlledPlayer()) {
    // The two are tested separately because an override can supply a manager while there is no
    // player. The player is given this object's address, so the subscription must not be copied or
    // moved.
    if (m_mgr)
        m_mgr->AddNotify(m_listener);
    if (m_player)
        m_player->AddNotify(this);
}

CAchMgrSubscription::~CAchMgrSubscription() {
    End();
}

void CAchMgrSubscription::OnPlayerDestroyed(CharClient::IPlayer* player) {
    if (player == m_player)
        End();
}

void CAchMgrSubscription::End() {
    // Both pointers are cleared at the end, so the destructor's call after OnPlayerDestroyed finds
    // nothing left to remove and does not touch the player or manager again.
    if (m_mgr)
        m_mgr->RemoveNotify(m_listener);
    if (m_player)
        m_player->RemoveNotify(this);
    m_mgr = nullptr;
    m_player = nullptr;
}

uint32_t AchTextCreate(uint32_t parent, uint32_t childCode, int32_t layer, int32_t textStyle) {
    const uint32_t text = FrameCreate(parent, ACH_CHILD_STYLE, childCode, CtlTextFrameProc, nullptr);
    if (!text)
        return 0;
    FrameSetLayer(text, layer);
    if (textStyle != ACH_TEXT_STYLE_DEFAULT)
        CtlTextSetStyle(text, textStyle);
    FrameEnableMouse(text, 0);
    return text;
}

uint32_t AchImageCreate(uint32_t parent, uint32_t childCode, int32_t layer) {
    const uint32_t image = FrameCreate(parent, ACH_CHILD_STYLE, childCode, SimpleImageFrameProc, nullptr);
    if (!image)
        return 0;
    FrameSetLayer(image, layer);
    FrameEnableMouse(image, 0);
    return image;
}

void AchImageSetArt(uint32_t image, uint32_t fileId, float artworkSide) {
    if (!image)
        return;
    const CUiArtName art(fileId);
    AchImageSetNamed(image, art.Get(), artworkSide);
}

bool AchImageSetNamed(uint32_t image, const char16_t* name, float artworkSide) {
    if (!image || !name || !*name)
        return false;
    // Artwork is taken as square, so the one side serves as width and height.
    const float size[2] = {artworkSide, artworkSide};
    CtlInstanceFromFrame<Ui::ISimpleImageFrame>(image)->SetImageFull(name, size);
    return true;
}

Vec2 AchChildSize(uint32_t parent, uint32_t childCode, Vec2 max) {
    const uint32_t child = FrameGetChild(parent, childCode);
    // A hidden child counts as 0, 0, so layouts that add up sizes close the space it would take.
    if (!child || !FrameIsShown(child))
        return {0, 0};
    // The maxima are raised to at least 1, so a frame squeezed to nothing never asks for a fit
    // within zero or a negative size.
    return FrameGetNativeSizeFit(child, {std::max(1.0f, max.x), std::max(1.0f, max.y)});
}

void AchPlace(uint32_t parent, uint32_t childCode, Vec2 pos, Vec2 size) {
    if (const uint32_t child = FrameGetChild(parent, childCode))
        FrameSetPosAndSize(child, pos, {std::max(0.0f, size.x), std::max(0.0f, size.y)});
}

AchProgress AchReadProgress(const Content::IAchievementDef* achievementDef) {
    AchProgress progress;
    CharClient::IAchievementMgr* mgr = AchMgr();
    if (!mgr || !achievementDef)
        return progress;
    mgr->GetAchievementProgress(achievementDef, &progress.tierCount, &progress.tiersDone, &progress.points,
                                &progress.inProgress, &progress.value);
    // With 2 of 5 tiers done it is not complete and shows tier 2, the third. With 5 done it is
    // complete and shows tier 4, the last. The test for a count of 0 keeps the subtraction from
    // wrapping round.
    progress.complete = progress.tiersDone >= progress.tierCount;
    const uint32_t last = progress.tierCount ? progress.tierCount - 1 : 0;
    progress.shownTier = std::min(progress.tiersDone, last);
    return progress;
}

const char16_t* AchCodedOrEmpty(uint32_t textId) {
    return textId ? TextGetCoded(textId) : u"";
}

bool AchIsRotating(uint32_t categoryId) {
    CharClient::IAchievementMgr* mgr = AchMgr();
    return mgr && (mgr->IsDailyCategory(categoryId) || mgr->IsMonthlyCategory(categoryId));
}

const Content::IAchievementRotationSet* AchRotationSet(uint32_t categoryId) {
    CharClient::IAchievementMgr* mgr = AchMgr();
    if (!mgr)
        return nullptr;
    if (mgr->IsDailyCategory(categoryId))
        return mgr->GetDailyRotationSet();
    if (mgr->IsMonthlyCategory(categoryId))
        return mgr->GetMonthlyRotationSet();
    return nullptr;
}
