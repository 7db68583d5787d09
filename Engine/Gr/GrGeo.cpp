/*
 * Builds reference-counted geosets out of vertex and index buffers and hands out their data by
 * pointer or by id. The creation calls lead to GrGeoFinish, which has GrGeoBuild fill the geoset
 * from a GrGeoLayout and then marks its buffers created. The buffer creation calls return one
 * reference for the caller, and the geoset drops its own when destroyed. Until a buffer is marked
 * created its locks are tracked and must be paired with unlocks; afterwards Lock just returns the
 * memory. A failed creation gives null and releases what was made on the way.
 */
#include "Engine/Gr/GrGeo.h"

#include "Engine/Gr/GrGeoInt.h"
#include "Engine/Gr/GrFvf.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>

namespace {

// Buffer memory of count elements of size bytes; false past 32 bits or
// when the memory cannot be had.
bool GrGeoBufferAlloc(CGrGeosetBuffer* buf, uint32_t count, uint32_t size, unsigned memCategory,
                      unsigned arena) {
    // Checked before the product is formed, because that is kept in 32 bits: 0x20000000 elements
    // of 12 bytes would wrap to 0x80000000.
    if (!GrGeoSizeFits(count, size))
        return false;
    buf->m_count = count;
    buf->m_byteSize = count * size;
    buf->m_data = static_cast<uint8_t*>(MemAlloc(arena, buf->m_byteSize, 0, true, __FILE__, __LINE__,
                                                 memCategory, MEM_FLAG_MAY_FAIL));
    // On failure m_count and m_byteSize stay set although there is no memory, so the caller has to
    // discard the buffer.
    return buf->m_data != nullptr;
}

// A buffer no one references yet.
template <class T>
T* GrGeoBufferDrop(T* buf) {
    // Deletes directly, as there is no reference to release. The null result lets a caller drop
    // the buffer and return in one statement.
    delete buf;
    return nullptr;
}

// Returns an object with format and stride but without memory or references. A vertex count of
// zero is asserted and gives null.
CGrGeosetVertexBuffer* GrGeoVertexBufferNew(uint32_t vertexCount, uint32_t fvf, unsigned arena) {
    ASSERT(vertexCount > 0);
    if (!vertexCount)
        return nullptr;
    CGrGeosetVertexBuffer* buf = new (arena) CGrGeosetVertexBuffer;
    buf->m_fvf = fvf;
    buf->m_stride = GrFvfVertexSize(fvf);
    return buf;
}

// Vertices are converted from sourceFvf to fvf on the way in; when vertices is null the contents
// are left for the caller to fill under a lock. The reference is taken at the very end, which is
// why a failed allocation can still drop the buffer with a plain delete.
CGrGeosetVertexBuffer* GrGeoVertexBufferMake(uint32_t vertexCount, uint32_t fvf, uint32_t sourceFvf,
                                            const void* vertices, unsigned memCategory, unsigned arena) {
    CGrGeosetVertexBuffer* buf = GrGeoVertexBufferNew(vertexCount, fvf, arena);
    if (!buf)
        return nullptr;
    if (!GrGeoBufferAlloc(buf, vertexCount, buf->m_stride, memCategory, arena))
        return GrGeoBufferDrop(buf);
    if (vertices)
        ConvertFvf(buf->m_data, fvf, vertices, sourceFvf, vertexCount);
    buf->IncRef();
    return buf;
}

CGrGeosetIndexBuffer* GrGeoIndexBufferNew(uint32_t indexCount, unsigned arena) {
    ASSERT(indexCount > 0);
    return indexCount ? new (arena) CGrGeosetIndexBuffer : nullptr;
}

// Marks every buffer created once the geoset stands.
void GrGeoMarkCreated(CIGrGeoset* geoset) {
    // MarkCreated asserts on a buffer still under a creation lock and leaves it unmarked; its
    // result is not looked at here, so the geoset is returned all the same.
    geoset->m_indexBuffer->MarkCreated();
    for (uint32_t i = 0; i < geoset->m_vertexBufferCount; ++i)
        geoset->m_vertex[i]->MarkCreated();
}

CIGrGeoset* GrGeoFinish(CIGrGeoset* geoset, const GrGeoLayout& layout) {
    // The reference comes first so that DecRef can undo a failed build: it destroys the geoset,
    // whose destructor releases the buffers it holds by then. On success the same reference passes
    // to the caller.
    geoset->IncRef();
    if (!GrGeoBuild(geoset, layout)) {
        geoset->DecRef();
        return nullptr;
    }
    GrGeoMarkCreated(geoset);
    return geoset;
}

// Accepts null, so empty slots and buffers that were not made need no check at the call.
void GrGeoBufferRelease(CGrGeosetBuffer* buf) {
    if (buf)
        buf->DecRef();
}

CIGrGeoset* GrGeoLookup(int32_t id) {
    return static_cast<CIGrGeoset*>(GrIdDeref(DDI_ID_GEOSET, id));
}

}  // namespace

