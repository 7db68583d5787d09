#pragma once
// The registry of fast vertex converters, keyed by (destination format,
// source format, transform flag). Every converter is a static object whose
// constructor adds it to the table before main runs; the table is set up on
// first use, so it exists before the first registration. The objects are
// the table entries themselves and leave it when destroyed. A pair without
// a converter goes through the general path of ConvertFvf.

#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Hash.h"

#include <cstdint>

class CFvfHashKey {
public:
    using Key = CFvfHashKey;
    using KeyFields = CFvfHashKey;

    CFvfHashKey(uint32_t destFvf, uint32_t sourceFvf, uint32_t transform)
        : m_destFvf(destFvf), m_sourceFvf(sourceFvf), m_transform(transform) {}

    uint32_t GetDestFvf() const { return m_destFvf; }
    uint32_t GetSourceFvf() const { return m_sourceFvf; }
    uint32_t GetTransform() const { return m_transform; }
    uint32_t GetHash() const { return (m_destFvf >> 4) ^ (m_sourceFvf << 1) ^ m_destFvf ^ m_transform; }
    bool operator==(const CFvfHashKey& other) const {
        return m_destFvf == other.m_destFvf && m_sourceFvf == other.m_sourceFvf &&
               m_transform == other.m_transform;
    }

private:
    template <class T, class K>
    friend class THashTable;

    uint32_t m_destFvf;
    uint32_t m_sourceFvf;
    uint32_t m_transform;
    CHashLinks m_hashLinks;
};

class CFvfInterface : public CFvfHashKey {
public:
    CFvfInterface(const CFvfInterface&) = delete;
    CFvfInterface& operator=(const CFvfInterface&) = delete;
    virtual ~CFvfInterface() = default;

    // Converts vertexCount vertices; destTerm and sourceTerm are the ends of
    // the two arrays. The arguments are those of ConvertFvf, checked there.
    virtual void Convert(void* dest, void* destTerm, const void* source, const void* sourceTerm,
                         unsigned vertexCount, const uint32_t* groupTable,
                         const Transform* combinedTransform, uint32_t options) const = 0;

protected:
    // Adds the object to the registry.
    CFvfInterface(uint32_t destFvf, uint32_t sourceFvf, uint32_t transform);
};

using CFvfTable = THashTable<CFvfInterface, CFvfHashKey>;

const CFvfTable& GrFvfGetConverterTable();
// The converter registered for the triple, or null.
const CFvfInterface* GrFvfFindConverter(uint32_t destFvf, uint32_t sourceFvf, bool transform);
