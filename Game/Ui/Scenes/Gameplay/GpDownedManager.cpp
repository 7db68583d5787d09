/*
 * Runs the downed state as a table-driven state machine. Character events, the scene's timers and
 * profession changes each name a target state; Transit looks up the row for the current and the
 * target state and runs its steps in order through RunStep, which switches the colour filter,
 * shows or hides child frames, and starts or kills timers. OnCreate has to come first: it stores
 * the scene and its code bases, registers for notifications and enters the first state. A non-zero
 * m_sceneFrameId marks that this has happened, and the destructor undoes the registrations by it.
 */
#include "Game/Ui/Scenes/Gameplay/GpDownedManager.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/PostProc/PostProc.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Widgets/Downed/DwnHealth.h"
#include "Game/Ui/Widgets/Downed/DwnNecroLifeForce.h"
#include "Game/Ui/Widgets/Downed/DwnRally.h"
#include "Game/Ui/Widgets/Downed/DwnSkillbar.h"

#include <iterator>

namespace Ui::Gameplay {

namespace {

// The steps of a transition.
enum : uint8_t {
    // This is kind 0, so a zero-filled entry of a row's step array would read as this filter; the
    // row's count keeps such entries from running.
    STEP_FILTER_DEFEATED,
    STEP_FILTER_DOWNED,
    STEP_FILTER_SPIRIT_WALK,
    STEP_FILTER_OFF,
    STEP_SHOW_FADE,      // arg: the child
    STEP_SHOW_AT_ONCE,   // arg: the child
    STEP_SHOW_BANNER,    // the plain banner
    STEP_SHOW_SPIRIT_BANNER,
    STEP_HIDE,           // arg: the child
    STEP_START_TIMER,    // arg: the timer
    STEP_KILL_TIMER,     // arg: the timer
};

struct DownedStep {
    uint8_t kind;
    uint8_t arg;
};

// The length of the longest rows, such as going downed to defeated: filter, kill timer, hide
// banner, fade in two children. A longer row does not compile until this is raised.
constexpr uint32_t DOWNED_STEPS_MAX = 5;

struct DownedTransition {
    uint32_t from, to;
    // Kept by hand next to the steps: a count too small drops the last steps, one too large runs
    // zero-filled entries.
    uint32_t count;
    DownedStep steps[DOWNED_STEPS_MAX];
};

// The three filters replace one another, so a row that moves between filtered states needs no
// FilterOff first. Their arg is unused.
constexpr DownedStep FilterA = {STEP_FILTER_DEFEATED, 0};
constexpr DownedStep FilterB = {STEP_FILTER_DOWNED, 0};
constexpr DownedStep FilterC = {STEP_FILTER_SPIRIT_WALK, 0};
constexpr DownedStep FilterOff = {STEP_FILTER_OFF, 0};
constexpr DownedStep Banner = {STEP_SHOW_BANNER, DOWNED_CHILD_BANNER};
constexpr DownedStep SpiritBanner = {STEP_SHOW_SPIRIT_BANNER, DOWNED_CHILD_BANNER};
// The child or timer index is narrowed to a byte, which holds the small indexes of the header's
// enum.
constexpr DownedStep Fade(uint32_t child) { return {STEP_SHOW_FADE, uint8_t(child)}; }
constexpr DownedStep AtOnce(uint32_t child) { return {STEP_SHOW_AT_ONCE, uint8_t(child)}; }
constexpr DownedStep Hide(uint32_t child) { return {STEP_HIDE, uint8_t(child)}; }
constexpr DownedStep Start(uint32_t timer) { return {STEP_START_TIMER, uint8_t(timer)}; }
constexpr DownedStep Kill(uint32_t timer) { return {STEP_KILL_TIMER, uint8_t(timer)}; }

// Short names that keep each row of the table readable as one line.
constexpr uint32_t HEALTH = DOWNED_CHILD_HEALTH_BAR, LIFE = DOWNED_CHILD_LIFE_FORCE_BAR;
constexpr uint32_t RALLY = DOWNED_CHILD_RALLY, SKILLS = DOWNED_CHILD_SKILLBAR, BANNER = DOWNED_CHILD_BANNER;
// When reading the rows below: a row leaves out what the earlier state has already done. Going
// downed to downed has no filter step because the filter came on with the banner, and downed to
// defeated keeps the health bar and swaps the skill bar for the rally child. A row that leaves a
// going state other than by its timer kills that timer, or it would fire in the wrong state.
constexpr uint32_t GOING_DOWNED = DOWNED_TIMER_GOING_DOWNED, GOING_SPIRIT = DOWNED_TIMER_GOING_SPIRIT_WALK;

// Every transition the states know, with its steps in order.
constexpr DownedTransition s_downedTransitions[] = {
    {UI_STATE_NONE, UI_STATE_ALIVE, 0, {}},
    {UI_STATE_NONE, UI_STATE_DOWNED, 3, {FilterB, AtOnce(HEALTH), AtOnce(SKILLS)}},
    {UI_STATE_NONE, UI_STATE_DEFEATED, 3, {FilterA, AtOnce(HEALTH), AtOnce(RALLY)}},
    {UI_STATE_NONE, UI_STATE_SPIRIT_WALK, 3, {FilterC, AtOnce(LIFE), AtOnce(SKILLS)}},
    {UI_STATE_ALIVE, UI_STATE_GOING_DOWNED, 3, {FilterB, Banner, Start(GOING_DOWNED)}},
    {UI_STATE_ALIVE, UI_STATE_DEFEATED, 3, {FilterA, Fade(HEALTH), Fade(RALLY)}},
    {UI_STATE_ALIVE, UI_STATE_GOING_SPIRIT_WALK, 3, {FilterC, SpiritBanner, Start(GOING_SPIRIT)}},
    {UI_STATE_ALIVE, UI_STATE_SPIRIT_WALK, 3, {FilterC, AtOnce(LIFE), AtOnce(SKILLS)}},
    {UI_STATE_GOING_DOWNED, UI_STATE_DOWNED, 2, {Fade(HEALTH), Fade(SKILLS)}},
    {UI_STATE_GOING_DOWNED, UI_STATE_DEFEATED, 5, {FilterA, Kill(GOING_DOWNED), Hide(BANNER), Fade(HEALTH), Fade(RALLY)}},
    {UI_STATE_GOING_DOWNED, UI_STATE_ALIVE, 3, {FilterOff, Kill(GOING_DOWNED), Hide(BANNER)}},
    {UI_STATE_DOWNED, UI_STATE_ALIVE, 3, {FilterOff, Hide(HEALTH), Hide(SKILLS)}},
    {UI_STATE_DOWNED, UI_STATE_DEFEATED, 3, {FilterA, Hide(SKILLS), Fade(RALLY)}},
    {UI_STATE_DEFEATED, UI_STATE_ALIVE, 3, {FilterOff, Hide(HEALTH), Hide(RALLY)}},
    {UI_STATE_GOING_SPIRIT_WALK, UI_STATE_SPIRIT_WALK, 2, {Fade(LIFE), Fade(SKILLS)}},
    {UI_STATE_GOING_SPIRIT_WALK, UI_STATE_DEFEATED, 5,
     {FilterA, Kill(GOING_SPIRIT), Hide(BANNER), Fade(HEALTH), Fade(RALLY)}},
    {UI_STATE_GOING_SPIRIT_WALK, UI_STATE_ALIVE, 3, {FilterOff, Kill(GOING_SPIRIT), Hide(BANNER)}},
    {UI_STATE_SPIRIT_WALK, UI_STATE_ALIVE, 3, {FilterOff, Hide(LIFE), Hide(SKILLS)}},
    {UI_STATE_SPIRIT_WALK, UI_STATE_DEFEATED, 5, {FilterA, Hide(SKILLS), Hide(LIFE), Fade(HEALTH), Fade(RALLY)}},
};

// Pairs are directional: alive to defeated and defeated to alive are separate rows. A pair without
// a row gives null, which Transit reports.
const DownedTransition* DownedFindTransition(uint32_t from, uint32_t to) {
    for (const DownedTransition& transition : s_downedTransitions) {
        if (transition.from == from && transition.to == to)
            return &transition;
    }
    return nullptr;
}

// Used for fading in and for fading out; the banner alone goes out in the shorter time below.
constexpr float DOWNED_FADE_SECONDS = 0.5f;
constexpr float DOWNED_BANNER_HIDE_SECONDS = 0.25f;
// How far above the scene's bottom edge each child sits (the rally banner's
// bottom edge likewise).
constexpr float DOWNED_CHILD_LIFT[DOWNED_CHILDREN] = {90, 160, 160, 100, 100, 95};

// A configuration number of the content, else the fallback.
float DownedConfigSeconds(const char16_t* name, float fallback) {
    // Looked up at each use, so the number follows the content loaded at that moment. No content,
    // no such definition, another content type, a value that is not a number or no value at all
    // each give the fallback.
    const Content::CContext* content = CnContextGet();
    const Content::IContentDef* def = content ? content->Find({name, CStrPtr::Hash(name)}) : nullptr;
    if (!def || def->GetContentType() != CONTENT_TYPE_CONFIGURATION)
        return fallback;
    // The cast is valid because the content type was checked just above; that check must stay
    // before it.
    const auto* configuration = static_cast<const Content::IConfigurationDef*>(def);
    const Content::ContentValue* value = configuration->GetValue();
    if (configuration->GetType() != Content::CONTENT_TYPE_NUMBER || !value)
        return fallback;
    return Content::ContentValueGetNumber(*value);
}

class CDownedPostProcEffect final : public IDownedScreenEffect {
public:
    void FilterOn(const DownedFilterSet& set, float seconds) override {
        // Packed as 0xAARRGGBB with full alpha: the defeated set 255, 244, 231 becomes 0xFFFFF4E7,
        // the downed set 0, 0, 192 becomes 0xFF0000C0.
        const uint32_t color = 0xFF000000u | uint32_t(set.red) << 16 | uint32_t(set.green) << 8 | set.blue;
        PostProcSetColorFilter(color, color, set.weights[0], set.weights[1], set.weights[2]);
        PostProcScreenEffectOn(seconds);
    }
    void FilterOff(float seconds) override { PostProcScreenEffectOff(seconds); }
};

}  // namespace

IDownedScreenEffect* DownedPostProcScreenEffect() {
    // Lives until the process ends. The manager keeps just the pointer and uses it in its
    // destructor, so an effect has to outlive its manager.
    static CDownedPostProcEffect s_effect;
    return &s_effect;
}

DownedChildProcs DownedDefaultChildProcs() {
    // The order has to match the DOWNED_CHILD_ indexes, because Show picks procs[child].
    return {{DownedBannerProc, DownedHealthBarProc, DownedNecroLifeForceBarProc, DownedRallyProc,
             DownedRallyBannerProc, DownedSkillbarProc}};
}

CDownedManager::CDownedManager(IDownedScreenEffect* effect, const DownedChildProcs& procs)
    : m_effect(effect), m_procs(procs) {}

// Leaving the scene never leaves the downed filter on.
CDownedManager::~CDownedManager() {
    // The character's registration goes first; the context's is removed only when OnCreate had
    // added it. The filter goes off in 0 seconds, whatever the state. The child frames are left to
    // the scene.
    SetCharacter(nullptr);
    if (m_sceneFrameId) {
        CharClientContext()->RemoveNotify(this);
        m_effect->FilterOff(0.0f);
    }
}

void CDownedManager::OnCreate(uint32_t sceneFrameId, uint32_t childFirst, uint32_t childTerm, uint32_t layerFirst,
                              uint32_t layerTerm, uint32_t timerFirst, uint32_t timerTerm) {
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    // The comparison is strict, so each range needs one code more than is used: with six children,
    // codes 700 to 706 (term 707) pass and a term of 706 does not.
    ASSERTMSG(DOWNED_CHILDREN < childTerm - childFirst, "CHILDREN < childCodeTerm - childCodeFirst");
    ASSERTMSG(DOWNED_CHILDREN < layerTerm - layerFirst, "CHILDREN < layerTerm - layerFirst");
    ASSERTMSG(DOWNED_TIMERS < timerTerm - timerFirst, "TIMERS < timerTerm - timerFirst");
    // Tests the same conditions again, so that nothing is registered when execution goes on after
    // a failed assertion. A second call on a manager that has its scene also ends here, without an
    // assertion.
    if (!sceneFrameId || m_sceneFrameId || childTerm - childFirst <= DOWNED_CHILDREN ||
        layerTerm - layerFirst <= DOWNED_CHILDREN || timerTerm - timerFirst <= DOWNED_TIMERS)
        return;
    // Set before Transit below, whose steps create children and timers from these bases.
    m_sceneFrameId = sceneFrameId;
    m_childFirst = childFirst;
    m_layerFirst = layerFirst;
    m_timerFirst = timerFirst;
    CharClientContext()->AddNotify(this);
    SetCharacter(CharClientContext()->GetControlledCharacter());
    // Without a character the manager starts alive, a row with no steps. As the state is still
    // UI_STATE_NONE, the other rows show their children at once instead of fading them in.
    CharClient::CCharacter* character = m_controlledCharacter;
    // The spirit walk's profession state is not told yet: the first state
    // follows the life state.
    Transit(!character                ? UI_STATE_ALIVE
            : character->IsDowned()   ? UI_STATE_DOWNED
            : character->IsDead()     ? UI_STATE_DEFEATED
                                      : UI_STATE_ALIVE);
}

bool CDownedManager::OnTimer(uint32_t timerId) {
    // With a timer base of 40 the manager takes 40 and 41; the rest is left to the scene by
    // returning false.
    if (!m_sceneFrameId || timerId < m_timerFirst || timerId >= m_timerFirst + DOWNED_TIMERS)
        return false;
    const bool goingDowned = timerId == m_timerFirst + DOWNED_TIMER_GOING_DOWNED;
    const uint32_t expected = goingDowned ? UI_STATE_GOING_DOWNED : UI_STATE_GOING_SPIRIT_WALK;
    ASSERTMSG(m_state == expected, goingDowned ? "m_state == UI_STATE_GOING_DOWNED"
                                               : "m_state == UI_STATE_GOING_SPIRIT_WALK");
    // A timer that arrives in another state is still the manager's, so the answer is true, but the
    // state does not move.
    if (m_state == expected)
        Transit(goingDowned ? UI_STATE_DOWNED : UI_STATE_SPIRIT_WALK);
    return true;
}

void CDownedManager::Layout(const FrameRect& rect) {
    // Half the width, not the middle in the rectangle's own coordinates, since children are placed
    // relative to the scene. For a width of 1024 and a child 100 wide, x is 512 - 50 = 462.
    const float cx = (rect.x1 - rect.x0) / 2;
    for (uint32_t child = 0; child < DOWNED_CHILDREN; ++child) {
        const uint32_t frame = Child(child);
        // Children come and go with the states, so a missing one is normal here.
        if (!frame)
            continue;
        const Vec2 size = FrameGetNativeSize(frame);
        FrameSetPosAndSize(frame, {cx - size.x / 2, DOWNED_CHILD_LIFT[child]}, size);
    }
}

void CDownedManager::OnProfessionStateChanged(CharClient::CCharacter* character, uint32_t oldState,
                                              uint32_t newState) {
    if (!IsOurs(character))
        return;
    // Leaving is tested first and the life state decides where it leads. A change that does not
    // touch the spirit walk does nothing.
    if (oldState == DOWNED_PROFESSION_STATE_SPIRIT_WALK)
        Transit(character->IsDead() ? UI_STATE_DEFEATED : UI_STATE_ALIVE);
    else if (newState == DOWNED_PROFESSION_STATE_SPIRIT_WALK)
        Transit(UI_STATE_SPIRIT_WALK);
}

void CDownedManager::OnControlledCharacterChanged(CharClient::CCharacter* oldControlledCharacter) {
    ASSERTMSG(m_controlledCharacter == oldControlledCharacter, "m_controlledCharacter == oldControlledCharacter");
    // The new character comes from the context, as the argument is the old one. When there is
    // none, the state and its frames stay as they are.
    SetCharacter(CharClientContext()->GetControlledCharacter());
    if (m_controlledCharacter)
        Transit(m_controlledCharacter->IsAlive() ? UI_STATE_ALIVE : UI_STATE_DOWNED);
}

void CDownedManager::OnCharacterDestroyed(CharClient::CCharacter* character) {
    // Drops the pointer, so that no later call reaches a destroyed character. SetCharacter still
    // calls RemoveNotify on it, so the object has to be usable during this notification. The state
    // does not change.
    if (IsOurs(character))
        SetCharacter(nullptr);
}

void CDownedManager::OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent&) {
    // Each other state has a row to defeated, so a death is accepted from anywhere.
    if (IsOurs(character))
        Transit(UI_STATE_DEFEATED);
}

