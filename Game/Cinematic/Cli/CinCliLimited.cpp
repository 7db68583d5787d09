/*
 * Turns a limited cinematic's definition into role models, one actor state per side of each
 * playable line and a serial queue of line groups, then steps that queue and stops the scene once
 * it has run out. Start's order matters: condition results pick the roles, roles decide the
 * models, the states point at those models, and the queue is built from the states. Roles come
 * either straight from the definition or, in proxy mode, from the first variant whose condition
 * holds. The actor slots are a separate table, filled through SetActorSlot and read back for
 * models, names and texts. Characters, music and chat are reached through the world interface,
 * which is used but not owned.
 */
#include "Game/Cinematic/Cli/CinCliLimited.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/IModel.h"
#include "Game/Cinematic/Cli/CinCliAction.h"
#include "Game/Cinematic/Cli/CinCliActionLine.h"
#include "Game/Cinematic/Cli/CinCliLimitedWorld.h"
#include "Game/Cinematic/Cli/CinCliUtility.h"
#include "Game/Content/ContentClasses.h"

#include <algorithm>

namespace CinematicClient {

namespace {

// Role-character kinds: 0 the star player, 1 .. 3 the highest and 4 .. 6 the
// lowest core value 0 .. 2 among the star player and the party.
enum : uint32_t {
    LC_CAST_STAR = 0,
    LC_CAST_HIGHEST = 1,
    LC_CAST_LOWEST = 4,
    LC_CAST_KINDS = 7,
};

// Models of roles with the model flag are made with this flag.
inline constexpr uint32_t LC_MODEL_FLAG = 32;
// The party's members besides the star player.
inline constexpr uint32_t LC_PARTY_MAX = 16;

// The animation files of the player races and sexes.
const char16_t* const s_lcAnimationFiles[CIN_RACES][CIN_SEXES] = {
    {u"Anim/LcTibletMale.anim", u"Anim/LcTibletFemale.anim"},
    {u"Anim/LcKrevvMale.anim", u"Anim/LcKrevvFemale.anim"},
    {u"Anim/LcHumanMale.anim", u"Anim/LcHumanFemale.anim"},
    {u"Anim/LcJotvarMale.anim", u"Anim/LcJotvarFemale.anim"},
    {u"Anim/LcFernlingMale.anim", u"Anim/LcFernlingFemale.anim"},
};

// Both indices are checked before the table is read. A null answer is not an error for the
// callers: they leave the model without this extra animation file.
const char16_t* LcAnimationFile(uint32_t race, uint32_t sex) {
    if (sex >= CIN_SEXES) {
        LogMsg(LOG_SEVERITY_DEBUG, u"GetAnimNameFromRaceAndSex: Sex(%d) not found!", int(sex));
        return nullptr;
    }
    if (race >= CIN_RACES) {
        LogMsg(LOG_SEVERITY_DEBUG, u"GetAnimNameFromRaceAndSex: Race(%d) not found!", int(race));
        return nullptr;
    }
    return s_lcAnimationFiles[race][sex];
}

// Keeps a null pointer out of the %s arguments of the log.
const char16_t* LcText(CStrPtr text) {
    return text.GetStr() ? text.GetStr() : u"";
}

}  // namespace

// A null world selects the shared one. The destructor does not delete either, so a world passed in
// must outlive this object.
CLimitedCinematic::CLimitedCinematic(ILimitedWorld* world)
    : m_world(world ? world : CinCliLimitedWorldGet()),
      m_leftStates(MEM_ARENA_DEFAULT),
      m_rightStates(MEM_ARENA_DEFAULT),
      m_models(MEM_ARENA_DEFAULT) {
    m_leftStates.SetGrowSize(3);
    m_rightStates.SetGrowSize(3);
    m_models.SetGrowSize(64);
}

CLimitedCinematic::~CLimitedCinematic() {
    Clear();
}

// --- Start ---------------------------------------------------------------

bool CLimitedCinematic::Start(Cinema::IScene* scene, const Content::ILimitedCinematicDef* definition,
                              uint32_t starPlayerId, uint32_t startingLine) {
    // The scene is kept even without a definition, so that the next advance
    // ends the cinematic instead of leaving it waiting.
    Clear();
    // Set before the definition is checked, for the reason above: with no queue, Advance goes
    // straight to stopping this scene.
    m_scene = scene;
    m_definition = definition;
    if (!definition) {
        LogMsg(LOG_SEVERITY_DEBUG, u"Limited Cinematic Error: %s", u"Limited Cinematic Definition not found");
        return false;
    }
    // Id 0 means that there is no star player. Player roles then stay without a model, while
    // conditions are tested on the controlled character.
    m_starPlayerId = int32_t(starPlayerId);
    m_proxyMode = definition->GetLimitedCinematicProxyRoleCount() != 0;
    // Must come before CreateModels, because in proxy mode CastRole reads the condition bits to
    // choose each variant.
    if (m_proxyMode)
        EvaluateConditions();
    // On failure the models already made stay in m_models until the next Clear, which runs at the
    // latest in the destructor.
    if (!CreateModels())
        return false;
    TFArray<uint32_t> playable(MEM_ARENA_DEFAULT);
    if (!BuildActorStates(startingLine, &playable))
        return false;
    BuildQueue(playable);
    if (m_queue)
        m_queue->JumpTo(0, true);
    // False also when no line group could be built. In each failing case m_queue is null, so the
    // next Advance ends the scene.
    return m_queue != nullptr;
}

// Returns the player to an empty state and can be called repeatedly. m_models holds one reference
// for each non-null entry, given back here; the model pointers in the states and slots are
// borrowed, so those tables are emptied along with it. The scene and definition pointers are left
// as they are, and Start sets them itself after this call.
void CLimitedCinematic::Clear() {
    for (IModel* model : m_models)
        if (model)
            model->Release();
    m_models.Free();
    m_leftStates.Free();
    m_rightStates.Free();
    for (uint32_t slot = 0; slot < LC_ACTORS * LC_SIDES; ++slot) {
        m_actorSlots[slot] = LcActorState{};
        m_actorSlotSet[slot] = 0;
    }
    SetMoodMusic(LC_MOOD_MUSIC_NONE);
    delete m_queue;
    m_queue = nullptr;
}

// --- Characters ----------------------------------------------------------

CharClient::CCharacter* CLimitedCinematic::StarCharacter() const {
    // A star player whose character can't be found falls back to the controlled character, as does
    // a missing star. The result can still be null, so callers test it.
    if (m_starPlayerId > 0)
        if (CharClient::CCharacter* star = m_world->GetPlayerCharacter(uint32_t(m_starPlayerId)))
            return star;
    CharClient::CCharacter* player = m_world->GetControlledCharacter();
    ASSERTMSG(player, "player");
    return player;
}

// Picks the character for a player role by comparing one personality value across the star player
// and the party. The star is the starting candidate, so with an empty party every kind gives the
// star.
CharClient::CCharacter* CLimitedCinematic::CastCharacter(uint32_t kind) const {
    if (m_starPlayerId == 0)
        return nullptr;
    CharClient::CCharacter* best = StarCharacter();
    if (kind == LC_CAST_STAR || kind >= LC_CAST_KINDS || !best)
        return best;
    const bool highest = kind < LC_CAST_LOWEST;
    // Kind 2 asks for the highest personality[1] (2 - 1), kind 5 for the lowest personality[1] (5
    // - 4).
    const uint32_t value = highest ? kind - LC_CAST_HIGHEST : kind - LC_CAST_LOWEST;
    float bestValue = m_world->GetTraits(best).personality[value];
    CharClient::CCharacter* party[LC_PARTY_MAX];
    // The reported count is capped at the array's size, so the loop never reads past party even if
    // the world reports more members.
    const uint32_t count = std::min(m_world->GetPartyCharacters(party, LC_PARTY_MAX), LC_PARTY_MAX);
    for (uint32_t i = 0; i < count; ++i) {
        if (!party[i])
            continue;
        const float memberValue = m_world->GetTraits(party[i]).personality[value];
        // The comparison is strict, so a tie keeps the earlier candidate. With the star at 40 and
        // two members at 60, the highest is the first of those members; a member at 40 would not
        // replace the star.
        if (highest ? memberValue > bestValue : memberValue < bestValue) {
            best = party[i];
            bestValue = memberValue;
        }
    }
    return best;
}

// Null for a missing role and for any role that is not a player role. Castings are not stored:
// each call compares the traits again, so the answer follows the party as it is now.
CharClient::CCharacter* CLimitedCinematic::RoleCharacter(const Content::ILimitedCinematicDefRole* role) const {
    return role && role->GetType() == LC_ROLE_PLAYER ? CastCharacter(role->GetPlayerType()) : nullptr;
}

// --- Conditions ------------------------------------------------------------

bool CLimitedCinematic::ConditionHolds(int32_t index) const {
    // The range is tested again after the assert, so that an index with no bit reads as false
    // instead of shifting by a negative or too large amount.
    ASSERTMSG(index >= 0 && index < int32_t(sizeof(m_conditionResults) * 8),
              "conditionIndex >= 0 && conditionIndex < sizeof(m_conditionResults) * 8");
    if (index < 0 || index >= int32_t(sizeof(m_conditionResults) * 8))
        return false;
    return (m_conditionResults >> index) & 1;
}

bool CLimitedCinematic::MadlibCheckHolds(CharClient::CCharacter* target,
                                         const Content::ILimitedCinematicConditionMadlibCheck* check) const {
    const char16_t* answer = nullptr;
    const bool known = m_world->GetMadlibAnswer(target, check->GetMadlibQuestion().GetStr(), &answer);
    ASSERTMSG(known, "madLibManager");
    // An answer that is not known fails the check, and answer is only compared once the world has
    // supplied it.
    return known && LcNamesMatch(answer, check->GetMadlibAnswer().GetStr());
}

bool CLimitedCinematic::ProgressCheckHolds(CharClient::CCharacter* target,
                                           const Content::ILimitedCinematicConditionProgressCheck* check) const {
    const int32_t reached =
        m_world->GetProgressReached(target, check->GetProgressName().GetStr(), check->GetLifetimeType());
    ASSERTMSG(reached >= 0, "progress");
    const uint32_t mode = check->GetType();
    // Mode 0 wants a result of 0 and mode 1 a result of 1. A negative result or another mode fails
    // the check.
    return (mode == 0 && reached == 0) || (mode == 1 && reached == 1);
}

// A clause is an OR: one matching race, profession or sex bit, madlib answer or progress check is
// enough. A clause that lists nothing therefore fails. The AND between clauses is made in
// EvaluateConditions.
bool CLimitedCinematic::ClauseHolds(CharClient::CCharacter* target,
                                    const Content::ILimitedCinematicConditionCheck* clause) const {
    const LcCharacterTraits traits = m_world->GetTraits(target);
    // Bit n of a mask admits value n, so mask 5 admits values 0 and 2. Values from 32 up are
    // refused first, since shifting a 32-bit mask that far is undefined.
    const auto has = [](uint32_t mask, uint32_t value) { return value < 32 && ((mask >> value) & 1); };
    if (has(clause->GetRaceFlags(), traits.race) || has(clause->GetProfessionFlags(), traits.profession) ||
        has(clause->GetGenderFlags(), traits.sex))
        return true;
    for (uint32_t i = 0; i < clause->GetLimitedCinematicConditionMadLibCheckCount(); ++i) {
        const Content::ILimitedCinematicConditionMadlibCheck* check = clause->GetLimitedCinematicConditionMadLibCheck(i);
        if (check && MadlibCheckHolds(target, check))
            return true;
    }
    for (uint32_t i = 0; i < clause->GetLimitedCinematicConditionProgressCheckCount(); ++i) {
        const Content::ILimitedCinematicConditionProgressCheck* check =
            clause->GetLimitedCinematicConditionProgressCheck(i);
        if (check && ProgressCheckHolds(target, check))
            return true;
    }
    return false;
}

// Stores each condition's outcome as one bit, so role and line choices made later in Start use the
// same answers. A missing condition or target leaves its bit clear.
void CLimitedCinematic::EvaluateConditions() {
    m_conditionResults = 0;
    for (uint32_t i = 0; i < m_definition->GetLimitedCinematicConditionCount(); ++i) {
        const Content::ILimitedCinematicCondition* condition = m_definition->GetLimitedCinematicCondition(i);
        if (!condition)
            continue;
        // Target 1 is the star player; with no star player both are the
        // player's own character.
        CharClient::CCharacter* target = StarCharacter();
        if (!target)
            continue;
        // Clauses are joined with AND and the loop stops at the first failure. A condition without
        // clauses holds, while a null clause makes it fail.
        bool holds = true;
        for (uint32_t c = 0; holds && c < condition->GetLimitedCinematicConditionCheckCount(); ++c) {
            const Content::ILimitedCinematicConditionCheck* clause = condition->GetLimitedCinematicConditionCheck(c);
            holds = clause && ClauseHolds(target, clause);
        }
        // Condition 3 holding sets bit 3, which is 8; ConditionHolds(3) reads the same bit back.
        if (holds)
            m_conditionResults |= 1u << (i % 32);
    }
}

// The first variant that fits wins, so the order in the content is the priority, and a variant
// with condition -1 hides all those after it. With variants on conditions 2, 0 and -1 and only
// condition 0 holding, the second is taken and outVariant is 1. LineText later uses that number to
// pick the matching text line.
const Content::ILimitedCinematicDefRole* CLimitedCinematic::PickProxyRole(
    const Content::ILimitedCinematicProxyRole* proxy, int32_t* outVariant) const {
    *outVariant = -1;
    if (!proxy)
        return nullptr;
    for (uint32_t i = 0; i < proxy->GetLimitedCinematicDefRoleCount(); ++i) {
        const Content::ILimitedCinematicDefRole* role = proxy->GetLimitedCinematicDefRole(i);
        if (role && (role->GetCondition() == -1 || ConditionHolds(role->GetCondition()))) {
            *outVariant = int32_t(i);
            return role;
        }
    }
    return nullptr;
}

// The single place where a role index becomes a role, so models and actor states agree on the
// cast. Negative or too large indices give null. Outside proxy mode outVariant stays -1, as a
// plain role has no variants.
const Content::ILimitedCinematicDefRole* CLimitedCinematic::CastRole(int32_t index, int32_t* outVariant) const {
    *outVariant = -1;
    if (index < 0)
        return nullptr;
    if (m_proxyMode)
        return uint32_t(index) < m_definition->GetLimitedCinematicProxyRoleCount()
                   ? PickProxyRole(m_definition->GetLimitedCinematicProxyRole(uint32_t(index)), outVariant)
                   : nullptr;
    return uint32_t(index) < m_definition->GetRoleCount() ? m_definition->GetRole(uint32_t(index)) : nullptr;
}

// --- Models ------------------------------------------------------------------

void CLimitedCinematic::LogError(const char16_t* message) const {
    // Reads the definition's name, so it may only be called once Start has found a definition.
    LogMsg(LOG_SEVERITY_DEBUG, u"Limited Cinematic Error: %s, %s", LcText(m_definition->GetName()), message);
}

// Writes outModel only on success, and the new reference then belongs to the caller, which puts it
// in m_models. True with outModel still null means that the role is meant to stay empty, which
// must not fail the whole start.
bool CLimitedCinematic::CreatePlayerModel(int32_t index, const Content::ILimitedCinematicDefRole* role,
                                          IModel** outModel) {
    char16_t message[128];
    if (m_starPlayerId == 0) {
        // Nobody to cast: the player role stays empty.
        LogError(u"Star player does not exist");
        return true;
    }
    CharClient::CCharacter* character = CastCharacter(role->GetPlayerType());
    if (!character) {
        StrPrintf(message, 128, u"Player could not be found.  Player type %u, Role %i", role->GetPlayerType(), index);
        LogError(message);
        return false;
    }
    ELcModelFailure failure = ELcModelFailure::NONE;
    IModel* model = m_world->CopyCharacterModel(character, role->GetRemoveHeadgear() ? LC_MODEL_FLAG : 0, &failure);
    if (!model) {
        if (failure == ELcModelFailure::NO_AGENT_VIEW)
            StrPrintf(message, 128, u"could not get IAvCharacter from character. Role %i", index);
        else
            StrPrintf(message, 128, u"Unable to create model for Player. Role %i", index);
        LogError(message);
        return false;
    }
    const LcCharacterTraits traits = m_world->GetTraits(character);
    // The animation file follows the character that was cast, not the role's own race and sex.
    if (const char16_t* file = LcAnimationFile(traits.race, traits.sex))
        model->AddAnimationBank(file);
    *outModel = model;
    return true;
}

// Same contract as CreatePlayerModel, but a missing species is a failure: nothing else says what
// the role looks like.
bool CLimitedCinematic::CreateSpeciesModel(int32_t index, const Content::ILimitedCinematicDefRole* role,
                                           IModel** outModel) {
    char16_t message[128];
    const Content::ISpeciesDef* species = role->GetSpecies();
    if (!species) {
        StrPrintf(message, 128, u"Unable to find SpeciesDef for Role %i", index);
        LogError(message);
        return false;
    }
    // Species hold no variants: the first token is 0.
    IModel* model = m_world->CreateSpeciesModel(species, role->GetRemoveHeadgear() ? LC_MODEL_FLAG : 0, 0,
                                                role->GetVariantOverride(), CIN_MODEL_TOKEN);
    if (!model) {
        StrPrintf(message, 128, u"Unable to create model from SpeciesDef for Role %i", index);
        LogError(message);
        return false;
    }
    // Unlike a player role, race and sex come from the role's content here.
    if (const char16_t* file = LcAnimationFile(role->GetRace(), role->GetSex()))
        model->AddAnimationBank(file);
    *outModel = model;
    return true;
}

// Adds one entry per role, null included, because actor states index m_models by role index.
// Leaving out an empty role would shift every later role to the wrong model.
bool CLimitedCinematic::CreateModels() {
    const uint32_t count = m_proxyMode ? m_definition->GetLimitedCinematicProxyRoleCount() : m_definition->GetRoleCount();
    bool ok = true;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t variant = -1;
        const Content::ILimitedCinematicDefRole* role = CastRole(int32_t(i), &variant);
        IModel* model = nullptr;
        // The create call stands before "&& ok" so that it still runs after an earlier failure.
        // Every broken role is thus logged in one start, and not just the first.
        if (role && role->GetType() == LC_ROLE_PLAYER)
            ok = CreatePlayerModel(int32_t(i), role, &model) && ok;
        else if (role && role->GetType() == LC_ROLE_SPECIES)
            ok = CreateSpeciesModel(int32_t(i), role, &model) && ok;
        else if (role)
            model = m_world->CreateDefaultModel();
        m_models.Add(model);
    }
    return ok;
}

