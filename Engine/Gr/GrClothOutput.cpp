// The 20 cloth vertex writers and their registry.

#include "Engine/Gr/GrClothOutput.h"

#include <cstring>

namespace {

class CClothOutputRegistry {
public:
    CClothOutputRegistry() { m_table.Init(); }
    CClothOutputTable& Get() { return m_table; }

private:
    CClothOutputTable m_table;
};

// Built on first use, inside the constructor of the first writer that adds itself. It is therefore
// complete before s_clothOutputs is, and static objects go in reverse order, so the writers leave
// a table that still stands.
CClothOutputTable& GrClothOutputRegistry() {
    static CClothOutputRegistry s_registry;
    return s_registry.Get();
}

template <uint32_t TUvSets, uint32_t TBack, uint32_t TTangents>
class CClothOutput final : public CClothOutputInterface {
public:
    CClothOutput() : CClothOutputInterface(TUvSets, TBack, TTangents) {}

    void Output(void* dest, const Vec3* positions, const Vec3* normals, const Vec3* tangents,
                const Vec3* bitangents, const float* uvs, uint32_t count) const override {
        constexpr float sign = TBack ? -1.0f : 1.0f;
        auto* out = static_cast<uint8_t*>(dest);
        for (uint32_t v = 0; v < count; ++v) {
            // Sized at compile time to match Stride(): a <2, 1, 1> writer has 6 + 6 + 4 = 16
            // floats, 64 bytes. The vertex is put together here and copied out whole, so dest
            // needs no float alignment.
            float vertex[6 + 6 * TTangents + 2 * TUvSets];
            const Vec3 n = normals[v] * sign;
            Put(vertex, 0, positions[v]);
            Put(vertex, 3, n);
            if constexpr (TTangents) {
                Put(vertex, 6, tangents[v]);
                Put(vertex, 9, bitangents[v]);
            }
            // Compiled out with no texture sets, so uvs is not read then and may be null. With 2
            // sets vertex 3 starts at float 12.
            if constexpr (TUvSets)
                std::memcpy(vertex + 6 + 6 * TTangents, uvs + size_t(v) * 2 * TUvSets, 8 * TUvSets);
            std::memcpy(out, vertex, sizeof(vertex));
            out += sizeof(vertex);
        }
    }

private:
    static void Put(float* vertex, uint32_t at, const Vec3& value) {
        vertex[at] = value.x;
        vertex[at + 1] = value.y;
        vertex[at + 2] = value.z;
    }
};

// The 20 writers in their order of registration.
struct CClothOutputSet {
    CClothOutput<0, 0, 0> w000;
    CClothOutput<1, 0, 0> w100;
    CClothOutput<2, 0, 0> w200;
    CClothOutput<3, 0, 0> w300;
    CClothOutput<4, 0, 0> w400;
    CClothOutput<0, 1, 0> w010;
    CClothOutput<1, 1, 0> w110;
    CClothOutput<0, 0, 1> w001;
    CClothOutput<1, 0, 1> w101;
    CClothOutput<0, 1, 1> w011;
    CClothOutput<1, 1, 1> w111;
    CClothOutput<2, 1, 1> w211;
    CClothOutput<3, 1, 1> w311;
    CClothOutput<4, 1, 1> w411;
    CClothOutput<2, 1, 0> w210;
    CClothOutput<3, 1, 0> w310;
    CClothOutput<4, 1, 0> w410;
    CClothOutput<2, 0, 1> w201;
    CClothOutput<3, 0, 1> w301;
    CClothOutput<4, 0, 1> w401;
};

CClothOutputSet s_clothOutputs;

}  // namespace

// The key base is complete before this body runs, so its hash can be taken; the derived writer is
// not, so Output must not be called from here.
CClothOutputInterface::CClothOutputInterface(uint32_t a, uint32_t b, uint32_t c) : CClothOutputHashKey(a, b, c) {
    GrClothOutputRegistry().Add(this);
}

const CClothOutputTable& GrClothGetOutputTable() {
    return GrClothOutputRegistry();
}

// The flags become exactly 0 or 1 because keys compare as numbers and the writers are registered
// with those values.
const CClothOutputInterface* GrClothFindOutput(uint32_t uvSets, bool back, bool tangents) {
    return GrClothOutputRegistry().Find(CClothOutputHashKey(uvSets, back ? 1u : 0u, tangents ? 1u : 0u));
}