// ---- Objects ----

void* CGrGeoArenaObject::operator new(size_t bytes, unsigned arena) {
    return MemAlloc(arena, static_cast<unsigned>(bytes), alignof(std::max_align_t), true, __FILE__,
                    __LINE__, GR_GEOSET_MEM_CATEGORY, 0);
}
// Called by the language when a constructor throws after the arena form of new; an ordinary delete
// uses the form below.
void CGrGeoArenaObject::operator delete(void* object, unsigned) {
    MemFree(object);
}
void CGrGeoArenaObject::operator delete(void* object) {
    MemFree(object);
}

// External buffers point at the caller's arrays, which are not this object's to free.
CGrGeosetBuffer::~CGrGeosetBuffer() {
    if (!(m_flags & GR_GEOSET_BUFFER_EXTERNAL))
        MemFree(m_data);
}

// Before creation one lock may be open at a time, and it is recorded in the flags so that
// MarkCreated can refuse a buffer still being filled. After creation nothing is recorded and locks
// may overlap.
void* CGrGeosetBuffer::Lock() {
    if (m_flags & GR_GEOSET_BUFFER_CREATED)
        return m_data;
    ASSERTMSG(!(m_flags & GR_GEOSET_BUFFER_CREATION_LOCK), "!m_creationLock");
    m_flags |= GR_GEOSET_BUFFER_CREATION_LOCK;
    return m_data;
}

// Once the buffer is created there is no lock flag to clear, so it returns ahead of the assertion
// that demands an open lock.
void CGrGeosetBuffer::Unlock() {
    if (m_flags & GR_GEOSET_BUFFER_CREATED)
        return;
    ASSERTMSG(m_flags & GR_GEOSET_BUFFER_CREATION_LOCK, "m_creationLock");
    m_flags &= ~uint32_t(GR_GEOSET_BUFFER_CREATION_LOCK);
}

bool CGrGeosetBuffer::MarkCreated() {
    const bool unlocked = !(m_flags & GR_GEOSET_BUFFER_CREATION_LOCK);
    ASSERTMSG(unlocked, "!m_creationLock");
    if (unlocked)
        m_flags |= GR_GEOSET_BUFFER_CREATED;
    return unlocked;
}

CGrGeosetBoundArray::CGrGeosetBoundArray(unsigned count) : m_elements(MEM_ARENA_DEFAULT, count) {
    MemZero(m_elements.Ptr(), sizeof(GrGeosetBound) * count);
}

CIGrGeoset::CIGrGeoset(unsigned arena)
    : CIGrGeometry(DDI_ID_GEOSET), m_groupVertexCount(arena), m_groupTransformCount(arena),
      m_transforms(arena) {}

// Walks every slot of m_vertex, not just the first m_vertexBufferCount, and skips the null ones,
// so it does not depend on how far the build came.
CIGrGeoset::~CIGrGeoset() {
    for (CGrGeosetVertexBuffer* buf : m_vertex)
        GrGeoBufferRelease(buf);
    GrGeoBufferRelease(m_indexBuffer);
    if (m_boundArray)
        m_boundArray->DecRef();
}

// ---- Buffers ----

CGrGeosetVertexBuffer* GrGeoVertexBufferCreate(uint32_t vertexCount, uint32_t fvf, const void* vertices,
                                              unsigned memCategory, unsigned arena) {
    // Source and target format are the same, so the vertices are copied without any change of
    // layout.
    return GrGeoVertexBufferMake(vertexCount, fvf, fvf, vertices, memCategory, arena);
}

// A null indices leaves the memory to be filled through GrGeoIndexBufferLock. Zero indices are
// asserted and give null.
CGrGeosetIndexBuffer* GrGeoIndexBufferCreate(uint32_t indexCount, const uint16_t* indices,
                                            unsigned memCategory, unsigned arena) {
    CGrGeosetIndexBuffer* buf = GrGeoIndexBufferNew(indexCount, arena);
    if (!buf)
        return nullptr;
    if (!GrGeoBufferAlloc(buf, indexCount, sizeof(uint16_t), memCategory, arena))
        return GrGeoBufferDrop(buf);
    if (indices)
        MemCopy(buf->m_data, indices, buf->m_byteSize);
    buf->IncRef();
    return buf;
}

uint32_t GrGeoVertexBufferGetCount(const CGrGeosetVertexBuffer* buf) {
    ASSERT(buf);
    return buf ? buf->m_count : 0;
}

uint32_t GrGeoIndexBufferGetCount(const CGrGeosetIndexBuffer* buf) {
    ASSERT(buf);
    return buf ? buf->m_count : 0;
}