// Null entries count as loaded, since an empty role would otherwise hold the cinematic back
// forever. An empty list gives true.
bool CLimitedCinematic::AllModelsLoaded() const {
    return std::all_of(m_models.begin(), m_models.end(),
                       [](IModel* model) { return !model || model->IsReady(1); });
}

// --- Actor states ----------------------------------------------------------------

LcActorState CLimitedCinematic::PlaceActor(const Content::ILimitedCinematicDefLineBlockActor* actor,
                                           int32_t speaker, const LcActorState& previous) const {
    // Builds one side's state for one line; previous is that same position's state on the last
    // playable line and supplies only the role and side.
    LcActorState state;
    state.roleIndex = actor->GetRoleId() >= 0 ? actor->GetRoleId() : -1;
    // The same role keeps its side and a new role takes the other one. After role 2 on side 0,
    // role 2 stays on 0, role 3 goes to 1, and role 2 coming back goes to 0. Negative ids were
    // folded to -1 above, so an empty position that stays empty keeps its side too.
    state.side = state.roleIndex == previous.roleIndex ? previous.side : 1 - previous.side % 2;
    if (state.roleIndex < 0)
        return state;
    int32_t variant = -1;
    state.role = CastRole(state.roleIndex, &variant);
    ASSERTMSG(uint32_t(state.roleIndex) < m_models.Count(), "roleIndex < m_models.Count()");
    state.model = uint32_t(state.roleIndex) < m_models.Count() ? m_models[uint32_t(state.roleIndex)] : nullptr;
    state.isSpeaker = speaker == state.roleIndex;
    state.inUse = 1;
    state.variantIndex = m_proxyMode ? variant : -1;
    if (state.role && state.role->GetType() == LC_ROLE_PLAYER) {
        CharClient::CCharacter* character = RoleCharacter(state.role);
        if (character) {
            const LcCharacterTraits traits = m_world->GetTraits(character);
            state.race = traits.race;
            state.sex = traits.sex;
        }
    } else if (state.role) {
        state.race = state.role->GetRace();
        state.sex = state.role->GetSex();
    }
    return state;
}

