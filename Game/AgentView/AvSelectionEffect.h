#pragma once
// The selection effect: marks the agents the player points at or has
// targeted. It tints the outline and interior of the agent's models
// through two render flags and the scene's two outline colour sets, and
// draws a turning ground circle under the locked (or skill) target. Every
// visual character, gadget and item owns one as a value member; all of
// them share one circle model, made with the first share and released with
// the last.
// Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

class CIGrModel;
class IAgent;
class IModel;

enum : uint32_t {
    // Render flags of a model; the effect never sets both on one model.
    AV_SELECT_RENDER_HOVER = 0x40,
    AV_SELECT_RENDER_SELECTION = 0x80,
    AV_SELECT_RENDER_MASK = 0xC0,
    // Flag bits of an effect.
    AV_SELECT_APPLIED = 0x1,
    AV_SELECT_STYLE_SELECTION = 0x2,
    // Attitude index: the controlled character's visible attitude toward
    // the agent (0 self, 1..4 players and own pets, 5 friendly, 6 neutral,
    // 7 hostile, 8 and 9 indifferent), 10 without a controlled character.
    AV_SELECT_ATTITUDE_NO_CONTROLLED = 10,
    AV_SELECT_ATTITUDE_COUNT = 11,
    // Archive file ids of the circle's texture and material.
    AV_SELECT_CIRCLE_TEXTURE_FILE = 157441,
    AV_SELECT_CIRCLE_MATERIAL_FILE = 157440,
    // Shader constants of the circle model: its tint and its colour.
    AV_SELECT_CIRCLE_TINT_CONSTANT = 0x594485DC,
    AV_SELECT_CIRCLE_COLOR_CONSTANT = 0xA6C31AC2,
};

inline constexpr float AV_SELECT_HOVER_WEIGHT = 0.559f;
inline constexpr float AV_SELECT_AUTO_WEIGHT = 0.378f;
inline constexpr float AV_SELECT_HOVER_INTERIOR = 1.55f;
// The circle is this much wider than the agent's radius.
inline constexpr float AV_SELECT_CIRCLE_MARGIN = 10.0f;

// What the effect reads of the agent selection and the controlled
// character: the game's agent selection (AgentSelectionContextGet) and the
// controlled character's visible attitudes, unless a test installs its own
// source.
class IAvSelectionSource {
public:
    virtual ~IAvSelectionSource() = default;
    virtual IAgent* GetHoverSelection() = 0;
    virtual IAgent* GetAutoSelection() = 0;
    virtual IAgent* GetLockedSelection() = 0;
    virtual IAgent* GetSkillTargetSelection() = 0;
    // 0..9, or AV_SELECT_ATTITUDE_NO_CONTROLLED.
    virtual uint32_t GetAttitudeIndex(IAgent* agent) = 0;
};
// Null gives the game's source back.
void AvSetSelectionSource(IAvSelectionSource* source);
IAvSelectionSource* AvGetSelectionSource();
IAvSelectionSource* AvGetGameSelectionSource();

// The outline and circle colours (r, g, b) of an attitude index; an index
// out of range answers the colours of AV_SELECT_ATTITUDE_NO_CONTROLLED.
Vec3 AvSelectionEffectOutlineColor(uint32_t attitude);
Vec3 AvSelectionEffectCircleColor(uint32_t attitude);

class AvSelectionEffect {
public:
    // Takes a share of the shared circle.
    AvSelectionEffect();
    AvSelectionEffect(const AvSelectionEffect&) = delete;
    AvSelectionEffect& operator=(const AvSelectionEffect&) = delete;

    // Once per frame by the owner: the agent (a null agent is refused with
    // an Error line), the visual's position and the models to tint.
    void Update(IAgent* agent, const Vec3& position, IModel* const* models, uint32_t modelCount);
    // Takes the render flags off the models while applied; owners call it
    // before they drop a model.
    void RemoveModels(IModel* const* models, uint32_t modelCount);
    // Forgets that the flags were applied (the owner's models were rebuilt).
    void ResetApplied();

    uint32_t GetFlags() const { return m_flags; }

private:
    void ApplyStyle(IModel* const* models, uint32_t modelCount, bool selectionStyle);
    void PlaceCircle(IAgent* agent, const Vec3& position, uint32_t attitude);

    float m_outlineColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_interiorColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_flags = 0;
};

// Gives back a share; the last share releases the circle model. Owners call
// it from their destructors.
void AvSelectionEffectRelease();
// Once per frame after the registry: adds dt to the shared time and shows
// the circle while the primary target is a character on the ground.
void AvSelectionEffectAdvanceShared(float dt);

// The shared state, for the agent view's diagnostics and the tests.
CIGrModel* AvSelectionEffectGetCircleModel();
uint32_t AvSelectionEffectGetShareCount();
float AvSelectionEffectGetTime();
