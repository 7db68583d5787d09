/*
 * Hands out ids per kind, finds objects by them and tells the driver layer when data held under an
 * id must go. An object enters its kind's table in TakeDdiId and leaves it in ReleaseDdiId, which
 * the destructor runs if the object still has an id. Driver data marks live apart from the tables,
 * and GrIdRelease turns a set mark into one queued command. A further bit set collects the ids
 * drawn until GrIdClearDrawn. All of it shares one static state without locking.
 */
#include "Engine/Gr/GrId.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dev/GrDev.h"

namespace {

enum : unsigned { GR_ID_BITS_GROW_WORDS = 64 };

// A growable set of ids over 32-bit words.
class CGrIdBits {
public:
    CGrIdBits() { m_words.SetGrowSize(GR_ID_BITS_GROW_WORDS); }

    // Answers whether the bit was clear before.
    bool Set(uint32_t id) {
        // Id 700 lands in word 21, bit 28, since 700 = 21 * 32 + 28.
        uint32_t& word = Word(id);
        const uint32_t mask = Mask(id);
        const bool wasClear = !(word & mask);
        word |= mask;
        return wasClear;
    }
    void Clear(uint32_t id) { Word(id) &= ~Mask(id); }
    bool Test(uint32_t id) const {
        // Reads without growing the array: an id past the last word has never been set, so it
        // counts as clear.
        const uint32_t index = id / 32;
        return index < m_words.Count() && (m_words[index] & Mask(id));
    }
    // Clears the bits but keeps the words, so the next round of Set calls need not grow the array
    // again.
    void Zero() { MemZero(m_words.Ptr(), size_t(m_words.Count()) * sizeof(uint32_t)); }
    void Free() { m_words.Free(); }

private:
    static uint32_t Mask(uint32_t id) { return 1u << (id % 32); }
    // Grows the array on demand, so even Clear on a high id adds words. The reference holds only
    // until the next growth.
    uint32_t& Word(uint32_t id) {
        const uint32_t index = id / 32;
        const uint32_t count = m_words.Count();
        if (index >= count) {
            m_words.SetCount(index + 1);
            // Only the added words are zeroed; the older ones keep their bits. Without this a new
            // word could show ids nobody set.
            MemZero(m_words.Ptr() + count, size_t(index + 1 - count) * sizeof(uint32_t));
        }
        return m_words[index];
    }

    TFArray<uint32_t> m_words;
};

struct GrIdState {
    CGrIdTable tables[DDI_IDS];
    CGrIdBits driverData[DDI_IDS];
    bool driverDataUsed[DDI_IDS] = {};
    CGrIdBits drawn;
    uint32_t drawnCount = 0;
};

GrIdState s_grIds;

bool GrIdValidKind(uint32_t type) {
    ASSERT(type < DDI_IDS);
    return type < DDI_IDS;
}

}  // namespace

// ---- CGrIdTable ----

int32_t CGrIdTable::Add(CIGrIdObject* object) {
    // Slot 0 stays empty: commands name "no object" (or the back buffer) by
    // id 0.
    if (!m_refArray.Count())
        m_refArray.Add(nullptr);
    if (m_free.Count()) {
        const int32_t id = m_free.Pop();
        m_refArray[static_cast<unsigned>(id)] = object;
        return id;
    }
    return static_cast<int32_t>(m_refArray.Add(object));
}

void CGrIdTable::Remove(int32_t id) {
    const unsigned index = static_cast<unsigned>(id);
    ASSERT(index < m_refArray.Count());
    if (!(index < m_refArray.Count()))
        return;
    // Stops a second removal, which would put the id on the free stack twice and later give it to
    // two objects. The empty slot 0 is turned away here too.
    ASSERT(m_refArray[index]);
    if (!m_refArray[index])
        return;
    m_refArray[index] = nullptr;
    m_free.Add(id);
}

CIGrIdObject* CGrIdTable::Get(int32_t id) const {
    // A negative id becomes a huge unsigned index and fails the bound check, so DDI_INVALID_ID
    // yields null.
    const unsigned index = static_cast<unsigned>(id);
    return index < m_refArray.Count() ? m_refArray[index] : nullptr;
}

// ---- CIGrIdObject ----

CIGrIdObject::CIGrIdObject() : m_ddiId(DDI_INVALID_ID), m_type(DDI_IDS) {}

CIGrIdObject::CIGrIdObject(uint32_t type) : CIGrIdObject() {
    TakeDdiId(type);
}

void CIGrIdObject::TakeDdiId(uint32_t type) {
    ASSERT(m_ddiId == DDI_INVALID_ID);
    ASSERT(m_type == DDI_IDS);
    if (m_ddiId != DDI_INVALID_ID || !GrIdValidKind(type))
        return;
    m_type = type;
    m_ddiId = s_grIds.tables[type].Add(this);
}

