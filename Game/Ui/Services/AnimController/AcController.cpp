/*
 * Turns game events into smoothed blend values for UI listeners. State events set the targets of
 * channels; Advance moves the values and broadcasts each group that changed. Hits work
 * differently: they write the impulse values directly, which then decay while the shown direction
 * follows them. SetCharacter and SetHealth swap the watched objects and keep the listener
 * registrations in step with the pointers. EnterGame registers with the character and chat
 * contexts and LeaveGame undoes it, so the two must be called in pairs.
 */
#include "Game/Ui/Services/AnimController/AcController.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/WorldView/WvContext.h"

#include <algorithm>

namespace {

// The snap distance of all channels here except the two chat ones, which use the coarser value
// below and so come to rest sooner.
constexpr float kAcSnap = 0.001f;
constexpr float kAcChatSnap = 0.005f;
// Along and side components this short mean the source is on the character.
constexpr float kAcHitDirectionMin = 0.01f;
// The low-health intensity: 0 at 85 % health or more, 1 at 15 % or less.
constexpr float kAcLowHealthStart = 0.85f;
// The span from 0.85 down to 0.15. A health ratio of 0.5 gives (0.85 - 0.5) / 0.7 = 0.5.
constexpr float kAcLowHealthRange = 0.7f;

constexpr AcChannel AcMakeChannel(float smoothTime) {
    return {{smoothTime, 0, 0, 0}};
}

constexpr AcClampedChannel AcMakeClamped(float smoothTime) {
    return {{smoothTime, 0, 0, 0}, kAcSnap};
}

constexpr AcChannel4 AcMakeChannel4(float smoothTime) {
    return {smoothTime, {}, {}, {}};
}

// The process's sources: the chat's activity is the chat context's.
class CAcDefaultSources final : public Ui::IAnimControllerSources {
public:
    bool IsChatActive() override { return CtCliContextGet()->IsOpen(); }
};

CAcDefaultSources s_acDefaultSources;

bool AcAdvanceAll(AcChannel* channels, int count, float seconds) {
    bool changed = false;
    // The |= steps each channel in turn; a short-circuiting || would leave the channels after the
    // first changed one standing still for this step.
    for (int i = 0; i < count; ++i)
        changed |= AcChannelAdvance(&channels[i], seconds, kAcSnap);
    return changed;
}

}  // namespace

// On false the output is left as it was. HitImpulse then treats the hit as one without a
// direction.
bool Ui::IAnimControllerSources::GetCameraForward(Vec3* forward) {
    IWorldView* view = WorldView();
    if (!view || !view->IsCameraAvailable())
        return false;
    view->GetCameraForward(forward);
    return true;
}