bool CLimitedCinematic::BuildActorStates(uint32_t startingLine, TFArray<uint32_t>* playableLines) {
    const uint32_t lineCount = m_definition->GetLineBlockCount();
    ASSERTMSG(startingLine < lineCount, "validStartingIndex < lineCount");
    // This also refuses a definition without lines, as no start index is below 0.
    if (startingLine >= lineCount)
        return false;
    // Starting on side 1 makes the first role shown in either position land on side 0.
    LcActorState previous[LC_ACTORS];
    previous[LC_ACTOR_FIRST].side = 1;
    previous[LC_ACTOR_SECOND].side = 1;
    for (uint32_t l = startingLine; l < lineCount; ++l) {
        const Content::ILimitedCinematicDefLineBlock* line = m_definition->GetLineBlock(l);
        const Content::ILimitedCinematicDefLineBlockActor* left = line ? line->GetLeftSideActor() : nullptr;
        const Content::ILimitedCinematicDefLineBlockActor* right = line ? line->GetRightSideActor() : nullptr;
        ASSERTMSG(left && right, "leftActorDef && rightActorDef");
        // A skipped line leaves previous untouched, so sides alternate over the lines that are
        // really played.
        if (!left || !right)
            continue;
        if (m_proxyMode && line->GetCondition() != -1 && !ConditionHolds(line->GetCondition()))
            continue;
        LcActorState states[LC_ACTORS] = {PlaceActor(left, line->GetRoleId(), previous[LC_ACTOR_FIRST]),
                                          PlaceActor(right, line->GetRoleId(), previous[LC_ACTOR_SECOND])};
        const uint32_t settings[LC_ACTORS] = {left->GetBodyEmote(), right->GetBodyEmote()};
        for (uint32_t actor = 0; actor < LC_ACTORS; ++actor) {
            states[actor].lineIndex = int32_t(l);
            states[actor].actorSetting = settings[actor];
            previous[actor] = states[actor];
            previous[actor].transition = LC_TRANSITION_STAY;
        }
        playableLines->Add(l);
        m_leftStates.Add(states[LC_ACTOR_FIRST]);
        m_rightStates.Add(states[LC_ACTOR_SECOND]);
    }
    ASSERTMSG(playableLines->Count() > 0, "validLineIndices.Count() > 0");
    return playableLines->Count() > 0;
}

