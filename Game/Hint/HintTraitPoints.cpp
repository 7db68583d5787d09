/*
 * Follows the controlled player's trait manager and hints at points left unspent for five minutes.
 * Watch and a rise in points arm the timer through ArmWhenUnspent, while a drop completes the
 * lesson. The timer shows the hint, or waits another five minutes if the context is paused.
 */
#include "Game/Hint/HintTraitPoints.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Param/Param.h"

namespace HintClient {

namespace {

constexpr uint32_t HINT_TRAIT_POINTS_WAIT_MS = 300000;

}  // namespace

CHintTraitPoints::CHintTraitPoints(CContext* context) : CHintKind(context, u"Kx2.Common.Hint.Trait Points") {}

void CHintTraitPoints::Watch() {
    // In both demo modes no manager is watched, so no points notice arrives and no timer is armed.
    if (ParamGetFlag(PARAM_FLAG_DEMO) || ParamGetFlag(PARAM_FLAG_PVPDEMO))
        return;
    CharClient::CPlayer* player = HintControlledPlayer();
    m_traitMgr.Set(player ? player->GetTraitMgr() : nullptr);
    if (m_traitMgr)
        ArmWhenUnspent();
}

void CHintTraitPoints::ArmWhenUnspent() {
    // One spare point is not enough: the wait starts at two.
    if (m_traitMgr.Get()->GetUnspentTraitPoints() > 1)
        AddTimer(TIMER_SHOW, HINT_TRAIT_POINTS_WAIT_MS);
}

void CHintTraitPoints::OnUnspentPointsChanged(CharClient::CTraitMgr* traitMgr, uint32_t previousUnspentPoints) {
    ASSERTMSG(traitMgr == m_traitMgr.Get(), "traitMgr == m_traitMgr");
    if (StopWhenDone() || !m_traitMgr || !IsAvailable())
        return;
    // Going from 3 to 2 means a point was spent and completes the lesson; going from 1 to 2 arms
    // the wait.
    if (m_traitMgr.Get()->GetUnspentTraitPoints() < previousUnspentPoints)
        Complete();
    else
        ArmWhenUnspent();
}

void CHintTraitPoints::OnTraitMgrDestroyed(CharClient::CTraitMgr* traitMgr) {
    ASSERTMSG(traitMgr == m_traitMgr.Get(), "traitMgr == m_traitMgr");
    m_traitMgr.Clear();
}

void CHintTraitPoints::OnHintTimer(uint32_t) {
    if (StopWhenDone())
        return;
    if (IsPaused())
        AddTimer(TIMER_SHOW, HINT_TRAIT_POINTS_WAIT_MS);
    else
        Show();
}

}  // namespace HintClient
