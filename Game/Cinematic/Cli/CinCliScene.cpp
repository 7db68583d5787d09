/*
 * Carries one cinematic from load to finish between the cut-scene engine, the view, the game audio
 * and the listeners. Start makes the engine scene; playback then begins from Start, from
 * StartPending after a map load, or from the engine's ready callback, and m_flags records which of
 * these conditions are met. A natural end and a skip both lead to Finish, which restores the
 * game's state before it tells the server, the listeners and the owner. Line operations and actor
 * questions go to the limited player where there is one.
 */
#include "Game/Cinematic/Cli/CinCliScene.h"

#include "Core/Common/Assert.h"
#include "Engine/Cinema/CinContext.h"
#include "Game/Audio/AuContext.h"
#include "Game/Cinematic/Cli/CinCliLimited.h"
#include "Game/Cinematic/Cli/CinCliMsg.h"
#include "Game/Cinematic/Cli/CinCliUtility.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/View/ViewContext.h"
#include "Game/WorldView/WvContext.h"

namespace CinematicClient {

namespace {

// The game audio's mixer snapshot of a cinematic: applied at the start,
// its end applied at the finish.
enum : uint32_t {
    CINEMA_MIXER_SNAPSHOT = 1,
    CINEMA_MIXER_SNAPSHOT_END = 2,
};

// The limited cinematic's actor slot of an actor token: actor * 2 + side.
struct CinemaActorSlot {
    Token64 token;
    uint32_t actor;
    uint32_t side;
};

constexpr CinemaActorSlot kCinemaActorSlots[] = {
    {CINEMA_ACTOR_TOKEN_FIRST_SIDE0, LC_ACTOR_FIRST, 0},
    {CINEMA_ACTOR_TOKEN_SECOND_SIDE0, LC_ACTOR_SECOND, 0},
    {CINEMA_ACTOR_TOKEN_FIRST_SIDE1, LC_ACTOR_FIRST, 1},
    {CINEMA_ACTOR_TOKEN_SECOND_SIDE1, LC_ACTOR_SECOND, 1},
};

// Without a view nothing counts as loading, so a start plays at once.
bool CinemaMapLoading() {
    const View::IContext* view = ViewContextGet();
    return view && view->GetView() == VIEW_GAME_LOAD;
}

void CinemaSetWorldRender(bool on) {
    if (!WorldViewExists())
        return;
    IWorldView* world = WorldView();
    on ? world->EnableWorldRender() : world->DisableWorldRender();
}

// A player outside a party, or without portal data, counts as 1; a party of five gives 5.0.
float CinemaPartySize() {
    PortalClient::IContext* portal = PlCliContextGet();
    PortalClient::IUser* user = portal ? portal->GetClientUser() : nullptr;
    PortalClient::IChannel* party = user && user->IsInParty() ? portal->GetPartyChannel() : nullptr;
    return party ? float(party->GetMemberCount()) : 1.0f;
}

}  // namespace

CCinemaScene::CCinemaScene(ICinemaSceneOwner* owner, const Content::ICinematicDef* definition,
                           const char16_t* fileName, uint32_t flags)
    : m_owner(owner), m_definition(definition), m_fileName(fileName, MEM_ARENA_DEFAULT) {
    // The low byte is compared as a whole, not tested as a bit: 0x104 makes a limited scene, 5
    // does not.
    if ((flags & 0xFF) == CINEMA_CREATE_LIMITED)
        m_flags = CINEMA_SCENE_FLAG_LIMITED;
}

CCinemaScene::~CCinemaScene() {
    // Listeners are told while the scene is still whole; the loop then takes out those that did
    // not remove themselves.
    m_notifyList.NotifyAll(&ICinematicNotify::OnCinematicDestroyed);
    while (m_notifyList.Head())
        m_notifyList.Remove(m_notifyList.Head());
    if (m_flags & CINEMA_SCENE_FLAG_WORLD_RENDER_OFF)
        CinemaSetWorldRender(true);
    if (m_engineScene) {
        m_engineScene->Stop();
        m_engineScene->Release();
    }
    // Goes after the engine scene, so a host question asked during Stop would still find the
    // player.
    delete m_limited;
}

void CCinemaScene::Resume() {
    m_notifyList.NotifyAll(&ICinematicNotify::OnCinematicResumed);
    // The engine's Skip moves a waiting scene on; ending it is Stop, as in CCinemaScene::Skip.
    if (m_engineScene)
        m_engineScene->Skip();
}

void CCinemaScene::JumpToLine(uint32_t index) {
    if (m_limited)
        m_limited->JumpToLine(index);
}

void CCinemaScene::Skip() {
    // Comes before Finish, which hands the scene to an owner that is free to destroy it.
    if (m_engineScene)
        m_engineScene->Stop();
    Finish(1);
}

void CCinemaScene::NextLine() {
    if (m_limited)
        m_limited->NextLine();
}

void CCinemaScene::TogglePause() {
    if (m_limited)
        m_limited->TogglePause();
}

void CCinemaScene::PreviousLine() {
    if (m_limited)
        m_limited->PreviousLine();
}

void CCinemaScene::RestartLines() {
    if (m_limited)
        m_limited->RestartLines();
}

uint32_t CCinemaScene::GetLineCount() const {
    return m_limited ? m_limited->GetLineCount() : 0;
}

void CCinemaScene::AddNotify(ICinematicNotify* notify) {
    const bool present = m_notifyList.Contains(notify);
    ASSERTMSG(!present, "!iterator.IsValid()");
    if (!present)
        m_notifyList.AddUnique(notify);
}

void CCinemaScene::RemoveNotify(ICinematicNotify* notify) {
    const bool removed = m_notifyList.RemoveTag(notify);
    ASSERTMSG(removed, "iterator.IsValid()");
}

// Can be called again on the same scene: the engine scene is kept, and the prompt and audio flags
// are replaced, while the server notice, once asked for, stays on. With flags 9 and no notice, a
// new scene that is not limited gets 0x20C (play requested, keep audio, alternative prompt), and
// 0x34C during a map load.
void CCinemaScene::Start(float startTime, uint32_t value, bool notifyServer, uint32_t flags) {
    m_startTime = startTime;
    m_value = value;
    if (notifyServer)
        m_flags |= CINEMA_SCENE_FLAG_NOTIFY_SERVER;
    m_flags |= CINEMA_SCENE_FLAG_PLAY_REQUESTED;
    const auto apply = [this](bool on, uint32_t flag) { m_flags = on ? m_flags | flag : m_flags & ~flag; };
    apply(flags & CINEMA_START_FLAG_NO_PROMPT, CINEMA_SCENE_FLAG_NO_PROMPT);
    apply(flags & CINEMA_START_FLAG_KEEP_AUDIO, CINEMA_SCENE_FLAG_KEEP_AUDIO);
    apply(flags & CINEMA_START_FLAG_ALT_PROMPT, CINEMA_SCENE_FLAG_ALT_PROMPT);
    if (CinemaMapLoading()) {
        // A second start during one load keeps the one disabling.
        if (!(m_flags & CINEMA_SCENE_FLAG_WORLD_RENDER_OFF))
            CinemaSetWorldRender(false);
        // The two flags end at different times: PENDING when playback may begin, WORLD_RENDER_OFF
        // only in Finish or the destructor, so the world stays hidden while the cinematic plays.
        m_flags |= CINEMA_SCENE_FLAG_WORLD_RENDER_OFF | CINEMA_SCENE_FLAG_PENDING;
    } else {
        m_flags &= ~CINEMA_SCENE_FLAG_PENDING;
    }
    // The flags are settled first because OnSceneReady reads them. Were it called inside this
    // creation, m_engineScene would still be null and Play would be left to the call below.
    if (!m_engineScene)
        m_engineScene = CinemaContextGet()->CreateSceneFromFile(m_fileName.Str(), this);
    if (!(m_flags & CINEMA_SCENE_FLAG_PENDING))
        StartPlayback();
}

void CCinemaScene::StartPending() {
    // Cleared first, as StartPlayback asserts that nothing is pending.
    m_flags &= ~CINEMA_SCENE_FLAG_PENDING;
    StartPlayback();
}

// Can run twice for one start: from Start before the file has loaded, then from OnSceneReady. The
// view's BeginCinematic and the engine's Play are then called both times, the loaded steps only
// the second time.
void CCinemaScene::StartPlayback() {
    ASSERTMSG(!(m_flags & CINEMA_SCENE_FLAG_PENDING), "!(m_flags & FLAG_PENDING)");
    View::IContext* view = ViewContextGet();
    if (view)
        view->BeginCinematic();
    if (m_flags & CINEMA_SCENE_FLAG_LOADED) {
        if (view)
            view->OnCinematicLoaded();
        // Either flag alone keeps the game's mix at the start; Finish applies the end snapshot
        // regardless of them.
        if (!(m_flags & (CINEMA_SCENE_FLAG_NO_PROMPT | CINEMA_SCENE_FLAG_KEEP_AUDIO)))
            AuApplyMixerSnapshot(CINEMA_MIXER_SNAPSHOT);
    }
    if (m_engineScene)
        m_engineScene->Play(m_startTime);
}

void CCinemaScene::Finish(uint32_t skipped) {
    if (m_flags & CINEMA_SCENE_FLAG_WORLD_RENDER_OFF) {
        CinemaSetWorldRender(true);
        // Cleared so that the destructor does not enable rendering a second time.
        m_flags &= ~CINEMA_SCENE_FLAG_WORLD_RENDER_OFF;
    }
    if (View::IContext* view = ViewContextGet())
        view->EndCinematic();
    AuApplyMixerSnapshot(CINEMA_MIXER_SNAPSHOT_END);
    if (m_flags & CINEMA_SCENE_FLAG_NOTIFY_SERVER)
        CinCliMsgSendFinished(skipped);
    m_notifyList.NotifyAll(&ICinematicNotify::OnCinematicFinished);
    // Stays the last step: the owner may destroy the scene, so no member may be touched
    // afterwards.
    if (m_owner)
        m_owner->OnCinematicFinished(this);
}

void CCinemaScene::StartLimitedPlayer(const Content::ILimitedCinematicDef* definition, uint32_t startingLine) {
    if (!m_limited)
        m_limited = new CLimitedCinematic;
    // Start must have run before, since it sets both the engine scene and the value passed here.
    m_limited->Start(m_engineScene, definition, m_value, startingLine);
}

void CCinemaScene::Advance(float seconds) {
    if (m_limited)
        m_limited->Advance(seconds);
}

void CCinemaScene::OnSceneEnded() {
    Finish(0);
}

void CCinemaScene::OnSceneReady() {
    m_flags |= CINEMA_SCENE_FLAG_LOADED;
    // A preloaded scene that nobody has started only notes that it is loaded; a later Start then
    // finds the flag. A pending one waits for StartPending.
    if ((m_flags & CINEMA_SCENE_FLAG_PLAY_REQUESTED) && !(m_flags & CINEMA_SCENE_FLAG_PENDING))
        StartPlayback();
}

void CCinemaScene::OnScenePaused() {
    m_notifyList.NotifyAll(&ICinematicNotify::OnCinematicPaused);
}

void CCinemaScene::CreateActorModel(Token64 token, uint32_t speciesId, Token64 tokenA, Token64 tokenB,
                                    IModel** outModel, float*, Token64* outToken) {
    for (const CinemaActorSlot& slot : kCinemaActorSlots) {
        if (slot.token == token) {
            if (m_limited)
                m_limited->GetActorModel(slot.actor, slot.side, outModel, outToken);
            // A slot token never falls through to the generic models: without a limited player the
            // outputs stay as the engine passed them.
            return;
        }
    }
    CreateActorModelGeneric(token, speciesId, tokenA, tokenB, 0, outModel, outToken, m_value);
}

void CCinemaScene::ResolveToken(Token64 token, Token64* outToken) {
    // The qualified name reaches the namespace's function, which the member of the same name
    // hides.
    CinematicClient::ResolveToken(token, outToken, m_value);
}

void CCinemaScene::ResolveText(Token64, const char16_t** outText) {
    ResolveValue(m_value, outText);
}

void CCinemaScene::RequestText(uint32_t actorIndex, Token64, uint32_t request) {
    // With text id 0 nothing is decoded, and the request gets no answer from here.
    if (const uint32_t textId = ActorTextId(actorIndex, request))
        DecodeActorText(textId, request);
}

void CCinemaScene::GetGameValue(Token64 token, float* outValue) {
    // For other tokens the caller's value is left unchanged.
    if (token == CINEMA_GAME_VALUE_PARTY_SIZE)
        *outValue = CinemaPartySize();
}

uint32_t CCinemaScene::ActorTextId(uint32_t actorIndex, uint32_t request) {
    if (m_limited)
        return m_limited->ActorTextOrName(actorIndex, request);
    if (!m_definition || actorIndex < 1 || actorIndex > m_definition->GetCinematicLineCount())
        return 0;
    const Content::ICinematicLine* line = m_definition->GetCinematicLine(actorIndex - 1);
    return line ? line->GetTextLine() : 0;
}

}  // namespace CinematicClient
