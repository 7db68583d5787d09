/*
 * Implements the shared life cycle on which the concrete kinds rest: Start resolves the definition
 * and joins the watched lists, callbacks and timers drive Show, Complete and Withdraw, and Stop
 * undoes the joining. Whether a hint is done or available is asked of the context each time, by
 * the definition's index. The free functions at the end reach the controlled player and character,
 * giving null when a link is missing.
 */
#include "Game/Hint/HintKind.h"

#include "Core/Basics/StrPtr.h"
#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentContext.h"

namespace HintClient {

// The name pointer is stored, not copied, so the text must outlive the kind; string literals do.
CHintKind::CHintKind(CContext* context, const char16_t* contentName)
    : m_context(context), m_contentName(contentName) {}

void CHintKind::Start() {
    Stop();
    if (FindDef() && !IsDone())
        Watch();
}

void CHintKind::Stop() {
    ClearTimers();
    Unwatch();
}

bool CHintKind::FindDef() {
    // Only a found definition is cached, so a lookup that fails, for example before the content
    // context exists, is repeated on the next call.
    if (!m_def) {
        const Content::CContext* content = CnContextGet();
        m_def = content ? static_cast<const Content::IHintDef*>(
                              content->FindTyped(HINT_CONTENT_TYPE, CStrPtr::Make(m_contentName)))
                        : nullptr;
    }
    return m_def != nullptr;
}

uint32_t CHintKind::Index() const {
    return m_def ? m_def->GetDataId() : 0;
}

bool CHintKind::IsDone() const {
    return m_def && m_context->IsHintDone(Index());
}

bool CHintKind::IsAvailable() const {
    return m_def && m_context->IsHintAvailable(Index());
}

bool CHintKind::StopWhenDone() {
    if (!IsDone())
        return false;
    // This also leaves the watched lists, so a handler that gets true should return without adding
    // timers.
    Stop();
    return true;
}

void CHintKind::Show() {
    if (m_def)
        m_context->ShowHint(Index());
}

void CHintKind::Complete() {
    if (m_def)
        m_context->CompleteHint(Index());
    Stop();
}

void CHintKind::Withdraw() {
    // Timer entries and watched objects stay in place, so the kind can show its hint again.
    if (m_def)
        m_context->CloseHint(Index(), true);
}

void CHintKind::AddTimer(uint32_t id, uint32_t delayMs) {
    m_timers.AddIn(id, delayMs, nullptr);
}

void CHintKind::RemoveTimer(uint32_t id) {
    m_timers.Remove(id);
}

bool CHintKind::HasTimer(uint32_t id) const {
    return m_timers.Contains(id);
}

void CHintKind::ClearTimers() {
    m_timers.Clear();
}

CHintCharacterKind::~CHintCharacterKind() = default;

void CHintCharacterKind::OnCharacterDestroyed(CharClient::CCharacter* character) {
    // The comparison has to come before Stop, whose Unwatch clears m_character.
    ASSERTMSG(character == m_character.Get(), "character == m_character");
    Stop();
}

bool CHintCharacterKind::WatchCharacter() {
    // Without a controlled character this sets null, which also leaves the one watched before.
    m_character.Set(HintControlledCharacter());
    return m_character.Get() != nullptr;
}

CharClient::CPlayer* HintControlledPlayer() {
    CharClient::CContext* characters = CharClientContext();
    return characters ? characters->GetControlledPlayer() : nullptr;
}

CharClient::CCharacter* HintControlledCharacter() {
    CharClient::CContext* characters = CharClientContext();
    return characters ? characters->GetControlledCharacter() : nullptr;
}

CharClient::CSkillMgr* HintControlledSkillMgr() {
    CharClient::CPlayer* player = HintControlledPlayer();
    return player ? player->GetSkillMgr() : nullptr;
}

CharClient::CSkillbar* HintControlledSkillbar() {
    CharClient::CCharacter* character = HintControlledCharacter();
    return character ? character->GetSkillbar() : nullptr;
}

// The server's combat flag (message 52).
bool HintIsInCombat(const CharClient::CCharacter* character) {
    return character && character->HasFlag(CharClient::CHAR_FLAG_5);
}

}  // namespace HintClient
