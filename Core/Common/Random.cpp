// The generator step and its draws, and the per-thread generators of slot 0.

#include "Core/Common/Random.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Mem.h"

#include <new>
#include <utility>

namespace {

constexpr uint32_t RANDOM_MULTIPLIER = 48271;
constexpr uint32_t RANDOM_MODULUS = 2147483647;             // 2^31 - 1
constexpr uint32_t RANDOM_QUOTIENT = RANDOM_MODULUS / RANDOM_MULTIPLIER;  // 44488

// The default thread generator: slot 0 of the default context.
CRandom* s_randomDefault;

CRandom* RandomNewGenerator() {
    void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(CRandom), MEM_CATEGORY_SERVICES);
    return new (block) CRandom(0);
}

void* RandomSlotCreate() {
    return RandomNewGenerator();
}

void RandomSlotDestroy(void* value) {
    if (value != s_randomDefault)
        MemFree(value);
}

// Registers slot 0 and makes the default thread generator; at exit frees it
// and clears its slot.
struct RandomSlotSetup {
    RandomSlotSetup() {
        PropRegisterCreateProc(PROP_SLOT_RANDOM, RandomSlotCreate);
        PropRegisterDestroyProc(PROP_SLOT_RANDOM, RandomSlotDestroy);
        s_randomDefault = RandomNewGenerator();
        PropSetSlot(PROP_SLOT_RANDOM, s_randomDefault);
    }
    ~RandomSlotSetup() {
        PropSetSlot(PROP_SLOT_RANDOM, nullptr);
        MemFree(s_randomDefault);
    }
} s_randomSlotSetup;

// The calling thread's generator; asserts and answers null when the thread
// has no context or its context no generator.
CRandom* RandomThreadGenerator() {
    PropContext* const context = PropContextGet();
    auto* random = context ? static_cast<CRandom*>(context->slots[PROP_SLOT_RANDOM]) : nullptr;
    ASSERTMSG(random, "context");
    return random;
}

}  // namespace

uint32_t CRandom::GetUnsigned() {
    // Schrage's step in 32-bit unsigned arithmetic. A negative result gets
    // 2^31 added, not the modulus: sequences depend on it.
    const uint32_t quotient = m_state / RANDOM_QUOTIENT;
    uint32_t next = m_state * RANDOM_MULTIPLIER - quotient * RANDOM_MODULUS;
    if (static_cast<int32_t>(next) < 0)
        next += 0x80000000u;
    m_state = next ? next : RANDOM_SUBSTITUTE_SEED;
    return m_state;
}

uint32_t CRandom::GetRange(uint32_t min, uint32_t max) {
    if (min > max)
        std::swap(min, max);
    const uint32_t span = max - min + 1;
    const uint32_t value = GetUnsigned();
    // A span of 0 stands for all 2^32 values.
    return min + (span ? value % span : value);
}

float CRandom::GetFloat() {
    return static_cast<float>(GetUnsigned() * (0x1p-31 - 0x1p-52));
}

float CRandom::GetFloatInclusive() {
    return static_cast<float>(GetUnsigned() * 0x1p-31);
}

void CRandom::PointInTriangle(float out[2], const float a[2], const float b[2],
                              const float c[2]) {
    const float abx = b[0] - a[0];
    const float aby = b[1] - a[1];
    const float acx = c[0] - a[0];
    const float acy = c[1] - a[1];
    const float det = abx * acy - aby * acx;
    ASSERT(det <= 0);
    const auto place = [&](float u, float v) {
        out[0] = a[0] + u * abx + v * acx;
        out[1] = a[1] + u * aby + v * acy;
    };
    const float u = GetFloatInclusive();
    const float v = GetFloatInclusive();
    place(u, v);
    // Beyond the edge from b to c: reflect into the triangle.
    const float side = (c[0] - b[0]) * (out[1] - b[1]) - (c[1] - b[1]) * (out[0] - b[0]);
    if (side > 0)
        place(1 - u, 1 - v);
}

void CRandom::GetDisc(float out[2]) {
    GetInUnitBall(out, 2);
}

void CRandom::GetBall(float out[3]) {
    GetInUnitBall(out, 3);
}

void CRandom::GetInUnitBall(float* out, unsigned dimensions) {
    for (;;) {
        float lengthSquared = 0;
        for (unsigned i = 0; i < dimensions; ++i) {
            out[i] = static_cast<float>(GetUnsigned() * 0x1p-30 - 1.0);
            lengthSquared += out[i] * out[i];
        }
        if (lengthSquared <= 1)
            return;
    }
}

void RandomSeed(uint32_t seed) {
    if (CRandom* random = RandomThreadGenerator())
        random->Seed(seed);
}

uint32_t RandomGetUnsigned() {
    CRandom* random = RandomThreadGenerator();
    return random ? random->GetUnsigned() : 0;
}

uint32_t RandomGetRange(uint32_t min, uint32_t max) {
    CRandom* random = RandomThreadGenerator();
    return random ? random->GetRange(min, max) : min;
}

float RandomGetFloat() {
    CRandom* random = RandomThreadGenerator();
    return random ? random->GetFloat() : 0.0f;
}

float RandomGetFloatInclusive() {
    CRandom* random = RandomThreadGenerator();
    return random ? random->GetFloatInclusive() : 0.0f;
}

float RandomGetFloatRange(float a, float b) {
    return a + RandomGetFloat() * (b - a);
}

void RandomGetInDisc(float out[2]) {
    if (CRandom* random = RandomThreadGenerator()) {
        random->GetDisc(out);
        return;
    }
    out[0] = 0;
    out[1] = 0;
}
