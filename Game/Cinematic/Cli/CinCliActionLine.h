#pragma once
// The spoken line of a limited cinematic: its voice, its animation sequence
// (keys play animations and set eye tracking, blends turn heads toward the
// other actor) and the head tracking of both actors; and the animation
// variants that fit an actor's race and sex. Client context thread only.

#include "Core/Basics/Math.h"
#include "Game/Cinematic/Cli/CinCliAction.h"
#include "Game/Sequence/SeqContext.h"

#include <cstdint>

namespace Content {
class ILimitedCinematicAnimationDef;
class ISequenceDef;
}  // namespace Content

namespace CinematicClient {

class ILcVoice;

// How a sequence track's property path is read.
enum class ELcTrackKind : uint32_t {
    ANIMATION,  // "Gesture", "Pose" or "Fidget"
    EYE,
    HEAD,
    LIP_SYNC,
    OTHER,
};
ELcTrackKind LcClassifyTrack(const char16_t* propertyPath);

// The animation to play for a key on an actor: the player version that
// fits the actor's race and sex where the animation's kind asks for one
// (null, logged, when none fits), else the animation itself.
const Content::ILimitedCinematicAnimationDef* LcAnimationVariant(const Content::ILimitedCinematicAnimationDef* animation,
                                                                 const LcActorState& state);
// 3w² - 2w³ of w clamped to 0 .. 1.
float LcSmoothStep(float w);

// An actor model's animations and tracking.
enum : uint32_t {
    LC_LAYER_BODY = 1,
    LC_LAYER_FACE = 3,
    LC_LAYER_GESTURE = 4,
};
// Plays the animation on the layer: timing is the ease in, the ease out and
// the play time (negative: for ever).
void LcModelPlay(IModel* model, uint32_t layer, Token64 animation, const float timing[3]);
bool LcModelLayerPlays(IModel* model, uint32_t layer, Token64 animation);
// Stops the line's gestures at once.
void LcModelStopGestures(IModel* model);
// Turns head tracking toward the point on, unless it is on already.
void LcModelSetUpHeadTracking(IModel* model, const Vec3& lookAt);
void LcModelLookAt(IModel* model, const Vec3& target);
void LcModelEyes(IModel* model, bool on, float weight);
// The head bone's position; false without one.
bool LcModelHeadPosition(IModel* model, Vec3* out);

// The look-at points of the stage: where each actor looks ahead, and the
// common point both look at.
Vec3 LcForwardLookAt(uint32_t actor);
Vec3 LcCommonLookAt();

class CPlayLine final : public ICinemaQueueItem, public Sequence::IPlayerNotify {
public:
    // The player (made from the line's animations, or null) becomes this
    // action's: it is destroyed with it.
    CPlayLine(CLimitedCinematic* lc, uint32_t textId, const LcActorState (&states)[LC_ACTORS],
              Sequence::IPlayer* player, float lead, float talkDelay);
    ~CPlayLine() override;
    CPlayLine(const CPlayLine&) = delete;
    CPlayLine& operator=(const CPlayLine&) = delete;

    bool Advance(float seconds) override;
    bool IsDone() override;
    void SetRunning(bool running) override;
    bool Back() override { return Next(); }
    bool Next() override;
    bool Begin() override;

    void OnSequenceKey(const char16_t* propertyPath, const Content::ContentValue* value, float blendIn,
                       float blendOut, float duration) override;
    void OnSequenceBlend(const char16_t* propertyPath, const Content::ContentValue* earlier,
                         const Content::ContentValue* later, float fraction) override;

    float GetEndTime() const { return m_endTime; }

private:
    // The actor (0, 1) the path names, or LC_ACTORS.
    uint32_t ActorOfPath(const char16_t* propertyPath) const;
    void PlayKeyAnimation(uint32_t actor, const Content::ContentValue* value, const float timing[3]);
    void StopPlayer();

    CLimitedCinematic* m_lc;
    uint32_t m_textId;
    LcActorState m_states[LC_ACTORS];
    Sequence::IPlayer* m_player;
    ILcVoice* m_voice = nullptr;
    float m_lead;
    float m_talkDelay;
    float m_time = 0.0f;
    float m_endTime;
    uint32_t m_talking = 0;
};

}  // namespace CinematicClient