namespace Ui {

// The numbers are smoothing times. Values, targets and velocities start at 0, and the sources are
// never null, so the code below uses m_sources without a check.
CController::CController()
    : m_combatantState(AcMakeChannel(0.1f)),
      m_chatFade(AcMakeChannel(0.25f)),
      m_chatReveal(AcMakeChannel(0.25f)),
      m_flagBlend(AcMakeClamped(0.5f)),
      m_lowHealth(AcMakeChannel(0.3f)),
      m_hitDirection(AcMakeChannel4(0.1f)),
      m_hitImpulse(AcMakeChannel4(0.25f)),
      m_notAlive(AcMakeChannel(0.1f)),
      m_defeated(AcMakeChannel(0.1f)),
      m_stun{AcMakeChannel(0.1f), AcMakeChannel(0.1f), AcMakeChannel(0.1f)},
      m_lifeForce(AcMakeChannel(0.1f)),
      m_minipetBattle(AcMakeChannel(0.1f)),
      m_modeTwo(AcMakeChannel(0.5f)),
      m_mode(AcMakeClamped(0.5f)),
      m_sources(&s_acDefaultSources) {}

CController::~CController() {
    LeaveGame();
}

// To be called while not in a game: LeaveGame takes this listener off m_charContext, which must
// still be the context EnterGame put it on. A null context means that EnterGame looks up the
// thread's own, and null sources bring back the default ones.
void CController::SetContexts(CharClient::IContext* charContext, IAnimControllerSources* sources) {
    m_givenCharContext = charContext;
    m_charContext = charContext;
    m_sources = sources ? sources : &s_acDefaultSources;
}

template <class F>
void CController::Broadcast(F&& call) {
    m_notify.Walk([&](IAnimControllerNotify* notify) { call(notify); });
}

void CController::SetStateFlag(uint32_t bit, bool on) {
    m_stateFlags = on ? m_stateFlags | bit : m_stateFlags & ~bit;
}

// The notice goes out on each call, even when the flag already had this value; the same holds for
// the two setters after it.
void CController::SetStateFlag0(bool on) {
    SetStateFlag(ANIM_CONTROLLER_STATE_FLAG_0, on);
    Broadcast([&](IAnimControllerNotify* n) { n->OnStateFlag0Changed(on); });
}

void CController::SetStateFlag1(bool on) {
    SetStateFlag(ANIM_CONTROLLER_STATE_FLAG_1, on);
    Broadcast([&](IAnimControllerNotify* n) { n->OnStateFlag1Changed(on); });
}

void CController::SetStateFlag2(bool on) {
    SetStateFlag(ANIM_CONTROLLER_STATE_FLAG_2, on);
    Broadcast([&](IAnimControllerNotify* n) { n->OnStateFlag2Changed(on); });
}

// Sends no notice itself. Listeners follow the reveal through OnFadeChanged as AdvanceChat moves
// the value to the new target.
void CController::SetChatReveal(bool on) {
    SetStateFlag(ANIM_CONTROLLER_STATE_CHAT_REVEAL, on);
    m_chatReveal.damp.target = on ? 1.0f : 0.0f;
}

void CController::AddNotify(IAnimControllerNotify* notify) {
    if (notify && !m_notify.Contains(notify))
        m_notify.Add(notify);
}

void CController::RemoveNotify(IAnimControllerNotify* notify) {
    m_notify.Remove(notify);
}

void CController::EnterGame() {
    if (m_inGame)
        return;
    // The thread's context of this entry, unless one was given: a context
    // taken at an earlier entry may have gone since.
    m_charContext = m_givenCharContext ? m_givenCharContext : CharClientContext();
    m_inGame = true;
    m_charContext->AddNotify(this);
    CtCliContextGet()->AddNotify(static_cast<ChatClient::IContextNotify*>(this));
    // A character may already be under control at entry, in which case no change event would
    // report it, so it is fetched here.
    SetCharacter(m_charContext->GetControlledCharacter());
    // Set after SetCharacter because it asks about m_character, and without a character the
    // sources are not asked. Value and target are set together, so a battle already under way
    // shows in full at once.
    AcChannelSet(&m_minipetBattle, m_character && m_sources->IsMinipetBattle(m_character) ? 1.0f : 0.0f);
}

void CController::LeaveGame() {
    if (!m_inGame)
        return;
    // The character goes first, so its registrations and those of its health end and the listeners
    // hear of the change while the contexts are still registered.
    SetCharacter(nullptr);
    m_charContext->RemoveNotify(this);
    CtCliContextGet()->RemoveNotify(static_cast<ChatClient::IContextNotify*>(this));
    m_inGame = false;
}

// Puts the fade at its end state and the reveal at 0. With values and targets equal, the next
// AdvanceChat sends no notice, so the caller has to apply the returned state itself.
bool CController::ResetChatFade() {
    const bool active = m_sources->IsChatActive();
    m_chatFade.damp.value = m_chatFade.damp.target = active ? 1.0f : 0.0f;
    m_chatFade.damp.velocity = 0;
    AcChannelSet(&m_chatReveal, 0);
    return active;
}

// The character's notifiers: the character's own and its health's (the
// combatant's come with the combat client).
void CController::SetCharacter(CharClient::CCharacter* character) {
    // The old character and its health are released before the pointer changes, since RemoveNotify
    // must reach the objects that were registered with. Passing the same character again registers
    // anew and resets its blends.
    if (m_character) {
        m_character->RemoveNotify(this);
        SetHealth(nullptr);
    }
    m_character = character;
    if (m_character) {
        m_character->AddNotify(this);
        SetHealth(m_character->GetHealth());
        ResetToCharacter();
    }
    // Sent for null too, and after the blends are reset, so a listener that reads them in this
    // call gets the new character's. With no character the blends are not reset and go on toward
    // their old targets.
    Broadcast([](IAnimControllerNotify* n) { n->OnControlledCharacterChanged(); });
}

void CController::SetHealth(CharClient::IHealth* health) {
    if (m_health)
        m_health->RemoveNotify(this);
    // Null is a normal value here: HitImpulse then drops hits and LowHealthTarget counts a living
    // character as being at full health.
    m_health = health;
    if (m_health)
        m_health->AddNotify(this);
}

// The blends start where the character's state is, without a fade. The
// profession state and the mode start at none until the clients that
// keep them exist.
void CController::ResetToCharacter() {
    AcChannelSet(&m_combatantState, 0);
    for (AcChannel& stun : m_stun)
        AcChannelSet(&stun, 0);
    AcChannel4Clear(&m_hitDirection);
    AcChannel4Clear(&m_hitImpulse);
    // The intensity starts at 0 and gets its real target at the next AdvanceHitFeedback, so a
    // character taken over at low health fades in.
    AcChannelSet(&m_lowHealth, 0);
    // Not alive covers both downed and dead, defeated only dead. A downed character therefore has
    // 1 and 0 here, a dead one 1 and 1.
    AcChannelSet(&m_notAlive, m_character->IsAlive() ? 0.0f : 1.0f);
    AcChannelSet(&m_defeated, m_character->IsDead() ? 1.0f : 0.0f);
    AcChannelSet(&m_lifeForce, 0);
    AcChannelSet(&m_modeTwo, 0);
    // AcChannelSet takes only the plain channel, so the clamped one is rebuilt with its smoothing
    // time kept.
    m_mode.damp = {m_mode.damp.smoothTime, 0, 0, 0};
}

// Guards the character events against a sender that is no longer watched. Null against a null
// m_character passes the assert but still answers false, so the handlers may use the character
// after a true answer.
bool CController::IsCurrent(const CharClient::CCharacter* character) const {
    ASSERTMSG(character == m_character, "character == m_character");
    return character && character == m_character;
}

void CController::OnControlledCharacterChanged(CharClient::CCharacter*) {
    // The context is asked for the character now under control and the argument is not used; a
    // null answer lets go of the old one.
    SetCharacter(m_charContext ? m_charContext->GetControlledCharacter() : nullptr);
}

void CController::OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent&) {
    if (!IsCurrent(character))
        return;
    m_notAlive.damp.target = 1;
    m_defeated.damp.target = 1;
}

