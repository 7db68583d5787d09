// The script, conversation, cinematic and biography accessors that do more
// than read a field: a transition's diplomacy check, a line block's
// animations by language, a biography answer's short name, and the names of
// placed characters, which the client does not hold.

#include "Game/Content/ContentClasses.h"

#include "Core/Basics/Str.h"

namespace Content {

namespace {

// The diplomacy type that stands for no check.
const uint32_t s_diplomacyTypeNone = 9;

// The languages whose line blocks may hold their own animations.
enum : uint32_t {
    LINE_LANGUAGE_KOREAN = 1,
    LINE_LANGUAGE_FRENCH = 2,
    LINE_LANGUAGE_GERMAN = 3,
};

}  // namespace

const IConversationStateTransitionDiplomacy* CConversationStateTransition::GetDiplomacy() const {
    const auto* diplomacy = static_cast<const CConversationStateTransitionDiplomacy*>(m_Diplomacy);
    return diplomacy && diplomacy->m_Type != s_diplomacyTypeNone ? diplomacy : nullptr;
}

const ISequenceDef* CLimitedCinematicDefLineBlock::GetAnimations(uint32_t language) const {
    const void* animations = nullptr;
    switch (language) {
    case LINE_LANGUAGE_KOREAN:
        animations = m_AnimationsKorean;
        break;
    case LINE_LANGUAGE_FRENCH:
        animations = m_AnimationsFrench;
        break;
    case LINE_LANGUAGE_GERMAN:
        animations = m_AnimationsGerman;
        break;
    default:
        break;
    }
    return static_cast<const CSequenceDef*>(animations ? animations : m_Animations);
}

CStrPtr CMadLibAnswer::GetShortName() const {
    if (!m_Name.m_str)
        return {};
    const char16_t* colon = StrChrR(m_Name.m_str, u':');
    return colon ? CStrPtr::Make(colon + 1) : m_Name;
}

ContentName CConversationState::GetOverrideSpeaker() const {
    return {};
}

ContentName CSceneRole::GetCreature() const {
    return {};
}

ContentName CSceneFacing::GetTargetCharacter() const {
    return {};
}

}  // namespace Content