void CDownedManager::OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent&) {
    // Alive is the one state with a row to going downed. A repeat while going downed is ignored;
    // the event in any other state is logged as invalid.
    if (IsOurs(character))
        Transit(UI_STATE_GOING_DOWNED);
}

void CDownedManager::OnRally(CharClient::CCharacter* character, uint32_t, uint8_t kind) {
    if (!IsOurs(character))
        return;
    // The rally banner belongs to no state, so it is shown here and not by a row. It also appears
    // when the character already counts as alive and Transit does nothing.
    if (kind == DOWNED_RALLY_KIND_RALLY)
        Show(DOWNED_CHILD_RALLY_BANNER, 0, false);
    Transit(UI_STATE_ALIVE);
}

bool CDownedManager::IsOurs(const CharClient::CCharacter* character) const {
    ASSERTMSG(character == m_controlledCharacter, "character == m_controlledCharacter");
    // Two null pointers pass the assertion but still answer false, so a handler may use the
    // character after a true answer.
    return character && character == m_controlledCharacter;
}

void CDownedManager::SetCharacter(CharClient::CCharacter* character) {
    // The old character is released before the pointer is overwritten; otherwise it would go on
    // notifying a manager that no longer follows it.
    if (m_controlledCharacter)
        m_controlledCharacter->RemoveNotify(this);
    m_controlledCharacter = character;
    if (character)
        character->AddNotify(this);
}

