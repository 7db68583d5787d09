#pragma once
// Reproducible random numbers: the minimal-standard linear congruential
// generator (multiplier 48271, modulus 2^31 - 1) and the calling thread's own
// generator, kept in slot 0 of its context.

#include <cstdint>

enum : uint32_t {
    RANDOM_SUBSTITUTE_SEED = 123459876,  // replaces a seed or a state of 0
};

// No lock: each thread uses its own generator.
class CRandom {
public:
    constexpr explicit CRandom(uint32_t seed = 0) { Seed(seed); }

    // Seed and state both take the seed (0 becomes RANDOM_SUBSTITUTE_SEED).
    constexpr void Seed(uint32_t seed) {
        m_seed = seed ? seed : RANDOM_SUBSTITUTE_SEED;
        m_state = m_seed;
    }
    // Restarts the sequence of the last seed.
    void Reset() { m_state = m_seed; }
    uint32_t GetSeed() const { return m_seed; }

    // The next state, 1 to 2^31 - 1.
    uint32_t GetUnsigned();
    // min + GetUnsigned() mod (max - min + 1) in unsigned arithmetic, the two
    // taken in order; the full 32-bit range answers the draw itself.
    uint32_t GetRange(uint32_t min, uint32_t max);
    // In [0, 1).
    float GetFloat();
    // In [0, 1]; the largest states give 1.0.
    float GetFloatInclusive();

    // A uniform point (x, y) of the triangle a, b, c, which must be wound so
    // that its signed area is not positive.
    void PointInTriangle(float out[2], const float a[2], const float b[2], const float c[2]);
    // A point (x, y) of the unit disc.
    void GetDisc(float out[2]);
    // A point (x, y, z) of the unit ball.
    void GetBall(float out[3]);

private:
    // Coordinates state * 2^-30 - 1, drawn until the point lies in the unit ball.
    void GetInUnitBall(float* out, unsigned dimensions);

    uint32_t m_seed;
    uint32_t m_state;
};
static_assert(sizeof(CRandom) == 8);

// The calling thread's generator. The thread must have a context whose slot
// 0 holds a generator; without one the call asserts and answers 0 (min for
// a range, a for a float range, the centre for a disc point).
void RandomSeed(uint32_t seed);
uint32_t RandomGetUnsigned();
uint32_t RandomGetRange(uint32_t min, uint32_t max);
float RandomGetFloat();
float RandomGetFloatInclusive();
// a + RandomGetFloat() * (b - a).
float RandomGetFloatRange(float a, float b);
void RandomGetInDisc(float out[2]);
