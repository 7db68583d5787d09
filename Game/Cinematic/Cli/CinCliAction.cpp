/*
 * Runs the queue items that play a limited cinematic in its engine scene. The serial player polls
 * its current item and begins the next once that one is done; the parallel player drives its items
 * together. The actions steer the scene by writing token and float variables, whose names
 * LcActorVariable composes from side, actor and kind. CTransitionOut does part of its work in
 * IsDone, so it has to be polled until it answers true. A false from Advance or Begin travels up
 * through the players to their caller.
 */
#include "Game/Cinematic/Cli/CinCliAction.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Common/Assert.h"
#include "Game/Cinematic/Cli/CinCliLimitedWorld.h"
#include "Game/Cinematic/Cli/CinCliUtility.h"

#include <algorithm>

namespace CinematicClient {

// --- Tables ---------------------------------------------------------------

// The actor variables are named "lcactor" + actor letter + side letter with
// the kind as the token's number: "lcactorab07" is the first actor's kind 7
// variable on side 1. The cut-scene files of limited cinematics use these.
Token64 LcActorVariable(uint32_t side, uint32_t actor, uint32_t kind) {
    // The kind takes two digits, so actor 1 on side 0 with kind 12 gives "lcactorba12". The prefix
    // fills indexes 0 to 6 and the rest 7 to 10. An index out of range gives token 0.
    ASSERT(side < LC_SIDES && actor < LC_ACTORS && kind < LC_VAR_KINDS);
    if (side >= LC_SIDES || actor >= LC_ACTORS || kind >= LC_VAR_KINDS)
        return 0;
    char name[16] = "lcactor";
    name[7] = char('a' + actor);
    name[8] = char('a' + side);
    name[9] = char('0' + kind / 10);
    name[10] = char('0' + kind % 10);
    name[11] = 0;
    return Token64FromStr(name);
}

Token64 LcMoodMusicToken(uint32_t type) {
    ASSERT(type < LC_MOOD_MUSIC_TYPES);
    if (type >= LC_MOOD_MUSIC_TYPES)
        return 0;
    char name[16] = "lcmood";
    name[6] = char('0' + type / 10);
    name[7] = char('0' + type % 10);
    name[8] = 0;
    return Token64FromStr(name);
}

// Kinds 0, 3 and 4 change sign with the actor, so the two are framed as mirror images: with race
// 1, kind 0 is 25 for the first actor and -25 for the second. Kinds 1, 2 and 5 ignore the actor,
// and the sex counts only for race 3.
float LcFramingValue(uint32_t kind, uint32_t actor, uint32_t race, uint32_t sex) {
    const float sign = actor == LC_ACTOR_FIRST ? 1.0f : -1.0f;
    switch (kind) {
    case 0: {
        const float base = race == 1 ? 10.0f : race == 3 ? -8.0f : 0.0f;
        return sign * (base + 15.0f);
    }
    case 1:
        switch (race) {
        case 0: return -10.0f;
        case 1: return -12.5f;
        case 2:
        case 4: return -1.0f;
        case 3: return sex == 0 ? 12.0f : 7.0f;
        default: return 0.0f;
        }
    case 2:
        return race == 1 ? 40.0f : race == 3 ? (sex == 0 ? 40.0f : 30.0f) : 0.0f;
    case 3: return sign * 45.0f;
    case 4: return sign * 0.07f;
    case 5: return 0.02f;
    default: return 0.0f;
    }
}

void LcWriteFraming(Cinema::IScene* scene, const LcActorState (&states)[LC_ACTORS], uint32_t mode) {
    for (uint32_t actor = 0; actor < LC_ACTORS; ++actor) {
        const LcActorState& state = states[actor];
        // Actors in another transition state are passed over, so framing those who leave does not
        // touch the floats of one who stays.
        if (state.transition != mode)
            continue;
        for (uint32_t kind = 0; kind <= 5; ++kind)
            scene->SetVariableFloat(LcActorVariable(state.side, actor, kind),
                                    LcFramingValue(kind, actor, state.race, state.sex));
    }
}

namespace {

void LcSetActorVariable(Cinema::IScene* scene, const LcActorState& state, uint32_t actor, uint32_t kind) {
    scene->SetVariableToken(LcActorVariable(state.side, actor, kind), LC_VAR_VALUE);
}

void LcDeleteItems(TFArray<ICinemaQueueItem*>& items) {
    // The array holds plain pointers, so freeing it alone would leak the items.
    for (ICinemaQueueItem* item : items)
        delete item;
    items.Free();
}

}  // namespace

// --- Serial player ----------------------------------------------------------

CSerialPlayer::CSerialPlayer(ICinemaQueueItem* const* items, uint32_t count) : m_items(MEM_ARENA_DEFAULT) {
    ASSERTMSG(count, "m_cinemaQueue.Count()");
    // Only the pointers are copied: the caller's array may go, but the items now belong to the
    // player.
    m_items.Add(items, count);
}

CSerialPlayer::~CSerialPlayer() {
    LcDeleteItems(m_items);
}

ICinemaQueueItem* CSerialPlayer::Current() const {
    return m_position < m_items.Count() ? m_items[m_position] : nullptr;
}

// A call either gives its time to the current item or moves on, not both: the call that finds the
// item done begins the next one, which gets its first time with the following call. An item that
// is done at once, such as CPlayMoodMusic, still takes a call of its own.
bool CSerialPlayer::Advance(float seconds) {
    if (m_paused || IsDone())
        return true;
    ICinemaQueueItem* item = Current();
    if (!item->IsDone())
        return item->Advance(seconds);
    ++m_position;
    ICinemaQueueItem* next = Current();
    return next ? next->Begin() : true;
}

bool CSerialPlayer::IsDone() {
    return m_position >= m_items.Count();
}

// Only the current item hears of the change. The flag outlives Next and JumpTo, so an item begun
// while this player is paused gets no time before SetRunning(true).
void CSerialPlayer::SetRunning(bool running) {
    m_paused = !running;
    if (ICinemaQueueItem* item = Current())
        item->SetRunning(running);
}

bool CSerialPlayer::Back() {
    if (ICinemaQueueItem* item = Current())
        item->Back();
    // From position 0 the index wraps to 0xFFFFFFFF: Current is then null, IsDone answers true and
    // the call still returns true.
    --m_position;
    ICinemaQueueItem* item = Current();
    return item ? item->Begin() : true;
}

bool CSerialPlayer::Next() {
    ICinemaQueueItem* item = Current();
    // The position moves only after the item agrees, so one that refuses, such as CSceneSetup,
    // stays current.
    if (item && !item->Next())
        return false;
    ++m_position;
    ICinemaQueueItem* next = Current();
    return next ? next->Begin() : true;
}

// A player that begins again runs: one left while paused would otherwise
// hold its line for ever once the queue came back to it.
bool CSerialPlayer::Begin() {
    m_paused = 0;
    m_position = 0;
    ICinemaQueueItem* item = Current();
    return item ? item->Begin() : true;
}

bool CSerialPlayer::JumpTo(uint32_t position, bool begin) {
    ICinemaQueueItem* item = Current();
    if (item && !item->Next())
        return false;
    // Without begin the target becomes current but is not started; a position past the end leaves
    // the player done.
    m_position = position;
    ICinemaQueueItem* target = Current();
    return begin && target ? target->Begin() : true;
}

// --- Parallel player --------------------------------------------------------

CParallelPlayer::CParallelPlayer(ICinemaQueueItem* const* items, uint32_t count) : m_items(MEM_ARENA_DEFAULT) {
    ASSERTMSG(count, "m_cinemaQueue.Count()");
    m_items.Add(items, count);
}

CParallelPlayer::~CParallelPlayer() {
    LcDeleteItems(m_items);
}

bool CParallelPlayer::Advance(float seconds) {
    if (m_paused)
        return true;
    // The call stands before "&& ok", so a failure of one item does not keep the later ones from
    // getting their step. The other loops of this class do the same.
    bool ok = true;
    for (ICinemaQueueItem* item : m_items)
        ok = item->Advance(seconds) && ok;
    return ok;
}

bool CParallelPlayer::IsDone() {
    return std::all_of(m_items.begin(), m_items.end(), [](ICinemaQueueItem* item) { return item->IsDone(); });
}

void CParallelPlayer::SetRunning(bool running) {
    m_paused = !running;
    for (ICinemaQueueItem* item : m_items)
        item->SetRunning(running);
}

bool CParallelPlayer::Back() {
    bool ok = true;
    for (ICinemaQueueItem* item : m_items)
        ok = item->Back() && ok;
    return ok;
}

bool CParallelPlayer::Next() {
    bool ok = true;
    for (ICinemaQueueItem* item : m_items)
        ok = item->Next() && ok;
    // One refusal makes the result false, though the items that agreed have already been skipped
    // by then.
    return ok;
}

bool CParallelPlayer::Begin() {
    m_paused = 0;
    bool ok = true;
    for (ICinemaQueueItem* item : m_items)
        ok = item->Begin() && ok;
    return ok;
}

// --- Waiting, set-up and music -----------------------------------------------

bool CWaitForSceneLoad::SceneLoaded() const {
    Cinema::IScene* scene = m_lc->GetScene();
    return scene && scene->IsLoaded();
}

bool CWaitForSceneLoad::Advance(float seconds) {
    // The wait for the models is counted only while the scene is loaded and a model is missing, so
    // a slow scene load uses up none of it.
    if (!SceneLoaded() || m_lc->AllModelsLoaded())
        return true;
    const bool wasWaiting = m_modelWait < LC_MODEL_WAIT_SECONDS;
    m_modelWait += seconds;
    // Logged once, on the step that crosses the limit: from 9.9 s a step of 0.2 s logs, and the
    // next finds wasWaiting false.
    if (wasWaiting && m_modelWait >= LC_MODEL_WAIT_SECONDS)
        LogMsg(LOG_SEVERITY_DEBUG, u"Limited cinematic: actor models not ready after %d s, playing on without them",
               int(LC_MODEL_WAIT_SECONDS));
    return true;
}

bool CWaitForSceneLoad::IsDone() {
    return SceneLoaded() && (m_modelWait >= LC_MODEL_WAIT_SECONDS || m_lc->AllModelsLoaded());
}

bool CWaitForSceneLoad::Begin() {
    m_modelWait = 0.0f;
    return true;
}

bool CSceneSetup::Advance(float seconds) {
    m_time += seconds;
    return true;
}

bool CSceneSetup::Begin() {
    m_scene->SetVariableFloat(LC_VAR_TRANSITION, 0.0f);
    // No line's actor states are known here, so the variables are set for every actor on every
    // side.
    for (uint32_t actor = 0; actor < LC_ACTORS; ++actor)
        for (uint32_t side = 0; side < LC_SIDES; ++side) {
            m_scene->SetVariableToken(LcActorVariable(side, actor, LC_VAR_LEAVE), LC_VAR_VALUE);
            m_scene->SetVariableToken(LcActorVariable(side, actor, LC_VAR_RESET), LC_VAR_VALUE);
        }
    return true;
}

bool CPlayMoodMusic::Back() {
    m_lc->SetMoodMusic(9);
    return true;
}

bool CPlayMoodMusic::Begin() {
    m_lc->SetMoodMusic(m_type);
    return true;
}

// --- Transitions --------------------------------------------------------------

CTransitionOut::CTransitionOut(CLimitedCinematic* lc, const LcActorState (&states)[LC_ACTORS]) : m_lc(lc) {
    std::copy(std::begin(states), std::end(states), m_states);
}

bool CTransitionOut::Advance(float seconds) {
    m_time += seconds;
    LcWriteFraming(m_lc->GetScene(), m_states, LC_TRANSITION_LEAVE);
    return true;
}

bool CTransitionOut::IsDone() {
    // Without a leaving actor there is nothing to wait for, so the player moves on at its next
    // call.
    if (!m_begun || !m_leaving)
        return true;
    if (m_time < LC_TRANSITION_SECONDS)
        return false;
    if (!m_left) {
        // The first poll after the time is up releases the slots, and m_left keeps later polls
        // from doing it again. In a line group this comes before CTransitionIn begins and sets the
        // slots for the new line.
        m_left = 1;
        for (uint32_t actor = 0; actor < LC_ACTORS; ++actor)
            if (m_states[actor].transition == LC_TRANSITION_LEAVE) {
                m_lc->ReleaseActorSlot(actor, m_states[actor].side);
                LcSetActorVariable(m_lc->GetScene(), m_states[actor], actor, LC_VAR_PRESENT);
            }
    }
    return true;
}

bool CTransitionOut::Back() {
    LcWriteFraming(m_lc->GetScene(), m_states, LC_TRANSITION_LEAVE);
    return true;
}

bool CTransitionOut::Begin() {
    Cinema::IScene* scene = m_lc->GetScene();
    m_time = 0.0f;
    m_begun = 1;
    // Cleared so that a transition begun again, after a step back, can release its slots once
    // more.
    m_left = 0;
    m_leaving = 0;
    scene->SetVariableFloat(LC_VAR_TRANSITION, LC_TRANSITION_OUT_VALUE);
    for (uint32_t actor = 0; actor < LC_ACTORS; ++actor) {
        LcActorState& state = m_states[actor];
        state.inUse = 1;
        if (state.transition == LC_TRANSITION_LEAVE) {
            LcSetActorVariable(scene, state, actor, LC_VAR_LEAVE);
            m_leaving = 1;
        }
        LcSetActorVariable(scene, state, actor, LC_VAR_RESET);
    }
    return true;
}

bool CTransitionWait::Advance(float seconds) {
    m_time -= seconds;
    return true;
}

// --- Inserted cut-scene ---------------------------------------------------------

namespace {

uint32_t LcStarPlayer(const CLimitedCinematic* lc) {
    // An id of zero or below becomes 0; a plain cast would turn -1 into a huge player id.
    return lc->GetStarPlayerId() > 0 ? uint32_t(lc->GetStarPlayerId()) : 0;
}

}  // namespace

CPlayInsertedCinematic::CPlayInsertedCinematic(CLimitedCinematic* lc, const char16_t* fileName)
    : m_lc(lc), m_scene(lc->World().CreateScene(fileName, this)) {}

CPlayInsertedCinematic::~CPlayInsertedCinematic() {
    if (m_scene) {
        // Release gives up only this action's reference, so the scene is stopped first; it was
        // created with this object as its notify.
        m_scene->Stop();
        m_scene->Release();
    }
}

bool CPlayInsertedCinematic::IsDone() {
    // A scene that failed to load (neither loading nor loaded) holds the
    // line no longer than one that plays.
    return !m_scene || m_scene->IsPlaying() || (!m_scene->IsLoading() && !m_scene->IsLoaded());
}

void CPlayInsertedCinematic::SetRunning(bool running) {
    // Before Begin the scene may be loaded but must not start, so a resume that comes too early is
    // ignored.
    if (!m_scene || !m_begun)
        return;
    if (running)
        m_scene->Play(m_scene->GetTime());
    else
        m_scene->PauseAll();
}

bool CPlayInsertedCinematic::Next() {
    // Skipping an action that has not begun starts its scene instead of dropping it.
    if (!m_begun)
        return Begin();
    if (m_scene)
        m_scene->Stop();
    return true;
}

bool CPlayInsertedCinematic::Begin() {
    m_begun = 1;
    if (m_scene)
        m_scene->Play(0.0f);
    return true;
}

void CPlayInsertedCinematic::CreateActorModel(Token64 token, uint32_t speciesId, Token64 tokenA, Token64 tokenB,
                                              IModel** outModel, float*, Token64* outToken) {
    // The float output is left unwritten.
    CreateActorModelGeneric(token, speciesId, tokenA, tokenB, 0, outModel, outToken, LcStarPlayer(m_lc));
}

void CPlayInsertedCinematic::ResolveToken(Token64 token, Token64* outToken) {
    // The qualified name is needed: inside the class, ResolveToken alone would find this member,
    // not the free function.
    CinematicClient::ResolveToken(token, outToken, LcStarPlayer(m_lc));
}

void CPlayInsertedCinematic::ResolveText(Token64, const char16_t** outValue) {
    // The token is not used; only the star player is passed on.
    ResolveValue(LcStarPlayer(m_lc), outValue);
}

}  // namespace CinematicClient
