/*
 * Turns a chain's timing values and a time into a texture offset and four fade weights for two
 * model layers. ShoreAnimate takes one phase per layer from ShoreLayerPhases, passes it to
 * ShoreWaveAt and writes the result to that layer's submodel. No state is kept between calls, so a
 * frame follows from the record and the time alone.
 */
#include "Engine/Map/Shore2/ShoreAnim.h"

#include "Core/Basics/Math.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Map/Shore2/ShoreChain.h"

#include <cmath>

ShoreAnimRecord ShoreAnimRecordOf(const IShore& chain) {
    ShoreAnimRecord record;
    chain.GetFadeRanges(record.fadeRanges);
    record.restTime = chain.GetRestTime();
    record.animationSpeed = chain.GetAnimationSpeed();
    return record;
}

void ShoreLayerPhases(float animationSpeed, float time, float phases[2]) {
    const float period = animationSpeed != 0.0f ? 1.0f / animationSpeed : 0.0f;
    if (period == 0.0f) {
        phases[0] = phases[1] = 0.5f;
        return;
    }
    phases[0] = std::fmod(time / period, 1.0f);
    phases[1] = std::fmod((time + period / 2.0f) / period, 1.0f);
}

ShoreWave ShoreWaveAt(const ShoreAnimRecord& record, float phase) {
    const float rest = record.restTime;
    // A rest time of 1 exceeds every phase below 1, so the zero divisor is not reached.
    const float running = rest > phase ? 0.0f : (phase - rest) / (1.0f - rest);
    ShoreWave wave;
    // The halves meet at offset 0: sin(pi / 2) - 1 and cos(0) - 1. The second half only falls back
    // to about -0.77, not to the starting -1.
    wave.offset = running < 0.5f ? std::sin(MATH_PI * running) - 1.0f
                                 : std::cos(0.85f * MATH_PI * (running - 0.5f)) - 1.0f;
    for (unsigned f = 0; f < 4; ++f) {
        const float lo = record.fadeRanges[2 * f];
        const float hi = record.fadeRanges[2 * f + 1];
        wave.weights[f] = lo <= running && running < hi ? std::sin(MATH_PI * (running - lo) / (hi - lo)) : 0.0f;
    }
    return wave;
}

void ShoreAnimate(CIGrModel* const models[2], uint32_t index, const ShoreAnimRecord& record, float time) {
    float phases[2];
    ShoreLayerPhases(record.animationSpeed, time, phases);
    for (unsigned layer = 0; layer < 2; ++layer) {
        if (!models[layer])
            continue;
        const ShoreWave wave = ShoreWaveAt(record, phases[layer]);
        const float rows[8] = {1.0f, 0.0f, 0.0f, SHORE_LAYER_SHIFT[layer], 0.0f, 1.0f, 0.0f, wave.offset};
        GrModelSetSubmodelTextureTransform(models[layer], index, SHORE_WAVE_TEXTURE_INPUT, rows);
        GrModelSetSubmodelConstant(models[layer], index, SHORE_FADE_CONSTANT,
                                   {{wave.weights[0], wave.weights[1], wave.weights[2], wave.weights[3]}});
    }
}
