// Deferred texture operations: the scratch heap they live on, the chain of
// each destination, the data that wait for a source, the list of data with
// pending operations and the list of data whose operations have jobs in
// flight.

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Services/JobManager/JobManager.h"
#include "Services/TempHeap/RollingTempHeap.h"

#include <algorithm>
#include <cstring>

namespace {

enum : unsigned {
    GR_TEX_OP_ALIGN = 16,
    GR_TEX_OP_NAME_CHARS = 260,
};

// The data with pending operations (each moved to the end when one is
// added) and the data whose operations have jobs in flight.
struct GrTexOpLists {
    TList<CIGrTexture2dData> pending;
    TList<CIGrTexture2dData> inFlight;
};

GrTexOpLists& GrTexOpGetLists() {
    static TImmortal<GrTexOpLists> s_lists;
    return s_lists.Get();
}

// dest waits for input: it joins input's dependents once.
void GrTexOpAddDependent(CIGrTexture2dData* input, CIGrTexture2dData* dest) {
    TFArray<CIGrTexture2dData*>& dependents = input->m_dependents;
    if (std::find(dependents.begin(), dependents.end(), dest) == dependents.end())
        dependents.Add(dest);
}

bool GrTexOpChainReads(const CIGrTexture2dData& data, const CIGrTexture2dData* source) {
    for (const CGrTextureOp* op = data.m_textureOp; op; op = op->m_next) {
        if (op->Reads(source))
            return true;
    }
    return false;
}

// Detaches the data's chain, then cancels and deletes its operations in
// order. With release false the operations leave the destination's
// reference alone (the destination is being destroyed).
void GrTexOpDeleteChain(CIGrTexture2dData& data, bool release) {
    CGrTextureOp* op = data.m_textureOp;
    data.m_textureOp = nullptr;
    while (op) {
        CGrTextureOp* next = op->m_next;
        op->Cancel();
        if (!release)
            op->m_dest = nullptr;
        delete op;
        op = next;
    }
}

}  // namespace

// ---- Scratch heap ----

CRollingTempHeap& GrTextureTempHeap() {
    static TImmortal<CRollingTempHeap> s_heap(MEM_ARENA_DEFAULT, GR_TEXTURE_MEM_CATEGORY);
    return s_heap.Get();
}

void* CGrTexture2dHeapObj::operator new(size_t bytes) noexcept {
    return GrTextureTempHeap().AllocAligned(unsigned(bytes), GR_TEX_OP_ALIGN);
}

void CGrTexture2dHeapObj::operator delete(void* object) {
    if (object)
        GrTextureTempHeap().Free(object);
}

// ---- Operations ----

CGrTextureOp::CGrTextureOp(CIGrTexture2dData* dest) : m_dest(dest) {
    dest->IncRef();
    CGrTextureOp** end = &dest->m_textureOp;
    while (*end)
        end = &(*end)->m_next;
    *end = this;
    GrTexOpGetLists().pending.InsertTail(dest, dest->m_pendingOpLink);
}

CGrTextureOp::~CGrTextureOp() {
    if (m_dest)
        m_dest->DecRef();
}

void CGrTextureOp::HoldInput(CIGrTexture2dData* input) {
    if (!input)
        return;
    input->IncRef();
    GrTexOpAddDependent(input, m_dest);
}

void CGrTextureOp::ReleaseInput(CIGrTexture2dData* input) {
    if (input)
        input->DecRef();
}

void CGrTextureOp::ForgetSource(CIGrTexture2dData* source) {
    if (!source || !m_dest || GrTexOpChainReads(*m_dest, source))
        return;
    TFArray<CIGrTexture2dData*>& dependents = source->m_dependents;
    for (unsigned i = dependents.Count(); i--;) {
        if (dependents[i] == m_dest)
            dependents.Delete(i);
    }
}

void CGrTextureOp::SetInFlight(bool inFlight) {
    if (!m_dest)
        return;
    if (inFlight)
        GrTexOpGetLists().inFlight.InsertTail(m_dest, m_dest->m_inFlightLink);
    else
        m_dest->m_inFlightLink.Unlink();
}

bool CGrTextureOp::StartedJob(bool jobStarted) {
    if (jobStarted)
        SetInFlight(true);
    return !jobStarted;
}

void CGrTextureOp::EndJob(GrTextureOpJob& job, const char* zone) {
    if (!job.Running())
        return;
    job.Finish(zone);
    SetInFlight(false);
}

bool GrTextureOpJob::Start() {
    group = JobManagerGroupCreate();
    if (!group)
        return false;
    job = JobManagerJobCreate();
    return true;
}

void GrTextureOpJob::Finish(const char* zone) {
    ASSERTMSG(job, "m_job");
    GrPerfBegin(zone);
    if (group)
        JobManagerGroupDestroy(group);
    GrPerfEnd();
    if (job)
        JobManagerJobFree(job);
    group = nullptr;
    job = nullptr;
}

// ---- Chains ----

