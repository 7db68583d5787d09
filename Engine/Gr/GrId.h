#pragma once
// Renderer handles that the driver layer may hold data for. Each carries a
// small id, unique within its kind and reused last-freed-first, that device
// commands name instead of a pointer, so the driver layer keeps its data in
// plain tables indexed by id. Per kind a bit set records which ids the
// driver layer holds data for; destroying a handle whose bit is set queues
// exactly one release of that data. Client context thread only.

#include "Core/Collections/Array.h"
#include "Core/Common/RefObject.h"

#include <cstdint>

// Id kinds.
enum : uint32_t {
    DDI_ID_COLLAGE = 0,
    DDI_ID_DEVICE = 1,
    DDI_ID_DYNASET = 2,
    DDI_ID_FRUSTUM = 3,
    DDI_ID_GEOSET = 4,
    DDI_ID_GEOSET_BUFFERS = 6,
    DDI_ID_MODEL = 7,
    DDI_ID_PERF_GRAPH = 8,
    DDI_ID_SHADER = 9,
    DDI_ID_SHADER_DATA = 10,
    DDI_ID_TEXTURE_DATA = 11,
    DDI_IDS = 12,  // also the kind of an object without an id
};

enum : int32_t { DDI_INVALID_ID = -1 };

class CIGrIdObject : public CRefObject {
public:
    int32_t DdiId() const { return m_ddiId; }
    // DDI_IDS once the id has been released.
    uint32_t IdType() const { return m_type; }
    // Queues the release of the id's driver data, if any, and gives the id
    // back; the object keeps no id afterwards.
    void ReleaseDdiId();

protected:
    // Without an id (kind DDI_IDS) until TakeDdiId.
    CIGrIdObject();
    // Takes a fresh id of kind type (< DDI_IDS).
    explicit CIGrIdObject(uint32_t type);
    ~CIGrIdObject() override;
    // Takes a fresh id of kind type; asserts that the object holds none.
    void TakeDdiId(uint32_t type);

private:
    int32_t m_ddiId;
    uint32_t m_type;
};

// Ids of one kind: object pointers indexed by id and a stack of freed ids.
// Ids start at 1; 0 is never handed out.
class CGrIdTable {
public:
    // The id most recently removed, else a new one.
    int32_t Add(CIGrIdObject* object);
    void Remove(int32_t id);
    // Null for a free or unknown id.
    CIGrIdObject* Get(int32_t id) const;

private:
    TFArray<CIGrIdObject*> m_refArray;
    TFArray<int32_t> m_free;
};

// The live object of a kind and id; null when there is none.
CIGrIdObject* GrIdLookup(uint32_t type, int32_t id);

// Asserts that ptr is an object of kind type, logging both kinds first when
// it is not.
void GrIdCheckType(const CIGrIdObject* ptr, uint32_t type);
// The live object of a kind and id for the driver layer: a missing one is
// logged and asserted, a wrong kind asserted; null in both cases.
CIGrIdObject* GrIdDeref(uint32_t type, int32_t id);

template <class T>
T* GrIdCast(CIGrIdObject* ptr, uint32_t type) {
    GrIdCheckType(ptr, type);
    return static_cast<T*>(ptr);
}

// The driver layer holds data for (type, id) from now on.
void GrIdMarkDriverData(uint32_t type, int32_t id);
// The owner freed the driver data itself.
void GrIdClearDriverData(uint32_t type, int32_t id);
bool GrIdHasDriverData(uint32_t type, int32_t id);
// When the driver layer holds data for (type, id): clears the mark and
// queues GR_CMD_RELEASE_ID in queue 0 of the active device.
void GrIdRelease(uint32_t type, int32_t id);

// Adds the selected ids (all when count > 31, else those whose bit of mask
// is set; DDI_INVALID_ID skipped) to the drawn set; answers count. A
// negative depth asserts.
uint32_t GrIdMarkDrawn(uint32_t count, const int32_t* ids, uint32_t mask, float depth);
bool GrIdIsDrawn(int32_t id);
uint32_t GrIdDrawnCount();
// Empties the drawn set; runs after every execution of the queues.
void GrIdClearDrawn();

// Frees every bit set; runs when the device is destroyed.
void GrIdFreeAll();