// Makes one group per playable line, giving each its own states and those of the line before it.
// m_queue stays null if no group was made.
void CLimitedCinematic::BuildQueue(const TFArray<uint32_t>& playableLines) {
    TFArray<ICinemaQueueItem*> groups(MEM_ARENA_DEFAULT);
    // Before the first line both positions are empty, on side 1.
    LcActorState empty[LC_ACTORS];
    empty[LC_ACTOR_FIRST].side = 1;
    empty[LC_ACTOR_SECOND].side = 1;
    for (uint32_t p = 0; p < playableLines.Count(); ++p) {
        const LcActorState states[LC_ACTORS] = {m_leftStates[p], m_rightStates[p]};
        LcActorState previous[LC_ACTORS] = {empty[0], empty[1]};
        if (p > 0) {
            previous[LC_ACTOR_FIRST] = m_leftStates[p - 1];
            previous[LC_ACTOR_SECOND] = m_rightStates[p - 1];
        }
        // The last two arguments mark the first and the last playable line; with a single line
        // both are true.
        if (CLineGroup* group = LcBuildLineGroup(this, playableLines[p], states, previous, p == 0,
                                                 p + 1 == playableLines.Count()))
            groups.Add(group);
    }
    if (groups.Count())
        m_queue = new CSerialPlayer(groups.Ptr(), groups.Count());
}