void CDownedManager::Transit(uint32_t to) {
    if (to == m_state)
        return;
    const DownedTransition* transition = DownedFindTransition(m_state, to);
    if (!transition) {
        LogMsg(LOG_SEVERITY_ERROR, "Invalid state transition: %u -> %u", m_state, to);
        return;
    }
    // Changed once the row is found and before its steps run: a refused transition keeps the old
    // state, and a call made back into the manager during a step sees the new one.
    m_state = to;
    for (uint32_t i = 0; i < transition->count; ++i)
        RunStep(transition->steps[i].kind, transition->steps[i].arg);
}

void CDownedManager::RunStep(uint8_t kind, uint8_t arg) {
    switch (kind) {
    case STEP_FILTER_DEFEATED: return FilterOn(DOWNED_FILTER_DEFEATED);
    case STEP_FILTER_DOWNED: return FilterOn(DOWNED_FILTER_DOWNED);
    case STEP_FILTER_SPIRIT_WALK: return FilterOn(DOWNED_FILTER_SPIRIT_WALK);
    case STEP_FILTER_OFF:
        return m_effect->FilterOff(DownedConfigSeconds(u"Kx2.Common.Configuration.Downed Post Proc Revert Time",
                                                       DOWNED_POST_PROC_REVERT_SECONDS_DEFAULT));
    case STEP_SHOW_FADE: return Show(arg, 0, true);
    case STEP_SHOW_AT_ONCE: return Show(arg, 0, false);
    case STEP_SHOW_BANNER: return Show(arg, 0, false);
    case STEP_SHOW_SPIRIT_BANNER: return Show(arg, Downed::DOWNED_STYLE_SPIRIT_WALK, false);
    case STEP_HIDE: return Hide(arg);
    case STEP_START_TIMER: return FrameSetTimer(m_sceneFrameId, m_timerFirst + arg, DOWNED_GOING_SECONDS);
    case STEP_KILL_TIMER: return FrameKillTimer(m_sceneFrameId, m_timerFirst + arg);
    default: return;
    }
}

