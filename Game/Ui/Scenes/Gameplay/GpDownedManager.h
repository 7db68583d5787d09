#pragma once
// The gameplay scene's downed-state manager: it follows the controlled
// character through going downed, being downed, being defeated, the
// spirit walk and coming back, shows or fades the downed frames of each
// state (Game/Ui/Widgets/Downed) as children of the scene at its child
// codes, and switches the downed colour filter of the post-processing on
// and off. The scene owns one, gives it its codes at create, hands it its
// timer messages and layout pass, and destroys it with itself.
//
// A transition that the state table does not hold (an order of events it
// does not expect) is one Error line and changes nothing, so the shown
// frames always match the state. Client context thread only.

#include "Engine/Frame/FrameCore.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"

#include <cstdint>

namespace Ui::Gameplay {

enum : uint32_t {
    UI_STATE_ALIVE = 0,
    UI_STATE_GOING_DOWNED = 1,       // the banner, its 2-second timer running
    UI_STATE_DOWNED = 2,             // the downed health bar and skill bar
    UI_STATE_DEFEATED = 3,           // the health bar and the respawn button
    UI_STATE_GOING_SPIRIT_WALK = 4,  // the spirit-walk banner, its timer running
    UI_STATE_SPIRIT_WALK = 5,        // the life-force bar and skill bar
    UI_STATE_NONE = 6,               // no character seen yet
    UI_STATES = 7,
    // The children, at child code first + index.
    DOWNED_CHILD_BANNER = 0,
    DOWNED_CHILD_HEALTH_BAR = 1,
    DOWNED_CHILD_LIFE_FORCE_BAR = 2,
    DOWNED_CHILD_RALLY = 3,
    DOWNED_CHILD_RALLY_BANNER = 4,
    DOWNED_CHILD_SKILLBAR = 5,
    DOWNED_CHILDREN = 6,
    // The timers, at timer first + index.
    DOWNED_TIMER_GOING_DOWNED = 0,
    DOWNED_TIMER_GOING_SPIRIT_WALK = 1,
    DOWNED_TIMERS = 2,
    // The profession state of the spirit walk.
    DOWNED_PROFESSION_STATE_SPIRIT_WALK = 5,
    // The rally kind of a revival that shows the rally banner.
    DOWNED_RALLY_KIND_RALLY = 1,
};
inline constexpr float DOWNED_GOING_SECONDS = 2.0f;

// The colour filters: set A when defeated, B when downed, C in the spirit
// walk. Both colours of the filter get the same bytes.
struct DownedFilterSet {
    uint8_t red, green, blue;
    float weights[3];  // tint, falloff, saturation
};
inline constexpr DownedFilterSet DOWNED_FILTER_DEFEATED = {255, 244, 231, {0.9f, 0.0f, 0.75f}};
inline constexpr DownedFilterSet DOWNED_FILTER_DOWNED = {0, 0, 192, {0.25f, 0.0f, 0.75f}};
inline constexpr DownedFilterSet DOWNED_FILTER_SPIRIT_WALK = {0, 175, 0, {0.3f, 0.0f, 0.5f}};

// Where the filter goes: the post-processing's colour filter and screen
// effect by default; tests record.
class IDownedScreenEffect {
public:
    virtual void FilterOn(const DownedFilterSet& set, float seconds) = 0;
    virtual void FilterOff(float seconds) = 0;

protected:
    ~IDownedScreenEffect() = default;
};
IDownedScreenEffect* DownedPostProcScreenEffect();

// The effect and revert durations: the content's configuration numbers
// "Kx2.Common.Configuration.Downed Post Proc Time" and "... Revert Time",
// else these.
inline constexpr float DOWNED_POST_PROC_SECONDS_DEFAULT = 1.0f;
inline constexpr float DOWNED_POST_PROC_REVERT_SECONDS_DEFAULT = 1.0f;

// The frame procedure of each child; the real downed frames by default.
struct DownedChildProcs {
    FFrameProc procs[DOWNED_CHILDREN];
};
DownedChildProcs DownedDefaultChildProcs();

class CDownedManager final : public CharClient::IContextNotify, public CharClient::ICharacterNotify {
public:
    explicit CDownedManager(IDownedScreenEffect* effect = DownedPostProcScreenEffect(),
                            const DownedChildProcs& procs = DownedDefaultChildProcs());
    ~CDownedManager();
    CDownedManager(const CDownedManager&) = delete;
    CDownedManager& operator=(const CDownedManager&) = delete;

    // Asserts a scene and at least DOWNED_CHILDREN child codes and layers
    // and DOWNED_TIMERS timers (and then does nothing); takes the
    // controlled character and enters its state.
    void OnCreate(uint32_t sceneFrameId, uint32_t childFirst, uint32_t childTerm, uint32_t layerFirst,
                  uint32_t layerTerm, uint32_t timerFirst, uint32_t timerTerm);
    // True when the timer is one of the manager's.
    bool OnTimer(uint32_t timerId);
    // Places the children in the scene's rectangle.
    void Layout(const FrameRect& rect);
    // The character's profession state changed from oldState (the
    // profession's notification calls it): out of the spirit walk to
    // defeated or alive, into it to the spirit walk.
    void OnProfessionStateChanged(CharClient::CCharacter* character, uint32_t oldState, uint32_t newState);

    uint32_t GetState() const { return m_state; }
    CharClient::CCharacter* GetCharacter() const { return m_controlledCharacter; }

    // CharClient::IContextNotify
    void OnControlledCharacterChanged(CharClient::CCharacter* oldControlledCharacter) override;
    // CharClient::ICharacterNotify
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;
    void OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    void OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) override;
    void OnRally(CharClient::CCharacter* character, uint32_t previousLifeState, uint8_t kind) override;

private:
    bool IsOurs(const CharClient::CCharacter* character) const;
    void SetCharacter(CharClient::CCharacter* character);
    // The steps of the table from the current state to the requested one;
    // the same state changes nothing, a pair not in the table is reported.
    void Transit(uint32_t to);
    void RunStep(uint8_t kind, uint8_t arg);
    void Show(uint32_t child, uint32_t extraStyle, bool fade);
    void Hide(uint32_t child);
    void FilterOn(const DownedFilterSet& set);
    uint32_t Child(uint32_t child) const;

    IDownedScreenEffect* m_effect;
    DownedChildProcs m_procs;
    uint32_t m_childFirst = 0;
    CharClient::CCharacter* m_controlledCharacter = nullptr;
    uint32_t m_layerFirst = 0;
    uint32_t m_sceneFrameId = 0;
    uint32_t m_state = UI_STATE_NONE;
    uint32_t m_timerFirst = 0;
};

}  // namespace Ui::Gameplay