// --- Playing -------------------------------------------------------------------------

void CLimitedCinematic::Advance(float seconds) {
    // A queue that finishes during this step is deleted and the call returns, so the scene is
    // stopped by a later Advance and not in the same step. The same path ends a cinematic whose
    // Start failed, because it has no queue.
    if (m_queue && !m_queue->IsDone()) {
        if (m_queue->Advance(seconds))
            return;
        delete m_queue;
        m_queue = nullptr;
        return;
    }
    // The scene's end finishes the cinema scene, which may destroy this
    // player: nothing of it is touched after the stop.
    if (m_scene && m_scene->IsPlaying())
        m_scene->Stop();
}

// The position counts playable lines from 0 and is not the definition's line index. False when
// there is no queue, as for the two calls below.
bool CLimitedCinematic::JumpToLine(uint32_t position) {
    return m_queue && m_queue->JumpTo(position, true);
}

bool CLimitedCinematic::NextLine() {
    return m_queue && m_queue->Next();
}

bool CLimitedCinematic::PreviousLine() {
    return m_queue && m_queue->Back();
}

// The queue is switched from its own state: a paused one is set running and a running one is not.
// Without a queue only m_paused changes.
void CLimitedCinematic::TogglePause() {
    m_paused = !m_paused;
    if (m_queue)
        m_queue->SetRunning(m_queue->IsPaused());
}