void* GrGeoVertexBufferLock(CGrGeosetVertexBuffer* buf) {
    ASSERT(buf);
    return buf ? buf->Lock() : nullptr;
}

void GrGeoVertexBufferUnlock(CGrGeosetVertexBuffer* buf) {
    ASSERT(buf);
    if (buf)
        buf->Unlock();
}

uint16_t* GrGeoIndexBufferLock(CGrGeosetIndexBuffer* buf) {
    ASSERT(buf);
    return buf ? static_cast<uint16_t*>(buf->Lock()) : nullptr;
}

void GrGeoIndexBufferUnlock(CGrGeosetIndexBuffer* buf) {
    ASSERT(buf);
    if (buf)
        buf->Unlock();
}

// ---- Creation ----

CIGrGeoset* GrGeoCreateFromBuffers(uint32_t vertexBufferCount, CGrGeosetVertexBuffer* const* buffers,
                                   CGrGeosetIndexBuffer* indexBuffer, unsigned arena) {
    // The caller's own references to the buffers stay with the caller, whether or not a geoset
    // comes out.
    GrGeoLayout layout{vertexBufferCount, buffers, indexBuffer};
    return GrGeoFinish(new (arena) CIGrGeoset(arena), layout);
}

// Makes one vertex buffer per format, each converted from the same source vertices, so one array
// can be split into several streams.
CIGrGeoset* GrGeoCreateMulti(uint32_t fvfCount, const uint32_t* fvfs, uint32_t vertexCount,
                             uint32_t sourceFvf, const void* vertices, uint32_t indexCount,
                             const uint16_t* indices, unsigned memCategory, unsigned arena) {
    // The upper bound is exclusive: the largest count accepted is GR_GEOSET_MAX_VERTEX_BUFFERS -
    // 1.
    ASSERT(fvfCount > 0 && fvfCount < GR_GEOSET_MAX_VERTEX_BUFFERS);
    if (!fvfCount || fvfCount >= GR_GEOSET_MAX_VERTEX_BUFFERS)
        return nullptr;
    // Zeroed because the release loop at the end runs over all slots, including those not reached
    // after a failure.
    CGrGeosetVertexBuffer* buffers[GR_GEOSET_MAX_VERTEX_BUFFERS] = {};
    bool made = true;
    for (uint32_t i = 0; i < fvfCount && made; ++i) {
        buffers[i] = GrGeoVertexBufferMake(vertexCount, fvfs[i], sourceFvf, vertices, memCategory, arena);
        ASSERTMSG(buffers[i], "Out of memory: VertexBuffer allocation failed.");
        made = buffers[i] != nullptr;
    }
    CGrGeosetIndexBuffer* indexBuffer =
        made ? GrGeoIndexBufferCreate(indexCount, indices, memCategory, arena) : nullptr;
    ASSERTMSG(!made || indexBuffer, "Out of memory: IndexBuffer allocation failed.");
    CIGrGeoset* geoset = indexBuffer ? GrGeoCreateFromBuffers(fvfCount, buffers, indexBuffer, arena) : nullptr;
    // These local references go on success and failure alike; on success the geoset's own keep the
    // buffers alive.
    for (CGrGeosetVertexBuffer* buf : buffers)
        GrGeoBufferRelease(buf);
    GrGeoBufferRelease(indexBuffer);
    return geoset;
}

CIGrGeoset* GrGeoCreate(uint32_t vertexCount, uint32_t fvf, const void* vertices, uint32_t indexCount,
                        const uint16_t* indices, unsigned memCategory, unsigned arena) {
    return GrGeoCreateMulti(1, &fvf, vertexCount, fvf, vertices, indexCount, indices, memCategory, arena);
}

