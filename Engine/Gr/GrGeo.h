#pragma once
// Geosets: static indexed triangle geometry. One to three vertex buffers of
// one vertex count (each in its own format, buffer 0 with the positions),
// one buffer of 16-bit indices forming a triangle list, a division of the
// vertices into groups with a transform each, and cached group bounds.
// Buffers are filled (locked and unlocked) before a geoset is created over
// them and never change afterwards. Creation checks what model files may
// get wrong (indices, group bytes, unreached weighted groups, sizes) and
// refuses such data with an error line, so queries stay inside the buffers.
// Client context thread only: the queries share process-wide scratch.

#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrMatrix.h"

#include "Core/Collections/Array.h"

#include <cstddef>
#include <cstdint>
#include <memory>

enum : uint32_t {
    GR_GEOSET_MAX_VERTEX_BUFFERS = 4,  // a geoset uses at most 3
    GR_GEOSET_MEM_CATEGORY = 40,       // "Gr Geometry"
    GR_GEOSET_BOUNDS_MEM_CATEGORY = 34,  // "Gr Bounds"
};

// Buffer flags.
enum : uint32_t {
    GR_GEOSET_BUFFER_CREATED = 0x1,        // part of a geoset: locks track nothing
    GR_GEOSET_BUFFER_CREATION_LOCK = 0x2,  // locked for filling
    GR_GEOSET_BUFFER_EXTERNAL = 0x4,       // the caller's memory, not freed here
};

// Objects made in the arena a creator names ("Gr Geometry").
class CGrGeoArenaObject {
public:
    static void* operator new(size_t bytes, unsigned arena);
    static void operator delete(void* object, unsigned arena);
    static void operator delete(void* object);
};

// What a submodel draws: a geoset or a dynamic vertex set.
class CIGrGeometry : public CIGrIdObject, public CGrGeoArenaObject {
protected:
    explicit CIGrGeometry(uint32_t type) : CIGrIdObject(type) {}
    ~CIGrGeometry() override = default;
};

// Vertex and index buffers share the creation lock and the memory rules.
class CGrGeosetBuffer : public CIGrIdObject, public CGrGeoArenaObject {
public:
    uint8_t* m_data = nullptr;
    uint32_t m_byteSize = 0;
    uint32_t m_count = 0;
    uint32_t m_flags = 0;

    void* Lock();
    void Unlock();
    // Asserts the buffer is unlocked; answers false when it is locked.
    bool MarkCreated();

protected:
    CGrGeosetBuffer() : CIGrIdObject(DDI_ID_GEOSET_BUFFERS) {}
    ~CGrGeosetBuffer() override;
};

class CGrGeosetVertexBuffer : public CGrGeosetBuffer {
public:
    uint32_t m_fvf = 0;
    uint32_t m_stride = 0;
};

class CGrGeosetIndexBuffer : public CGrGeosetBuffer {
public:
    const uint16_t* Indices() const { return reinterpret_cast<const uint16_t*>(m_data); }
};

// One group's bound: centre, half extents (each at least 1), radius.
struct GrGeosetBound {
    Vec3 centre;
    Vec3 extent;
    float radius;
};

class CGrGeosetBoundArray : public CRefObject {
public:
    explicit CGrGeosetBoundArray(unsigned count);
    TFArray<GrGeosetBound> m_elements;
};

// What a geoset keeps for its casts: a hierarchy of its triangles' boxes.
class CGrGeoCastCache;
struct GrGeoCastCacheFree {
    void operator()(CGrGeoCastCache* cache) const;
};

class CIGrGeoset : public CIGrGeometry {
public:
    explicit CIGrGeoset(unsigned arena);
    ~CIGrGeoset() override;

    const CGrGeosetVertexBuffer& Primary() const { return *m_vertex[0]; }

    CGrGeosetIndexBuffer* m_indexBuffer = nullptr;
    uint32_t m_groupCount = 1;
    CGrGeosetVertexBuffer* m_vertex[GR_GEOSET_MAX_VERTEX_BUFFERS] = {};
    uint32_t m_vertexBufferCount = 0;
    TFArray<uint32_t> m_groupVertexCount;
    TFArray<uint32_t> m_groupTransformCount;
    TFArray<uint32_t> m_transforms;
    uint32_t m_transformsUsed = 1;
    CGrGeosetBoundArray* m_boundArray = nullptr;
    std::unique_ptr<CGrGeoCastCache, GrGeoCastCacheFree> m_castCache;  // made by the first cast
};

// ---- Buffers ----

// Null when the memory cannot be had or the size passes 32 bits; vertices,
// when given, are in the buffer's own format.
CGrGeosetVertexBuffer* GrGeoVertexBufferCreate(uint32_t vertexCount, uint32_t fvf, const void* vertices,
                                              unsigned memCategory, unsigned arena);
CGrGeosetIndexBuffer* GrGeoIndexBufferCreate(uint32_t indexCount, const uint16_t* indices,
                                            unsigned memCategory, unsigned arena);