void CController::OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent&) {
    // The defeated target is left alone, so a death that follows has only that blend to move. A
    // rally clears both.
    if (IsCurrent(character))
        m_notAlive.damp.target = 1;
}

void CController::OnRally(CharClient::CCharacter* character, uint32_t, uint8_t) {
    if (!IsCurrent(character))
        return;
    m_notAlive.damp.target = 0;
    m_defeated.damp.target = 0;
}

void CController::OnCharacterDestroyed(CharClient::CCharacter* character) {
    // Lets go of the character in its own destruction event, so that no pointer to it or to its
    // health is kept and used by a later advance.
    if (IsCurrent(character))
        SetCharacter(nullptr);
}

void CController::OnHealthCreated(CharClient::CCharacter* character) {
    if (IsCurrent(character))
        SetHealth(character->GetHealth());
}

void CController::OnHealthDestroyed(CharClient::CCharacter* character) {
    if (IsCurrent(character))
        SetHealth(nullptr);
}

void CController::OnCharacterStunChanged(uint32_t kind, bool on) {
    // The kind indexes m_stun, so one past the end must not reach the write below.
    if (kind >= ANIM_CONTROLLER_STUN_KINDS) {
        LogMsg(LOG_SEVERITY_ERROR, "UI animation controller: stun kind %u is not known.", kind);
        return;
    }
    m_stun[kind].damp.target = on ? 1.0f : 0.0f;
}

void CController::OnCharacterStateFlagChanged(bool on) {
    m_flagBlend.damp.target = on ? 1.0f : 0.0f;
}

void CController::OnCharacterModeChanged(uint32_t mode) {
    // Mode 2 drives both channels to 1, another non-zero mode only m_mode, and mode 0 neither.
    m_modeTwo.damp.target = mode == 2 ? 1.0f : 0.0f;
    m_mode.damp.target = mode != 0 ? 1.0f : 0.0f;
}

void CController::OnProfessionStateChanged(uint32_t oldState, uint32_t newState) {
    // Leaving the life force state is tested first. A change between two other states matches
    // neither branch and keeps the target.
    if (oldState == ANIM_CONTROLLER_PROFESSION_LIFE_FORCE)
        m_lifeForce.damp.target = 0;
    else if (newState == ANIM_CONTROLLER_PROFESSION_LIFE_FORCE)
        m_lifeForce.damp.target = 1;
}

void CController::OnCombatantStateBegun(uint32_t kind) {
    if (kind == ANIM_CONTROLLER_COMBATANT_STATE)
        m_combatantState.damp.target = 1;
}