bool ExecuteTextureOps(CIGrTexture2dData* data) {
    while (CGrTextureOp* op = data->m_textureOp) {
        if (!op->Execute())
            return false;
        data->m_textureOp = op->m_next;
        op->m_next = nullptr;
        op->Cancel();
        // The operation may hold the last reference.
        const bool last = data->GetRefCount() <= 1;
        delete op;
        if (last)
            return true;
    }
    data->m_pendingOpLink.Unlink();
    return true;
}

void GrTextureOpDataFilled(CIGrTexture2dData* source) {
    source->IncRef();
    ExecuteTextureOps(source);
    TFArray<CIGrTexture2dData*> dependents(source->m_dependents);
    source->m_dependents.SetCount(0);
    for (CIGrTexture2dData* dest : dependents) {
        dest->IncRef();
        ExecuteTextureOps(dest);
        // An operation further down the chain still reads the source.
        if (GrTexOpChainReads(*dest, source))
            GrTexOpAddDependent(source, dest);
        dest->DecRef();
    }
    source->DecRef();
}

void GrTextureOpExecuteInFlight() {
    TList<CIGrTexture2dData>& inFlight = GrTexOpGetLists().inFlight;
    if (inFlight.IsEmpty())
        return;
    GrPerfBegin("GrTex2dExecInFlightJobTexOps");
    // Running a chain changes the list: walk a held copy.
    TFArray<CIGrTexture2dData*> running;
    for (CIGrTexture2dData* data = inFlight.Head(); data; data = inFlight.Next(data)) {
        data->IncRef();
        running.Add(data);
    }
    for (CIGrTexture2dData* data : running) {
        ExecuteTextureOps(data);
        data->DecRef();
    }
    GrPerfEnd();
}

void GrTextureOpDataDestroyed(CIGrTexture2dData* data) {
    // Operations hold a reference of their destination, so a chain is left
    // only when a reference was dropped that nobody held.
    ASSERTMSG(!data->m_textureOp, "!m_textureOp");
    GrTexOpDeleteChain(*data, false);
    data->m_inFlightLink.Unlink();
    data->m_pendingOpLink.Unlink();
}

void GrTextureDiscardPendingOps() {
    TList<CIGrTexture2dData>& pending = GrTexOpGetLists().pending;
    while (CIGrTexture2dData* data = pending.Head()) {
        data->m_pendingOpLink.Unlink();
        data->IncRef();
        GrTexOpDeleteChain(*data, true);
        data->DecRef();
    }
}

// ---- Shared steps of blits and composites ----

CIGrTexture2dData* GrTextureOpDataOf(const CIGrTexture* texture, const char* nameText, const char* typeText) {
    ASSERTMSG(texture, nameText);
    if (!texture)
        return nullptr;
    const bool is2d = texture->Data()->GetType() == DDI_TEXTURE_2D;
    ASSERTMSG(is2d, typeText);
    return is2d ? static_cast<CIGrTexture2dData*>(texture->Data()) : nullptr;
}

void GrTextureOpFileName(const CIGrTexture2dData& data, char16_t* buffer, unsigned chars) {
    char16_t name[GR_TEX_OP_NAME_CHARS] = {};
    data.GetFileName(name, GR_TEX_OP_NAME_CHARS);
    GrTextureFileDisplayName(name, buffer, chars);
}

bool GrTextureOpClip(ImgDims destDims, ImgDims sourceDims, const CIGrTexture2dData& source, const char* message,
                     ImgDims* origin, ImgRect* rect) {
    origin->x = std::min(origin->x, destDims.x);
    origin->y = std::min(origin->y, destDims.y);
    rect->x1 = std::min(rect->x1, sourceDims.x);
    rect->y1 = std::min(rect->y1, sourceDims.y);
    // Written so that a rectangle starting beyond the source cannot wrap.
    if (rect->x1 - std::min(rect->x0, rect->x1) > destDims.x - origin->x)
        rect->x1 = rect->x0 + destDims.x - origin->x;
    if (rect->y1 - std::min(rect->y0, rect->y1) > destDims.y - origin->y)
        rect->y1 = rect->y0 + destDims.y - origin->y;
    if (rect->x0 < rect->x1 && rect->y0 < rect->y1)
        return true;
    char16_t name[GR_TEX_OP_NAME_CHARS];
    GrTextureOpFileName(source, name, GR_TEX_OP_NAME_CHARS);
    LogMsg(LOG_SEVERITY_ERROR, message, name);
    return false;
}

bool GrTextureOpPrepareDest(CIGrTexture2dData& dest, const ImgRect& rect, unsigned category) {
    if (dest.m_bits)
        return true;
    if (dest.m_format >= GR_FORMATS ||
        !dest.AllocCpuBits(dest.m_format, dest.m_dims, dest.m_levels, category, MEM_ARENA_DEFAULT, false))
        return false;
    if (rect.x1 - rect.x0 == dest.m_dims.x && rect.y1 - rect.y0 == dest.m_dims.y)
        return true;
    for (unsigned level = 0; level < dest.m_levels; ++level)
        memset(dest.m_bits[level], 0, size_t(ImgCalcLevelBytes(dest.m_format, dest.m_dims, level)));
    return true;
}
