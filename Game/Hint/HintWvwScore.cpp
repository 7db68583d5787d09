#include "Game/Hint/HintWvwScore.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"

namespace HintClient {

CHintWvwScore::CHintWvwScore(CContext* context) : CHintKind(context, u"Kx2.Common.Hint.WvW Score") {}

void CHintWvwScore::Watch() {
    m_character = HintControlledCharacter();
    if (m_character)
        m_character->AddNotify(this);
}

void CHintWvwScore::Unwatch() {
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = nullptr;
}

void CHintWvwScore::OnWvwScoreTimerVisible(bool visible) {
    if (!m_character || HintIsInCombat(m_character) || !IsAvailable() || StopWhenDone())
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

void CHintWvwScore::OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) {
    ASSERTMSG(character == m_character, "character == m_character");
    if (!StopWhenDone() && value)
        Withdraw();
}

void CHintWvwScore::OnCharacterDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(character == m_character, "character == m_character");
    Stop();
}

}  // namespace HintClient
