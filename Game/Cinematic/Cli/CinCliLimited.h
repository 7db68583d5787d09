#pragma once
// The limited cinematic: a dialogue cut-scene put together at run time from
// a limited-cinematic definition. It evaluates the definition's conditions
// for the player, makes one model per role, works out the two actors of
// every line (position 0 on the left, 1 on the right, each with two
// alternating sides so that a leaving and an entering actor use different
// scene variables) and plays a queue of one line group per playable line
// inside the cinema scene's engine scene. One per cinema scene, made on
// first use; the cinema scene advances it every frame and destroys it with
// itself. Client context thread only.

#include "Core/Collections/Array.h"
#include "Services/Token/Token.h"

#include <cstdint>

class IModel;

namespace Cinema {
class IScene;
}

namespace CharClient {
class CCharacter;
}

namespace Content {
class ILimitedCinematicConditionCheck;
class ILimitedCinematicConditionMadlibCheck;
class ILimitedCinematicConditionProgressCheck;
class ILimitedCinematicDef;
class ILimitedCinematicDefLineBlock;
class ILimitedCinematicDefLineBlockActor;
class ILimitedCinematicDefRole;
class ILimitedCinematicProxyRole;
}  // namespace Content

namespace CinematicClient {

class CSerialPlayer;
class ILimitedWorld;

enum : uint32_t {
    LC_ACTOR_FIRST = 0,   // the left position
    LC_ACTOR_SECOND = 1,  // the right position
    LC_ACTORS = 2,
    LC_SIDES = 2,
};

// A line's mood music: 0 .. 11 a music type, 12 none.
enum : uint32_t {
    LC_MOOD_MUSIC_TYPES = 12,
    LC_MOOD_MUSIC_NONE = 12,
};

// What an actor does around its line.
enum : uint32_t {
    LC_TRANSITION_ENTER = 0,  // enters on this line
    LC_TRANSITION_LEAVE = 1,  // leaves after the previous line
    LC_TRANSITION_STAY = 2,
};

// Role kinds of a role definition's Type.
enum : uint32_t {
    LC_ROLE_PLACEHOLDER = 0,
    LC_ROLE_PLAYER = 1,
    LC_ROLE_SPECIES = 2,
};

// Races 0 .. 4, 5 none; sexes 0 and 1, 2 none.
enum : uint32_t {
    LC_RACE_NONE = 5,
    LC_SEX_NONE = 2,
};

// One actor at one position on one line; plain data, copied by value into
// the line's actions.
struct LcActorState {
    const Content::ILimitedCinematicDefRole* role = nullptr;
    IModel* model = nullptr;  // the models array's entry (not a reference of its own)
    uint32_t race = LC_RACE_NONE;
    uint32_t sex = LC_SEX_NONE;
    uint32_t side = 2;        // 0 or 1 once placed
    uint32_t transition = LC_TRANSITION_STAY;
    uint32_t actorSetting = 10;
    int32_t lineIndex = -1;
    int32_t variantIndex = -1;  // the role's index within its proxy
    int32_t roleIndex = -1;     // the role's (or, with proxies, the proxy's) index
    uint32_t isSpeaker = 0;
    uint32_t inUse = 1;
    Token64 poseAnimation = 0;
    Token64 facePoseAnimation = 0;
    float headWeight = 0.0f;
    float eyeWeight = 0.0f;
};

class CLimitedCinematic {
public:
    // The world is where characters, models, music and chat come from;
    // null: the game's own.
    explicit CLimitedCinematic(ILimitedWorld* world = nullptr);
    ~CLimitedCinematic();
    CLimitedCinematic(const CLimitedCinematic&) = delete;
    CLimitedCinematic& operator=(const CLimitedCinematic&) = delete;

    // Plays the definition from its line startingLine in the engine scene
    // (which stays the caller's). The star player is the player whom the
    // cinematic is about (the server's value; 0: none). False when the
    // definition is missing or a model cannot be made: nothing plays and
    // the next Advance ends the cinematic.
    bool Start(Cinema::IScene* scene, const Content::ILimitedCinematicDef* definition,
               uint32_t starPlayerId, uint32_t startingLine);
    // Runs the queue; once it is done (or failed), stops the engine scene,
    // whose end then finishes the cinema scene. Nothing of this object is
    // touched after the engine scene has been told to stop.
    void Advance(float seconds);

    // Positions count playable lines, not line indices.
    bool JumpToLine(uint32_t position);
    bool RestartLines() { return JumpToLine(0); }
    bool NextLine();
    bool PreviousLine();
    void TogglePause();
    bool IsPaused() const { return m_paused != 0; }