void CController::OnCombatantStateEnded(uint32_t kind) {
    if (kind == ANIM_CONTROLLER_COMBATANT_STATE)
        m_combatantState.damp.target = 0;
}

void CController::OnChatActivityChanged(bool on) {
    m_chatFade.damp.target = on ? 1.0f : 0.0f;
}

void CController::OnMinipetBattleBegun() {
    m_minipetBattle.damp.target = 1;
}

void CController::OnMinipetBattleEnded() {
    m_minipetBattle.damp.target = 0;
}

void CController::OnHealthChanged(CharClient::CCharacter* character, float change, uint32_t,
                                  const Content::ISkillDef*, IAgent* sourceAgent, uint32_t) {
    // Only losses count, so healing and a zero change stop here, as does harm the character's own
    // agent did. A null source passes and is later weighted equally on the four sides.
    if (!IsCurrent(character) || !(change < 0) || (sourceAgent && sourceAgent == character->GetAgent()))
        return;
    HitImpulse(change, sourceAgent);
}

// The weights tell where the hit came from, seen along the camera: behind,
// left, right, ahead; a hit without a direction counts on every side. A
// health without a maximum gives no hit.
void CController::HitImpulse(float change, IAgent* source) {
    const float maximum = m_health ? m_health->GetHealthMax() : 0.0f;
    if (!(maximum > 0))
        return;
    // A loss of 250 from a maximum of 1000 gives 0.25; a loss larger than the maximum is held at
    // 1.
    const float fraction = MathClamp(-change / maximum, 0.0f, 1.0f);
    float weights[4] = {1, 1, 1, 1};
    IAgent* agent = m_character->GetAgent();
    Vec3 forward{};
    if (source && agent && m_sources->GetCameraForward(&forward)) {
        // Height is dropped from both vectors, so the direction is judged on the ground plane
        // only.
        Vec3 f{forward.x, forward.y, 0};
        const Vec3 from = agent->GetPosition();
        const Vec3 to = source->GetPosition();
        Vec3 d{to.x - from.x, to.y - from.y, 0};
        MathNormalizeSafeInPlace(&f, 1e-6f);
        MathNormalizeSafeInPlace(&d, 1e-6f);
        const float along = d.x * f.x + d.y * f.y;
        // With the camera along (0, 1) and the source toward (1, 0), along is 0 and side is 1, so
        // the hit counts fully on the right.
        const float side = d.x * f.y - d.y * f.x;
        // The sum equals the product of the two squared lengths, which is 1 for unit vectors in
        // any direction. When it is not above the limit, the four weights of 1 stand.
        if (along * along + side * side > kAcHitDirectionMin) {
            weights[0] = std::max(-along, 0.0f);
            weights[1] = std::max(-side, 0.0f);
            weights[2] = std::max(side, 0.0f);
            weights[3] = std::max(along, 0.0f);
        }
    }
    for (int i = 0; i < 4; ++i) {
        // A new hit replaces what is left of the last one, even a stronger one. The impulse target
        // stays 0, so the values decay from here.
        m_hitImpulse.value[i] = weights[i] * fraction;
        m_hitImpulse.velocity[i] = 0;
    }
}

// Without a character nothing moves toward a character's state: the
// intensity fades out.
float CController::LowHealthTarget() const {
    if (!m_character)
        return 0;
    switch (m_character->GetLifeState()) {
    case CharClient::CHAR_LIFE_ALIVE: {
        const float maximum = m_health ? m_health->GetHealthMax() : 0.0f;
        // The maximum is tested first, which avoids both a division by zero and the use of a null
        // health.
        const float ratio = maximum > 0 ? m_health->GetHealth() / maximum : 1.0f;
        return MathClamp((kAcLowHealthStart - ratio) / kAcLowHealthRange, 0.0f, 1.0f);
    }
    case CharClient::CHAR_LIFE_DEAD: return 0;
    case CharClient::CHAR_LIFE_DOWNED: return 1;
    default:
        ASSERT_ALWAYS("");
        // An unknown life state keeps the present target, so the shown intensity does not jump.
        return m_lowHealth.damp.target;
    }
}

void CController::AdvanceChat(float frameTime) {
    // Taken before the step, so the step that lands on the target is still announced and the
    // listeners get the exact end value.
    const bool fadeMoving = m_chatFade.damp.value != m_chatFade.damp.target;
    const bool revealMoving = m_chatReveal.damp.value != m_chatReveal.damp.target;
    AcChannelAdvance(&m_chatFade, frameTime, kAcChatSnap);
    AcChannelAdvance(&m_chatReveal, frameTime, kAcChatSnap);
    if (fadeMoving || revealMoving) {
        const float fade = m_chatFade.damp.value, reveal = m_chatReveal.damp.value;
        Broadcast([&](IAnimControllerNotify* n) { n->OnFadeChanged(fade, reveal); });
    }
}