// Counts every line block of the definition, including those that the start line or a condition
// left out, so it can exceed the number of positions JumpToLine can reach.
uint32_t CLimitedCinematic::GetLineCount() const {
    return m_definition ? m_definition->GetLineBlockCount() : 0;
}

// --- Actor slots -----------------------------------------------------------------------

namespace {

// Slots are grouped by side. With two actors, actor 1 on side 0 is slot 1 and actor 0 on side 1 is
// slot 2. The modulos keep the index inside the table for any input.
uint32_t LcSlot(uint32_t actor, uint32_t side) {
    return (side % LC_SIDES) * LC_ACTORS + actor % LC_ACTORS;
}

}  // namespace

// Stores a copy under the state's own side, replacing what was there. The model pointer in it is
// borrowed from m_models and no reference is added.
void CLimitedCinematic::SetActorSlot(uint32_t actor, const LcActorState& state) {
    if (actor >= LC_ACTORS || state.side >= LC_SIDES)
        return;
    m_actorSlots[LcSlot(actor, state.side)] = state;
    m_actorSlotSet[LcSlot(actor, state.side)] = 1;
}

// Clears one side only, so an actor changing sides can hold both slots until the old one is
// released.
void CLimitedCinematic::ReleaseActorSlot(uint32_t actor, uint32_t side) {
    if (actor >= LC_ACTORS || side >= LC_SIDES)
        return;
    m_actorSlots[LcSlot(actor, side)] = LcActorState{};
    m_actorSlotSet[LcSlot(actor, side)] = 0;
}

