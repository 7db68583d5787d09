// The effects generator, spread draws and the flicker curve.

#include "Services/Random/Random.h"

#include <cmath>

namespace {

// Constant-initialised, so every static initialiser may draw from it.
constinit CRandom s_randomEffects{0x35855C60};

// One candidate point of the cube [-radius, radius]^3; answers its squared length.
float RandomEffectsCandidate(CRandom* random, float radius, float out[3]) {
    float lengthSquared = 0;
    for (unsigned i = 0; i < 3; ++i) {
        out[i] = random->GetFloatInclusive() * 2 * radius - radius;
        lengthSquared += out[i] * out[i];
    }
    return lengthSquared;
}

// (3 - 2a) * a^2: eases a in [0, 1] in and out.
float RandomSmooth(float a) {
    return (3 - 2 * a) * (a * a);
}

// A smoothed triangle wave of period 1, 1 at whole x and 0 half-way between.
float RandomFlickerShape(float x) {
    float fraction = std::fabs(x);
    fraction -= std::floor(fraction);
    return RandomSmooth(std::fabs(2 * fraction - 1));
}

}  // namespace

CRandom* RandomGetEffectsGenerator() {
    return &s_randomEffects;
}

float RandomRange(const CRandomSpread& range) {
    return RandomRange(&s_randomEffects, range);
}

float RandomRange(CRandom* random, const CRandomSpread& range) {
    if (range.spread == 0)
        return range.base;
    return range.base + range.spread * random->GetFloatInclusive();
}

void RandomInShell(const CRandomSpread& range, float out[3]) {
    RandomInShell(&s_randomEffects, range, out);
}

void RandomInShell(CRandom* random, const CRandomSpread& range, float out[3]) {
    if (range.base != 0) {
        float lengthSquared;
        // A try costs three draws and passes about 52% of the time, the ball's share of its cube,
        // so the number of draws varies. Dropping the corners keeps directions uniform, and
        // refusing length 0 protects the division below.
        do {
            lengthSquared = RandomEffectsCandidate(random, 1.0f, out);
        } while (!(lengthSquared > 0 && lengthSquared <= 1));
        const float length = std::sqrt(lengthSquared);
        const float scale = RandomRange(random, range);
        for (unsigned i = 0; i < 3; ++i)
            out[i] = out[i] / length * scale;
    } else if (range.spread != 0) {
        // Accepted points are kept as drawn, without scaling, so they fill the ball evenly by
        // volume.
        const float radiusSquared = range.spread * range.spread;
        while (RandomEffectsCandidate(random, range.spread, out) > radiusSquared) {
        }
    } else {
        out[0] = out[1] = out[2] = 0;
    }
}

CRandomFlicker::CRandomFlicker() : m_value(RandomFlickerShape(0)) {
    m_period = m_random.GetFloatInclusive();
    m_previousPeriod = m_random.GetFloatInclusive();
}

void CRandomFlicker::SetWeight(float weight) {
    m_weight = weight < 0 ? 0 : weight > 1 ? 1 : weight;
}

void CRandomFlicker::Advance(float dt) {
    if (dt < 0.000001f)
        return;
    // The curve runs slower the nearer it is to 0; the 0.01 keeps it moving there even at weight
    // 0. With value 0.5 and weight 0.25 the speed is 0.51 + 0.25 * 0.49 = 0.6325.
    const float speed = std::fabs(m_value) + 0.01f;
    const float step = dt * (speed + m_weight * (1 - speed));
    m_phase += step;
    m_time += step;
    if (m_period < m_time) {
        // The old target curve becomes the curve to blend from. With m_time back at 0 the blend is
        // 0, so the value carries on along that curve without a jump. Later periods lie in [0.2,
        // 1.2].
        m_previousPeriod = m_period;
        m_period = m_random.GetFloatInclusive() + 0.2f;
        m_time = 0;
    }
    // A period is also the rate at which its curve runs through the shape. Both curves share
    // m_phase, which is never reset.
    const float from = RandomFlickerShape(m_previousPeriod * m_phase);
    const float to = RandomFlickerShape(m_period * m_phase);
    float blend = 1;
    if (m_time <= 0)
        blend = 0;
    else if (m_time < m_period)
        blend = RandomSmooth(m_time / m_period);
    m_value = from + blend * (to - from);
}