// The geoset uses the caller's arrays in place, so they must outlive it and its buffers. The const
// is cast away to fit m_data, which means that a lock hands out a writable pointer to them.
CIGrGeoset* GrGeoCreateExternal(uint32_t vertexCount, uint32_t fvf, const void* vertices,
                                uint32_t indexCount, const uint16_t* indices, uint32_t groupCount,
                                const uint32_t* transforms) {
    ASSERT(vertices);
    CGrGeosetVertexBuffer* vb = vertices ? GrGeoVertexBufferNew(vertexCount, fvf, MEM_ARENA_DEFAULT) : nullptr;
    // Made only when vb exists, so a non-null ib in the test below vouches for both.
    CGrGeosetIndexBuffer* ib = vb ? GrGeoIndexBufferNew(indexCount, MEM_ARENA_DEFAULT) : nullptr;
    CIGrGeoset* geoset = nullptr;
    if (ib && GrGeoSizeFits(vertexCount, vb->m_stride) && GrGeoSizeFits(indexCount, sizeof(uint16_t))) {
        // Has to be set before a reference is dropped: without it the buffer destructor would free
        // the caller's arrays.
        vb->m_flags = ib->m_flags = GR_GEOSET_BUFFER_EXTERNAL;
        vb->m_data = static_cast<uint8_t*>(const_cast<void*>(vertices));
        vb->m_count = vertexCount;
        vb->m_byteSize = vertexCount * vb->m_stride;
        ib->m_data = reinterpret_cast<uint8_t*>(const_cast<uint16_t*>(indices));
        ib->m_count = indexCount;
        ib->m_byteSize = indexCount * uint32_t(sizeof(uint16_t));
        vb->IncRef();
        ib->IncRef();
        CGrGeosetVertexBuffer* const buffers[1] = {vb};
        GrGeoLayout layout{1, buffers, ib, groupCount, nullptr, groupCount, transforms};
        geoset = GrGeoFinish(new (MEM_ARENA_DEFAULT) CIGrGeoset(MEM_ARENA_DEFAULT), layout);
        vb->DecRef();
        ib->DecRef();
    } else {
        // No reference was taken on this path, so the objects are deleted directly.
        if (vb)
            GrGeoBufferDrop(vb);
        if (ib)
            GrGeoBufferDrop(ib);
    }
    return geoset;
}

void GrGeoRelease(CIGrGeoset* geoset) {
    ASSERT(geoset);
    if (geoset)
        geoset->DecRef();
}

// ---- Access ----

uint32_t GrGeoGetVertexCount(const CIGrGeoset* geoset) {
    return geoset->Primary().m_count;
}

uint32_t GrGeoGetIndexCount(const CIGrGeoset* geoset) {
    return geoset->m_indexBuffer->m_count;
}

uint32_t GrGeoGetFvf(const CIGrGeoset* geoset) {
    if (!GrGeoCheck(geoset))
        return 0;
    return geoset->m_vertex[0] ? geoset->m_vertex[0]->m_fvf : 0;
}

void GrGeoGetIds(const CIGrGeoset* geoset, int32_t* geosetId, int32_t* vertexBufferId) {
    *geosetId = geoset->DdiId();
    *vertexBufferId = geoset->Primary().DdiId();
}

// Locks the first vertex buffer and the index buffer; further vertex buffers of the geoset are
// left alone. Pair it with GrGeoUnlock, which unlocks the same two.
void GrGeoLock(CIGrGeoset* geoset, void** vertices, uint32_t* fvf, uint16_t** indices) {
    *vertices = geoset->m_vertex[0]->Lock();
    *fvf = geoset->m_vertex[0]->m_fvf;
    *indices = static_cast<uint16_t*>(geoset->m_indexBuffer->Lock());
}

void GrGeoUnlock(CIGrGeoset* geoset) {
    geoset->m_vertex[0]->Unlock();
    geoset->m_indexBuffer->Unlock();
}

// The pointer leads into the geoset's own array, so it is good only while the geoset lives and
// must not be freed by the caller.
void GrGeoGetGroupTransforms(const CIGrGeoset* geoset, uint32_t* groupCount, const uint32_t** transforms) {
    *groupCount = geoset->m_groupCount;
    *transforms = geoset->m_transforms.Ptr();
}

uint32_t GrGeoGetTransformCount(const CIGrGeoset* geoset) {
    return geoset->m_transformsUsed;
}

// ---- By id ----

bool GrGeoIdGetVertices(int32_t id, uint32_t* vertexCount, const void** vertices, uint32_t* fvf) {
    // Buffer 0 is the primary buffer whatever the number of buffers: it holds
    // the positions, and the device layer draws one vertex stream.
    const CIGrGeoset* geoset = GrGeoLookup(id);
    // An unknown id leaves the outputs unwritten, so the caller has to test the result first. On
    // success the data pointer comes without a lock or a reference and does not keep the geoset
    // alive.
    if (!geoset)
        return false;
    *vertexCount = geoset->Primary().m_count;
    *vertices = geoset->Primary().m_data;
    *fvf = geoset->Primary().m_fvf;
    return true;
}

bool GrGeoIdGetIndices(int32_t id, uint32_t* indexCount, uint16_t** indices) {
    CIGrGeoset* geoset = GrGeoLookup(id);
    if (!geoset)
        return false;
    *indexCount = geoset->m_indexBuffer->m_count;
    *indices = reinterpret_cast<uint16_t*>(geoset->m_indexBuffer->m_data);
    return true;
}

// Zero means either an unknown id or a geoset without groups.
uint32_t GrGeoIdGetGroupCount(int32_t id) {
    const CIGrGeoset* geoset = GrGeoLookup(id);
    return geoset ? geoset->m_groupCount : 0;
}
