// Buffers, vertex declarations, shaders and queries of the GL backend.

#include "Kits/D3d9/D3d9GlDevice.h"
#include "Kits/D3d9/D3d9RecordInt.h"

#include <cstring>

namespace {

// Indexed by D3DDECLTYPE; a zero count marks a type GL cannot read.
const SD3d9GlVertexType s_d3d9GlVertexTypes[] = {
    {1, GL_FLOAT, GL_FALSE, 4},             // FLOAT1
    {2, GL_FLOAT, GL_FALSE, 8},             // FLOAT2
    {3, GL_FLOAT, GL_FALSE, 12},            // FLOAT3
    {4, GL_FLOAT, GL_FALSE, 16},            // FLOAT4
    {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4},  // D3DCOLOR: bytes B, G, R, A
    {4, GL_UNSIGNED_BYTE, GL_FALSE, 4},     // UBYTE4
    {2, GL_SHORT, GL_FALSE, 4},             // SHORT2
    {4, GL_SHORT, GL_FALSE, 8},             // SHORT4
    {4, GL_UNSIGNED_BYTE, GL_TRUE, 4},      // UBYTE4N
    {2, GL_SHORT, GL_TRUE, 4},              // SHORT2N
    {4, GL_SHORT, GL_TRUE, 8},              // SHORT4N
    {2, GL_UNSIGNED_SHORT, GL_TRUE, 4},     // USHORT2N
    {4, GL_UNSIGNED_SHORT, GL_TRUE, 8},     // USHORT4N
    {0, 0, GL_FALSE, 0},                    // 13, 14: not in the kit
    {0, 0, GL_FALSE, 0},
    {2, GL_HALF_FLOAT, GL_FALSE, 4},        // FLOAT16_2
    {4, GL_HALF_FLOAT, GL_FALSE, 8},        // FLOAT16_4
};

// The leading 0 is the stream: a vertex format describes one interleaved stream.
D3DVERTEXELEMENT9 D3d9GlElement(uint16_t offset, uint8_t type, uint8_t usage, uint8_t index) {
    return {0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index};
}

}  // namespace

// Buffers.