void CController::AdvanceDye(float seconds) {
    const float before = m_dyeFade;
    // A straight ramp without smoothing: it takes one second to go from 0 to 1 and as long to
    // return. At either end the clamp keeps the value equal and the notices stop.
    m_dyeFade = MathClamp(m_dyeFade + (m_sources->IsDyeActive() ? seconds : -seconds), 0.0f, 1.0f);
    if (m_dyeFade != before)
        Broadcast([&](IAnimControllerNotify* n) { n->OnDyeFadeChanged(m_dyeFade); });
}

void CController::AdvanceHitFeedback(float seconds) {
    // The order matters: the impulse decays first and its new values become the direction's
    // targets in the same step. The impulse jumps at a hit, while the direction follows it with
    // its shorter time of 0.1, so what the listeners see rises smoothly and then falls away.
    AcChannel4Advance(&m_hitImpulse, seconds, kAcSnap);
    std::copy(m_hitImpulse.value, m_hitImpulse.value + 4, m_hitDirection.target);
    bool changed = AcChannel4Advance(&m_hitDirection, seconds, kAcSnap);
    // Computed anew at each step because it depends on health, maximum and life state, and no
    // event handler here sets it.
    m_lowHealth.damp.target = LowHealthTarget();
    changed |= AcChannelAdvance(&m_lowHealth, seconds, kAcSnap);
    if (changed)
        Broadcast([&](IAnimControllerNotify* n) { n->OnHitFeedbackChanged(m_lowHealth.damp.value, m_hitDirection.value); });
}

void CController::AdvanceBlends(float seconds) {
    if (AcAdvanceAll(m_stun, ANIM_CONTROLLER_STUN_KINDS, seconds))
        Broadcast([&](IAnimControllerNotify* n) {
            n->OnStunBlendChanged(m_stun[0].damp.value, m_stun[1].damp.value, m_stun[2].damp.value);
        });
    if (AcChannelAdvance(&m_combatantState, seconds, kAcSnap))
        Broadcast([&](IAnimControllerNotify* n) { n->OnCombatantStateBlendChanged(m_combatantState.damp.value); });
    // The three blends share one notice, so each is stepped before the test and the listeners get
    // values of the same step.
    bool life = AcChannelAdvance(&m_notAlive, seconds, kAcSnap);
    life |= AcChannelAdvance(&m_defeated, seconds, kAcSnap);
    life |= AcChannelAdvance(&m_lifeForce, seconds, kAcSnap);
    if (life)
        Broadcast([&](IAnimControllerNotify* n) {
            n->OnLifeStateBlendChanged(m_defeated.damp.value, m_notAlive.damp.value, m_lifeForce.damp.value);
        });
    if (AcChannelAdvance(&m_minipetBattle, seconds, kAcSnap))
        Broadcast([&](IAnimControllerNotify* n) { n->OnMinipetBattleBlendChanged(m_minipetBattle.damp.value); });
    if (AcChannelAdvance(&m_modeTwo, seconds, kAcSnap))
        Broadcast([&](IAnimControllerNotify* n) { n->OnModeTwoBlendChanged(m_modeTwo.damp.value); });
    if (AcClampedChannelAdvance(&m_mode, seconds))
        Broadcast([&](IAnimControllerNotify* n) { n->OnModeBlendChanged(m_mode.damp.value); });
}

// The chat blends run on frameTime and all others on seconds, so the caller can drive them at
// different rates. Each group is broadcast right after its step, so a listener called early still
// finds the later groups at their previous values.
void CController::Advance(float seconds, float frameTime) {
    AdvanceChat(frameTime);
    if (AcClampedChannelAdvance(&m_flagBlend, seconds))
        Broadcast([&](IAnimControllerNotify* n) { n->OnFlagBlendChanged(m_flagBlend.damp.value); });
    AdvanceDye(seconds);
    AdvanceHitFeedback(seconds);
    AdvanceBlends(seconds);
}

}  // namespace Ui

// Never destroyed: the contexts it listens to may go first at exit.
Ui::CController* UiAnimController() {
    static Ui::CController* const s_controller = new Ui::CController;
    return s_controller;
}