// An existing child is refreshed (control message 72); a new one is made
// under the scene, the banner with its water variant.
void CDownedManager::Show(uint32_t child, uint32_t extraStyle, bool fade) {
    uint32_t frame = Child(child);
    if (frame) {
        // The style is not applied again, so a child that is still there keeps the one it was
        // created with.
        FrameSendMsg(frame, Downed::DOWNED_MSG_SHOW, nullptr, nullptr);
    } else {
        uint32_t style = Downed::DOWNED_STYLE | extraStyle;
        // Decided once, at creation: a banner made on land stays the land variant if the character
        // then enters water.
        if (child == DOWNED_CHILD_BANNER && m_controlledCharacter &&
            m_controlledCharacter->GetMovementState() == Downed::DOWNED_MOVEMENT_UNDERWATER)
            style |= Downed::DOWNED_STYLE_UNDERWATER;
        // Lives on the stack just for the FrameCreate call, so a child has to take the character
        // out of it while being created.
        Downed::DownedCreateRecord record = {m_controlledCharacter};
        const bool takesCharacter = child == DOWNED_CHILD_HEALTH_BAR || child == DOWNED_CHILD_LIFE_FORCE_BAR ||
                                    child == DOWNED_CHILD_SKILLBAR;
        // The code is the base plus the index, which is how Child finds the frame again.
        frame = FrameCreate(m_sceneFrameId, style, m_childFirst + child, m_procs.procs[child],
                            takesCharacter ? &record : nullptr);
    }
    if (frame && fade)
        FrameFade(frame, FRAME_FADE_FROM_SOURCE, 0.0f, 1.0f, DOWNED_FADE_SECONDS);
    // A new child has no place yet; the layout pass asked for here is where the scene calls
    // Layout.
    FrameInvalidateLayout(m_sceneFrameId);
}

void CDownedManager::Hide(uint32_t child) {
    // A child that is not there needs no hiding, so rows may hide without checking. The frame is
    // destroyed by the fade, and a later Show creates a new one.
    if (const uint32_t frame = Child(child))
        FrameFade(frame, FRAME_FADE_DESTROY, 1.0f, 0.0f,
                  child == DOWNED_CHILD_BANNER ? DOWNED_BANNER_HIDE_SECONDS : DOWNED_FADE_SECONDS);
}

void CDownedManager::FilterOn(const DownedFilterSet& set) {
    m_effect->FilterOn(set, DownedConfigSeconds(u"Kx2.Common.Configuration.Downed Post Proc Time",
                                                DOWNED_POST_PROC_SECONDS_DEFAULT));
}

uint32_t CDownedManager::Child(uint32_t child) const {
    // Gives 0 before OnCreate and for a child that does not exist; callers treat both as nothing
    // there.
    return m_sceneFrameId ? FrameGetChild(m_sceneFrameId, m_childFirst + child) : 0;
}

}  // namespace Ui::Gameplay
