#pragma once
// The waves of a cell: each chain's strip is drawn by two models, half a
// period apart; a phase moves the strip's texture and weighs four fades.

#include <cstdint>

class CIGrModel;
class IShore;

// The four fade weights of a submodel.
inline constexpr uint32_t SHORE_FADE_CONSTANT = 0x3000D7B1;
// The texture input the wave moves.
inline constexpr uint32_t SHORE_WAVE_TEXTURE_INPUT = 0;
// The texture's shift across the strip of the two layers.
inline constexpr float SHORE_LAYER_SHIFT[2] = {0.0f, -0.65f};

struct ShoreAnimRecord {
    float fadeRanges[8];  // (start, end) of each fade weight
    float restTime;
    float animationSpeed;
};

struct ShoreWave {
    float offset;      // the texture's shift along the strip
    float weights[4];  // the fade weights
};

ShoreAnimRecord ShoreAnimRecordOf(const IShore& chain);

// The phases of layers 0 and 1 at time: a cycle takes 1 / animationSpeed,
// layer 1 half a cycle later; both 0.5 without a speed.
void ShoreLayerPhases(float animationSpeed, float time, float phases[2]);

// The wave at a phase: the rest time holds the phase at 0, the rest of
// the cycle runs over the whole wave.
ShoreWave ShoreWaveAt(const ShoreAnimRecord& record, float phase);

// Moves submodel index of the two layers' models (null ones are passed
// over) to time.
void ShoreAnimate(CIGrModel* const models[2], uint32_t index, const ShoreAnimRecord& record, float time);
