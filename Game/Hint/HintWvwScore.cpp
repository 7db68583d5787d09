/*
 * Each handler checks the hint's state first and then drives the inherited Show, Withdraw,
 * Complete or Stop.
 */
#include "Game/Hint/HintWvwScore.h"

#include "Core/Common/Assert.h"

namespace HintClient {

CHintWvwScore::CHintWvwScore(CContext* context) : CHintCharacterKind(context, u"Kx2.Common.Hint.WvW Score") {}

void CHintWvwScore::OnWvwScoreTimerVisible(bool visible) {
    if (!Character() || HintIsInCombat(Character()) || !IsAvailable() || StopWhenDone())
        return;
    if (!visible)
        Withdraw();
    else if (!IsPaused())
        Show();
}

void CHintWvwScore::OnWvwScoreTimerUsed() {
    if (!IsAvailable())
        return;
    if (IsDone())
        Stop();
    else
        Complete();
}

// Leaving combat does not bring the hint back by itself; that takes the next visible event.
void CHintWvwScore::OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) {
    ASSERTMSG(character == Character(), "character == m_character");
    if (!StopWhenDone() && value)
        Withdraw();
}

}  // namespace HintClient