// The pointer leads into the slot table itself, so a later SetActorSlot, ReleaseActorSlot or Clear
// changes what it shows; don't keep it.
const LcActorState* CLimitedCinematic::GetActorSlot(uint32_t actor, uint32_t side) const {
    if (actor >= LC_ACTORS || side >= LC_SIDES || !m_actorSlotSet[LcSlot(actor, side)])
        return nullptr;
    const LcActorState& state = m_actorSlots[LcSlot(actor, side)];
    // A slot may be set and still read as null, because a state placed for an empty position has
    // role -1.
    return state.roleIndex >= 0 && state.inUse ? &state : nullptr;
}

// On true the caller owns a reference to the model and must release it, but the model can be null
// for a role without one. On false neither output is written.
bool CLimitedCinematic::GetActorModel(uint32_t actor, uint32_t side, IModel** outModel,
                                      Token64* outRaceSexToken) const {
    const LcActorState* state = GetActorSlot(actor, side);
    if (!state)
        return false;
    if (state->model)
        state->model->AddRef();
    *outModel = state->model;
    *outRaceSexToken = RaceSexToToken(state->race, state->sex);
    return true;
}

uint32_t CLimitedCinematic::ActorTextOrName(uint32_t actorIndex, uint32_t request) {
    if (actorIndex < 1 || actorIndex > 8)
        return 0;
    // 1 .. 4 and 5 .. 8 each: first actor side 0, first actor side 1,
    // second actor side 0, second actor side 1.
    const uint32_t slot = (actorIndex - 1) % 4;
    // Index 7 gives slot 2, which is actor 1 on side 0; being above 4 it asks for the name, while
    // index 3 asks for that actor's line text.
    const LcActorState* state = GetActorSlot(slot / 2, slot % 2);
    if (!state)
        return 0;
    if (actorIndex <= 4)
        return LineText(*state);
    if (state->role && state->role->GetType() == LC_ROLE_PLAYER) {
        CharClient::CCharacter* character = RoleCharacter(state->role);
        const char16_t* name = character ? m_world->GetName(character) : nullptr;
        // A player's name is a string and not a text id, so it is delivered under the request and
        // the 0 returned below only says that there is no id to show.
        if (name)
            m_world->DeliverSceneText(request, name);
        return 0;
    }
    return state->role ? state->role->GetTextName() : 0;
}

