#pragma once
// Cloth vertex writers: the cloth keeps positions, normals, tangents,
// bitangents and texture coordinates in separate arrays and writes them
// interleaved into the device's vertex buffer through one of 20 writers,
// keyed by (texture sets 0..4, back face, tangents). Every writer is a
// static object that adds itself to the registry before main runs; the
// objects are the table entries and leave it when destroyed. After start-up
// the table is only read.

#include "Core/Basics/Math.h"
#include "Core/Collections/Hash.h"

#include <cstdint>

inline constexpr uint32_t GR_CLOTH_OUTPUT_MAX_UV_SETS = 4;

class CClothOutputHashKey {
public:
    using Key = CClothOutputHashKey;
    using KeyFields = CClothOutputHashKey;

    // a texture sets, b back face (normals negated), c tangents.
    CClothOutputHashKey(uint32_t a, uint32_t b, uint32_t c) : m_a(a), m_b(b), m_c(c) {}

    uint32_t GetUvSets() const { return m_a; }
    uint32_t GetBack() const { return m_b; }
    uint32_t GetTangents() const { return m_c; }
    uint32_t GetHash() const { return m_a << (m_b ? 4 : 0) << (m_c ? 8 : 0); }
    bool operator==(const CClothOutputHashKey& other) const {
        return m_a == other.m_a && m_b == other.m_b && m_c == other.m_c;
    }

private:
    template <class T, class K>
    friend class THashTable;

    uint32_t m_a;
    uint32_t m_b;
    uint32_t m_c;
    CHashLinks m_hashLinks;
};

class CClothOutputInterface : public CClothOutputHashKey {
public:
    CClothOutputInterface(const CClothOutputInterface&) = delete;
    CClothOutputInterface& operator=(const CClothOutputInterface&) = delete;

    // Writes count vertices at dest, which must hold count * Stride() bytes:
    // position, normal (negated for back faces), tangent and bitangent when
    // the writer has them, then the texture pairs (uvs holds GetUvSets()
    // pairs per vertex, vertex after vertex).
    virtual void Output(void* dest, const Vec3* positions, const Vec3* normals, const Vec3* tangents,
                        const Vec3* bitangents, const float* uvs, uint32_t count) const = 0;
    // Leaves the registry.
    virtual ~CClothOutputInterface() = default;

    uint32_t Stride() const { return 24 + 24 * GetTangents() + 8 * GetUvSets(); }

protected:
    // Adds the object to the registry.
    CClothOutputInterface(uint32_t a, uint32_t b, uint32_t c);
};

using CClothOutputTable = THashTable<CClothOutputInterface, CClothOutputHashKey>;

const CClothOutputTable& GrClothGetOutputTable();
// The writer of the key, or null (texture sets above 4).
const CClothOutputInterface* GrClothFindOutput(uint32_t uvSets, bool back, bool tangents);