CD3d9GlBufferCore::CD3d9GlBufferCore(CD3d9GlDevice* device, uint32_t length, uint32_t usage)
    : m_device(device), m_length(length) {
    const SD3d9GlApi& gl = m_device->Gl();
    m_device->Use();
    // Takes out an error recorded by an earlier call, so that the check below speaks of this
    // allocation.
    gl.GetError();
    gl.CreateBuffers(1, &m_buffer);
    gl.NamedBufferData(m_buffer, GLsizeiptr(length), nullptr,
                       (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    // A constructor has no result to return, so a failed allocation shows as buffer name 0, which
    // the destructor then skips.
    if (gl.GetError() != GL_NO_ERROR) {
        gl.DeleteBuffers(1, &m_buffer);
        m_buffer = 0;
    }
}

// A buffer may go while still locked; its mapping is ended before the name is deleted.
CD3d9GlBufferCore::~CD3d9GlBufferCore() {
    m_device->Use();
    if (m_locked)
        m_device->Gl().UnmapNamedBuffer(m_buffer);
    if (m_buffer)
        m_device->Gl().DeleteBuffers(1, &m_buffer);
}

HRESULT CD3d9GlBufferCore::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    // Size 0 means the rest of the buffer: with length 100 and offset 40 it becomes 60. An offset
    // equal to the length keeps size 0 and is refused below.
    if (!size && offset < m_length)
        size = m_length - offset;
    // The range is tested by subtraction because offset + size could wrap around. The offset test
    // has to come first, or m_length - offset would wrap instead. With length 100, offset 90 and
    // size 20, 20 > 10 refuses the lock.
    if (!data || m_locked || !size || offset > m_length || size > m_length - offset)
        return D3DERR_INVALIDCALL;
    // Discard gives the whole buffer new storage; no-overwrite promises not
    // to touch what draws still read, so nothing waits.
    GLbitfield access = GL_MAP_READ_BIT | GL_MAP_WRITE_BIT;
    // The first matching flag wins: read-only before discard before no-overwrite. The last two map
    // for writing alone, since GL refuses to combine reading with the invalidate and
    // unsynchronized bits.
    if (flags & D3DLOCK_READONLY)
        access = GL_MAP_READ_BIT;
    else if (flags & D3DLOCK_DISCARD)
        access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
    else if (flags & D3DLOCK_NOOVERWRITE)
        access = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    m_device->Use();
    void* mapped = m_device->Gl().MapNamedBufferRange(m_buffer, GLintptr(offset),
                                                      GLsizeiptr(size), access);
    if (!mapped)
        return D3DERR_DRIVERINTERNALERROR;
    *data = mapped;
    // Set only once the mapping exists, so a failed Lock can be tried again and needs no Unlock.
    m_locked = true;
    return D3D_OK;
}

HRESULT CD3d9GlBufferCore::Unlock() {
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    // Cleared before the unmap, so the lock is over even when GL answers false, which means the
    // contents were lost while mapped.
    m_locked = false;
    m_device->Use();
    return m_device->Gl().UnmapNamedBuffer(m_buffer) ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

// Vertex declarations.

const SD3d9GlVertexType* D3d9GlVertexType(uint32_t declType) {
    // The table has 17 entries, so types from 17 up end here; the gaps at 13 and 14 are caught by
    // their zero count.
    if (declType >= sizeof(s_d3d9GlVertexTypes) / sizeof(s_d3d9GlVertexTypes[0]))
        return nullptr;
    const SD3d9GlVertexType* type = &s_d3d9GlVertexTypes[declType];
    return type->components ? type : nullptr;
}

// Copies the elements up to and including the end marker. An empty result means null, an element
// GL cannot take, or no marker; a valid list holds at least the marker, so the two cannot be
// confused.
std::vector<D3DVERTEXELEMENT9> D3d9GlCheckElements(const D3DVERTEXELEMENT9* elements) {
    std::vector<D3DVERTEXELEMENT9> checked;
    if (!elements)
        return checked;
    // The inclusive bound leaves room for the end marker after MAXD3DDECLLENGTH elements, and
    // stops the reading of an array that has none.
    for (uint32_t i = 0; i <= MAXD3DDECLLENGTH; ++i) {
        const D3DVERTEXELEMENT9& element = elements[i];
        checked.push_back(element);
        // Tested before the checks below, which would refuse the marker for its stream and type.
        if (element.Stream == D3DDECL_END.Stream && element.Type == D3DDECLTYPE_UNUSED)
            return checked;
        if (element.Stream >= D3D9GL_STREAMS || !D3d9GlVertexType(element.Type) ||
            element.Method != D3DDECLMETHOD_DEFAULT || element.Usage > D3DDECLUSAGE_SAMPLE)
            break;
    }
    return {};
}

// Lays the elements out in the fixed order of vertex format data, each starting where the last one
// ended. XYZRHW with DIFFUSE and one texture set gives offsets 0, 16 and 20 and a vertex of 28
// bytes. Formats it cannot express give an empty list.
std::vector<D3DVERTEXELEMENT9> D3d9GlElementsFromFvf(uint32_t fvf) {
    const uint32_t known = D3DFVF_XYZ | D3DFVF_XYZRHW | D3DFVF_NORMAL | D3DFVF_DIFFUSE |
                           D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK;
    uint32_t position = fvf & (D3DFVF_XYZ | D3DFVF_XYZRHW);
    uint32_t texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // Both position bits together are the value of D3DFVF_XYZB1, a blended position, and not a
    // choice of two. The count field can hold more than the eight sets there are.
    if ((fvf & ~known) || !position || position == (D3DFVF_XYZ | D3DFVF_XYZRHW) || texCount > 8)
        return {};
    std::vector<D3DVERTEXELEMENT9> elements;
    uint16_t offset = 0;
    auto add = [&](uint8_t type, uint8_t usage, uint8_t index) {
        elements.push_back(D3d9GlElement(offset, type, usage, index));
        // The table lookup needs no null check: the types passed below all have an entry.
        offset = uint16_t(offset + D3d9GlVertexType(type)->bytes);
    };
    if (position == D3DFVF_XYZ)
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
    else
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
    if (fvf & D3DFVF_NORMAL)
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    if (fvf & D3DFVF_DIFFUSE)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    if (fvf & D3DFVF_SPECULAR)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    for (uint32_t set = 0; set < texCount; ++set)
        add(D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, uint8_t(set));
    elements.push_back(D3DDECL_END);
    return elements;
}

CD3d9GlVertexDeclaration::CD3d9GlVertexDeclaration(CD3d9GlDevice* device,
                                                   std::vector<D3DVERTEXELEMENT9> elements)
    : CD3dVertexDeclaration(std::move(elements)), CD3d9GlChild(device, false) {}

CD3d9GlVertexDeclaration::~CD3d9GlVertexDeclaration() {
    // The cast matters: in a class with several bases the interface's address may differ from that
    // of the object.
    Unbind(static_cast<IDirect3DVertexDeclaration9*>(this));
}

// Queries.

CD3d9GlQuery::CD3d9GlQuery(CD3d9GlDevice* device, D3DQUERYTYPE type)
    : CD3dQuery(type), CD3d9GlChild(device, false) {
    // Other query types get no GL query object; they are answered by a fence that Issue makes.
    if (m_type == D3DQUERYTYPE_OCCLUSION) {
        m_device->Use();
        m_device->Gl().CreateQueries(GL_SAMPLES_PASSED, 1, &m_query);
    }
}

CD3d9GlQuery::~CD3d9GlQuery() {
    m_device->Use();
    const SD3d9GlApi& gl = m_device->Gl();
    // Ends a count still running, so that GL_SAMPLES_PASSED is free for the next query.
    if (m_begun)
        gl.EndQuery(GL_SAMPLES_PASSED);
    if (m_query)
        gl.DeleteQueries(1, &m_query);
    if (m_fence)
        gl.DeleteSync(m_fence);
}

// BEGIN is for occlusion queries, which must have begun before END; other types take END alone.
// What END leaves behind, a finished count or a fence, is what GetData polls.
HRESULT CD3d9GlQuery::Issue(uint32_t flags) {
    m_device->Use();
    const SD3d9GlApi& gl = m_device->Gl();
    if (flags == D3DISSUE_BEGIN && m_type == D3DQUERYTYPE_OCCLUSION) {
        // A second BEGIN starts over: GL allows one active query per target, so the running one
        // ends and its count is dropped.
        if (m_begun)
            gl.EndQuery(GL_SAMPLES_PASSED);
        gl.BeginQuery(GL_SAMPLES_PASSED, m_query);
        m_begun = true;
        // Hides the previous result; GetData answers S_FALSE until the next END.
        m_issued = false;
        return D3D_OK;
    }
    if (flags != D3DISSUE_END || (m_type == D3DQUERYTYPE_OCCLUSION && !m_begun))
        return D3DERR_INVALIDCALL;
    if (m_type == D3DQUERYTYPE_OCCLUSION) {
        gl.EndQuery(GL_SAMPLES_PASSED);
        m_begun = false;
    } else {
        // Issuing again replaces the fence, so the answer is about the commands given up to the
        // latest END.
        if (m_fence)
            gl.DeleteSync(m_fence);
        m_fence = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
    m_issued = true;
    return D3D_OK;
}

HRESULT CD3d9GlQuery::GetData(void* data, uint32_t bytes, uint32_t flags) {
    // Null data is allowed and just asks whether the result is ready, whatever the size.
    if (data && bytes < GetDataSize())
        return D3DERR_INVALIDCALL;
    if (!m_issued)
        return S_FALSE;
    m_device->Use();
    const SD3d9GlApi& gl = m_device->Gl();
    uint32_t value = 0;
    if (m_type == D3DQUERYTYPE_OCCLUSION) {
        GLuint available = 0;
        if (flags & D3DGETDATA_FLUSH)
            gl.Flush();
        // Availability is asked first because reading GL_QUERY_RESULT would block until the GPU is
        // done.
        gl.GetQueryObjectuiv(m_query, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available)
            return S_FALSE;
        gl.GetQueryObjectuiv(m_query, GL_QUERY_RESULT, &value);
    } else {
        // The timeout of 0 makes this a poll. Without the flush bit the fence may still sit in the
        // command queue, so a caller that loops should pass D3DGETDATA_FLUSH.
        GLenum state = gl.ClientWaitSync(
            m_fence, (flags & D3DGETDATA_FLUSH) ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, 0);
        if (state == GL_TIMEOUT_EXPIRED)
            return S_FALSE;
        if (state == GL_WAIT_FAILED)
            return D3DERR_DRIVERINTERNALERROR;
        // An event has no number to report; 1 is TRUE, for reached.
        value = 1;
    }
    if (data)
        memcpy(data, &value, sizeof(value));
    return S_OK;
}