// --- Music, texts and chat ---------------------------------------------------------------

void CLimitedCinematic::SetMoodMusic(uint32_t type) {
    ASSERTMSG(type <= LC_MOOD_MUSIC_TYPES, "moodMusicType < Content::LC_MOOD_MUSIC_TYPES");
    if (type > LC_MOOD_MUSIC_TYPES)
        return;
    // The old music is stopped before m_moodMusic is overwritten, since its token is derived from
    // that field. Setting the current type again stops and restarts it.
    if (m_moodMusic != LC_MOOD_MUSIC_NONE)
        m_world->StopMusic(LcMoodMusicToken(m_moodMusic));
    m_moodMusic = type;
    if (type != LC_MOOD_MUSIC_NONE)
        m_world->StartMusic(LcMoodMusicToken(type));
}

// Finds the text id of the state's line, with 0 for no text. A line without text lines uses its
// default text; otherwise the variant picked for the role chooses the line, so variant 2 takes the
// third. In proxy mode a role with no fitting variant has -1 and gets 0.
uint32_t CLimitedCinematic::LineText(const LcActorState& state) const {
    const Content::ILimitedCinematicDefLineBlock* line =
        m_definition && state.lineIndex >= 0 ? m_definition->GetLineBlock(uint32_t(state.lineIndex)) : nullptr;
    if (!line) {
        LogMsg(LOG_SEVERITY_DEBUG, u"Lineblock (index=%d) is null!", int(state.lineIndex));
        return 0;
    }
    const uint32_t count = line->GetLimitedCinematicTextLineCount();
    if (!count) {
        if (!line->GetTextLineDefault())
            LogMsg(LOG_SEVERITY_DEBUG, u"Default Textline text id is invalid!");
        return line->GetTextLineDefault();
    }
    const int32_t index = m_proxyMode ? state.variantIndex : 0;
    if (index < 0 || uint32_t(index) >= count) {
        LogMsg(LOG_SEVERITY_DEBUG, u"Actor (%d) has invalid role index (%d)! Total textlines: %d", int(state.roleIndex),
               int(index), int(count));
        return 0;
    }
    const Content::ILimitedCinematicTextLine* textLine = line->GetLimitedCinematicTextLine(uint32_t(index));
    if (!textLine) {
        LogMsg(LOG_SEVERITY_DEBUG, u"Textline (%d) for lineblock (%d) is null!", int(index), int(state.lineIndex));
        return 0;
    }
    const Content::ILimitedCinematicDefRole* role = textLine->GetRole();
    // The text line names the role it was written for. A different id means that texts and
    // variants are out of step, and no text is preferred to another role's words.
    if (role && state.role && role->GetId() != state.role->GetId()) {
        LogMsg(LOG_SEVERITY_DEBUG, u"Textline role (%d) does not match actor role (%d)!", int(role->GetId()),
               int(state.role->GetId()));
        return 0;
    }
    if (!textLine->GetText())
        LogMsg(LOG_SEVERITY_DEBUG, u"Textline (%d) text id is invalid!", int(index));
    return textLine->GetText();
}

// The position is one in the playable list, as for JumpToLine.
uint32_t CLimitedCinematic::SpeakerLineText(uint32_t position) const {
    if (position >= m_leftStates.Count() || position >= m_rightStates.Count())
        return 0;
    const LcActorState& left = m_leftStates[position];
    // The left actor is preferred if both are the speaker, and the right one is used if neither
    // is.
    return LineText(left.isSpeaker ? left : m_rightStates[position]);
}

// Adds nothing for a line without text. A player speaker is passed by name string and any other by
// name text id; a player without a name gets an empty string instead of null, which keeps the two
// forms apart.
void CLimitedCinematic::LogLineToChat(const LcActorState& state) const {
    const uint32_t text = LineText(state);
    if (!text)
        return;
    if (state.role && state.role->GetType() == LC_ROLE_PLAYER) {
        CharClient::CCharacter* character = RoleCharacter(state.role);
        const char16_t* name = character ? m_world->GetName(character) : nullptr;
        m_world->AddSpeech(name ? name : u"", 0, text);
        return;
    }
    m_world->AddSpeech(nullptr, state.role ? state.role->GetTextName() : 0, text);
}

}  // namespace CinematicClient