uint32_t GrGeoVertexBufferGetCount(const CGrGeosetVertexBuffer* buf);
uint32_t GrGeoIndexBufferGetCount(const CGrGeosetIndexBuffer* buf);
// Before creation the lock is exclusive; afterwards both only pass through.
void* GrGeoVertexBufferLock(CGrGeosetVertexBuffer* buf);
void GrGeoVertexBufferUnlock(CGrGeosetVertexBuffer* buf);
uint16_t* GrGeoIndexBufferLock(CGrGeosetIndexBuffer* buf);
void GrGeoIndexBufferUnlock(CGrGeosetIndexBuffer* buf);

// ---- Creation: one reference for the caller, or null ----

CIGrGeoset* GrGeoCreateFromBuffers(uint32_t vertexBufferCount, CGrGeosetVertexBuffer* const* buffers,
                                   CGrGeosetIndexBuffer* indexBuffer, unsigned arena);
// One buffer per format, each converted from vertices in sourceFvf.
CIGrGeoset* GrGeoCreateMulti(uint32_t fvfCount, const uint32_t* fvfs, uint32_t vertexCount,
                             uint32_t sourceFvf, const void* vertices, uint32_t indexCount,
                             const uint16_t* indices, unsigned memCategory, unsigned arena);
CIGrGeoset* GrGeoCreate(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t indexCount,
                        const uint16_t* indices, unsigned memCategory, unsigned arena);
// Over the caller's memory (model files), which must outlive the geoset;
// groupCount transforms from transforms, all 0 when it is null.
CIGrGeoset* GrGeoCreateExternal(uint32_t vertexCount, uint32_t fvf, const void* vertices,
                                uint32_t indexCount, const uint16_t* indices, uint32_t groupCount,
                                const uint32_t* transforms);
void GrGeoRelease(CIGrGeoset* geoset);

// ---- Access ----

uint32_t GrGeoGetVertexCount(const CIGrGeoset* geoset);
uint32_t GrGeoGetIndexCount(const CIGrGeoset* geoset);
uint32_t GrGeoGetFvf(const CIGrGeoset* geoset);
void GrGeoGetIds(const CIGrGeoset* geoset, int32_t* geosetId, int32_t* vertexBufferId);
void GrGeoLock(CIGrGeoset* geoset, void** vertices, uint32_t* fvf, uint16_t** indices);
void GrGeoUnlock(CIGrGeoset* geoset);
void GrGeoGetGroupTransforms(const CIGrGeoset* geoset, uint32_t* groupCount, const uint32_t** transforms);
uint32_t GrGeoGetTransformCount(const CIGrGeoset* geoset);
// Writes one packed box per cached bound, computing the bounds first when
// none are cached; nothing without a position.
void GrGeoGetGroupBounds(CIGrGeoset* geoset, GrPackedBox* out);
// Count 0 drops the cache; extents are raised to at least 1.
void GrGeoSetGroupBounds(CIGrGeoset* geoset, const GrGeosetBound* elements, uint32_t count);
// The bounds GrGeoGetGroupBounds writes; 0 before the first.
uint32_t GrGeoGetGroupBoundCount(const CIGrGeoset* geoset);

// ---- Queries ----

// A cone (radius slope * depth) or cylinder swept from origin along
// direction against the front faces. matrices[groupMatrixIndices[g]] moves
// group g unless transform is given; true when a hit lies closer than
// *distance, which is lowered to it. A slope or radius of 0 casts a ray.
// The first cast builds the geoset's tree of triangle boxes; a cast with a
// pose other than the last one's refits it.
bool GrGeoCastCone(CIGrGeoset* geoset, const GrMatrix* matrices, const uint32_t* groupMatrixIndices,
                   const GrMatrix* transform, const Vec3& origin, const Vec3& direction, float slope,
                   float* distance);
bool GrGeoCastCylinder(CIGrGeoset* geoset, const GrMatrix* matrices, const uint32_t* groupMatrixIndices,
                       const GrMatrix* transform, const Vec3& origin, const Vec3& direction,
                       float radius, float* distance);
// Appends the three positions of every triangle that meets the cube
// [-1, 1]^3 of the box space that boxMatrix maps onto.
void GrGeoGetTrianglesInBox(CIGrGeoset* geoset, const GrMatrix& boxMatrix, TFArray<Vec3>* out);

// ---- By id, for the device layer; false for an unknown id ----

// The raw data, count and format of vertex buffer 0, for a geoset of any
// number of buffers.
bool GrGeoIdGetVertices(int32_t id, uint32_t* vertexCount, const void** vertices, uint32_t* fvf);
// Writable: a depth sort may reorder the triangles in place.
bool GrGeoIdGetIndices(int32_t id, uint32_t* indexCount, uint16_t** indices);
uint32_t GrGeoIdGetGroupCount(int32_t id);