CIGrIdObject::~CIGrIdObject() {
    // An object has both an id and a kind or neither; TakeDdiId and ReleaseDdiId change the two
    // together.
    ASSERT((m_ddiId != DDI_INVALID_ID) == (m_type < DDI_IDS));
    if (m_type < DDI_IDS)
        ReleaseDdiId();
}

void CIGrIdObject::ReleaseDdiId() {
    ASSERT(m_ddiId != DDI_INVALID_ID);
    ASSERT(m_type < DDI_IDS);
    if (m_ddiId == DDI_INVALID_ID || m_type >= DDI_IDS)
        return;
    // The release must come while kind and id are still known, and before Remove frees the id for
    // reuse, so that a new owner does not inherit the old mark.
    GrIdRelease(m_type, m_ddiId);
    s_grIds.tables[m_type].Remove(m_ddiId);
    m_ddiId = DDI_INVALID_ID;
    m_type = DDI_IDS;
}

// ---- Lookup and typed access ----

CIGrIdObject* GrIdLookup(uint32_t type, int32_t id) {
    return GrIdValidKind(type) ? s_grIds.tables[type].Get(id) : nullptr;
}

void GrIdCheckType(const CIGrIdObject* ptr, uint32_t type) {
    ASSERT(ptr);
    if (!ptr || ptr->IdType() == type)
        return;
    LogMsg(LOG_SEVERITY_ERROR, "Unexpected type on id object.  Expected %u, got %u.\n", type,
           ptr->IdType());
    ASSERTMSG(false, "ptr->m_type == type");
}

CIGrIdObject* GrIdDeref(uint32_t type, int32_t id) {
    CIGrIdObject* object = GrIdLookup(type, id);
    if (!object) {
        LogMsg(LOG_SEVERITY_ERROR, "Dereferenced id object of type %u is null.\n", type);
        ASSERTMSG(false, "ptr");
        return nullptr;
    }
    GrIdCheckType(object, type);
    return object->IdType() == type ? object : nullptr;
}

// ---- Driver data ----

void GrIdMarkDriverData(uint32_t type, int32_t id) {
    if (!GrIdValidKind(type) || id < 0)
        return;
    s_grIds.driverData[type].Set(static_cast<uint32_t>(id));
    s_grIds.driverDataUsed[type] = true;
}

void GrIdClearDriverData(uint32_t type, int32_t id) {
    if (!GrIdValidKind(type) || id < 0)
        return;
    s_grIds.driverData[type].Clear(static_cast<uint32_t>(id));
}

bool GrIdHasDriverData(uint32_t type, int32_t id) {
    // The flag answers quickly for a kind that was never marked; it stays set when single marks
    // are cleared, so the bit decides.
    return GrIdValidKind(type) && id >= 0 && s_grIds.driverDataUsed[type] &&
           s_grIds.driverData[type].Test(static_cast<uint32_t>(id));
}

void GrIdRelease(uint32_t type, int32_t id) {
    if (!GrIdHasDriverData(type, id))
        return;
    // Clearing the mark before queueing makes a repeated release of the same id do nothing.
    s_grIds.driverData[type].Clear(static_cast<uint32_t>(id));
    GrCmdReleaseId* cmd = GrDevQueueCommand<GrCmdReleaseId>(GR_QUEUE_RELEASE, GR_CMD_RELEASE_ID);
    cmd->kind = type;
    cmd->id = id;
}

// ---- Drawn ids ----

uint32_t GrIdMarkDrawn(uint32_t count, const int32_t* ids, uint32_t mask, float depth) {
    if (depth < 0.0f) {
        LogMsg(LOG_SEVERITY_ERROR, "Invalid model depth %f", static_cast<double>(depth));
        ASSERT(depth >= 0);
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Testing count first also keeps i below 32 in the shift, which would be undefined beyond
        // that.
        const bool selected = count > 31 || (mask & (1u << i));
        // Set answers true only for a newly set bit, so an id listed twice is counted once.
        if (selected && ids[i] != DDI_INVALID_ID && ids[i] >= 0 &&
            s_grIds.drawn.Set(static_cast<uint32_t>(ids[i])))
            ++s_grIds.drawnCount;
    }
    return count;
}

bool GrIdIsDrawn(int32_t id) {
    return id >= 0 && s_grIds.drawn.Test(static_cast<uint32_t>(id));
}

uint32_t GrIdDrawnCount() {
    return s_grIds.drawnCount;
}

void GrIdClearDrawn() {
    s_grIds.drawn.Zero();
    s_grIds.drawnCount = 0;
}

void GrIdFreeAll() {
    // The id tables are left alone: objects that outlive the device keep their ids and can still
    // be looked up.
    for (uint32_t type = 0; type < DDI_IDS; ++type) {
        s_grIds.driverData[type].Free();
        s_grIds.driverDataUsed[type] = false;
    }
    s_grIds.drawn.Free();
    s_grIds.drawnCount = 0;
}