    // The model of an actor slot with a new reference for the caller, and
    // the race and sex token of its character; false (and nothing written)
    // when the slot is empty or not in use.
    bool GetActorModel(uint32_t actor, uint32_t side, IModel** outModel, Token64* outRaceSexToken) const;
    // Actor index 1 .. 4: the line text id of the slots (first actor side 0,
    // first actor side 1, second actor side 0, second actor side 1); 5 .. 8:
    // the display-name text id of the same slots. A player's name is no text
    // id: it goes straight to the cinema's scene texts under request, and 0
    // is answered. An empty slot, a slot not in use or another index: 0.
    uint32_t ActorTextOrName(uint32_t actorIndex, uint32_t request);
    // The definition's line count (0 before Start).
    uint32_t GetLineCount() const;
    const Content::ILimitedCinematicDef* GetDefinition() const { return m_definition; }
    int32_t GetStarPlayerId() const { return m_starPlayerId; }

    // --- Used by the line actions -------------------------------------
    Cinema::IScene* GetScene() const { return m_scene; }
    ILimitedWorld& World() const { return *m_world; }
    bool IsProxyMode() const { return m_proxyMode != 0; }
    // Stores the state as the current actor of its own side.
    void SetActorSlot(uint32_t actor, const LcActorState& state);
    void ReleaseActorSlot(uint32_t actor, uint32_t side);
    const LcActorState* GetActorSlot(uint32_t actor, uint32_t side) const;
    // Stops the current music (unless none) and starts the type's (unless none).
    void SetMoodMusic(uint32_t type);
    uint32_t GetMoodMusic() const { return m_moodMusic; }
    // Every model that exists reports itself loaded.
    bool AllModelsLoaded() const;
    // The text id of the state's line for its role, 0 (logged) when there is none.
    uint32_t LineText(const LcActorState& state) const;
    // The line text of the speaking state at a position (the left state when
    // it speaks, else the right).
    uint32_t SpeakerLineText(uint32_t position) const;
    // Puts the state's line into the chat under the speaker's name (a
    // player role's character name, else the role's display name).
    void LogLineToChat(const LcActorState& state) const;
    // Bit index of the condition results (0 .. 31).
    bool ConditionHolds(int32_t index) const;

    // --- Seen by tests -------------------------------------------------
    const TFArray<LcActorState>& GetLeftStates() const { return m_leftStates; }
    const TFArray<LcActorState>& GetRightStates() const { return m_rightStates; }
    const TFArray<IModel*>& GetModels() const { return m_models; }
    uint32_t GetConditionResults() const { return m_conditionResults; }
    CSerialPlayer* GetQueue() const { return m_queue; }

private:
    void Clear();
    // The star player's character, else the player's own.
    CharClient::CCharacter* StarCharacter() const;
    // The character a player role of the kind (0 .. 6) shows; none without
    // a star player.
    CharClient::CCharacter* CastCharacter(uint32_t kind) const;
    CharClient::CCharacter* RoleCharacter(const Content::ILimitedCinematicDefRole* role) const;
    void EvaluateConditions();
    bool ClauseHolds(CharClient::CCharacter* target, const Content::ILimitedCinematicConditionCheck* clause) const;
    bool MadlibCheckHolds(CharClient::CCharacter* target,
                          const Content::ILimitedCinematicConditionMadlibCheck* check) const;
    bool ProgressCheckHolds(CharClient::CCharacter* target,
                            const Content::ILimitedCinematicConditionProgressCheck* check) const;
    const Content::ILimitedCinematicDefRole* PickProxyRole(const Content::ILimitedCinematicProxyRole* proxy,
                                                           int32_t* outVariant) const;
    // The role of a role index (or, with proxies, the role a proxy picked).
    const Content::ILimitedCinematicDefRole* CastRole(int32_t index, int32_t* outVariant) const;
    void LogError(const char16_t* message) const;
    bool CreateModels();
    bool CreatePlayerModel(int32_t index, const Content::ILimitedCinematicDefRole* role, IModel** outModel);
    bool CreateSpeciesModel(int32_t index, const Content::ILimitedCinematicDefRole* role, IModel** outModel);
    LcActorState PlaceActor(const Content::ILimitedCinematicDefLineBlockActor* actor, int32_t speaker,
                            const LcActorState& previous) const;
    bool BuildActorStates(uint32_t startingLine, TFArray<uint32_t>* playableLines);
    void BuildQueue(const TFArray<uint32_t>& playableLines);

    ILimitedWorld* m_world;
    const Content::ILimitedCinematicDef* m_definition = nullptr;
    Cinema::IScene* m_scene = nullptr;
    TFArray<LcActorState> m_leftStates;
    TFArray<LcActorState> m_rightStates;
    TFArray<IModel*> m_models;  // one reference each; entries may be null
    CSerialPlayer* m_queue = nullptr;
    int32_t m_starPlayerId = -1;
    uint32_t m_moodMusic = LC_MOOD_MUSIC_NONE;
    // By actor and side: first actor side 0, second actor side 0, first
    // actor side 1, second actor side 1.
    LcActorState m_actorSlots[LC_ACTORS * LC_SIDES];
    uint32_t m_actorSlotSet[LC_ACTORS * LC_SIDES] = {};
    uint32_t m_paused = 0;
    uint32_t m_conditionResults = 0;
    uint32_t m_proxyMode = 0;  // the definition lists proxies
};

}  // namespace CinematicClient
