/*
 * Stores map cinematics as a tree of ownership: the list deletes its cinematics, a cinematic its
 * groups and a group its objects, while sector definitions are only pointed to. Reads by index
 * assert on a bad index and then answer null. The list stays sorted because lookup and insertion
 * use the same binary search.
 */
#include "Game/MapLayout/Cli/MlCliCinematic.h"

#include "Core/Common/Assert.h"

namespace MapLayoutClient {

namespace {

constexpr unsigned ML_CINEMATIC_GROWTH = 64;

template <class T>
T* MlCinematicAt(const TFArray<T*>& items, unsigned index) {
    // The assertion only reports; the second test keeps a bad index away from the array. With 2
    // items, index 2 gives null.
    ASSERTMSG(index < items.Count(), "index < m_count");
    return index < items.Count() ? items[index] : nullptr;
}

}  // namespace

CMapCinematicObject::CMapCinematicObject(uint32_t id, uint32_t kind, const char16_t* name, const Vec2& position)
    : m_name(name), m_id(id), m_kind(kind), m_position(position) {}

CMapCinematicGroup::CMapCinematicGroup(const char16_t* name, uint32_t value) : m_name(name), m_value(value) {
    m_objects.SetGrowSize(ML_CINEMATIC_GROWTH);
}

CMapCinematicGroup::~CMapCinematicGroup() {
    for (CMapCinematicObject* object : m_objects)
        delete object;
}

const IMapCinematicObject* CMapCinematicGroup::GetMapObject(unsigned index) const {
    return MlCinematicAt(m_objects, index);
}

void CMapCinematicGroup::AddMapObject(CMapCinematicObject* object) {
    m_objects.Add(object);
}

CMapCinematic::CMapCinematic() {
    m_groups.SetGrowSize(ML_CINEMATIC_GROWTH);
    m_sectors.SetGrowSize(ML_CINEMATIC_GROWTH);
}

CMapCinematic::~CMapCinematic() {
    for (CMapCinematicGroup* group : m_groups)
        delete group;
}

const IMapCinematicGroup* CMapCinematic::GetCinematicGroup(unsigned index) const {
    return MlCinematicAt(m_groups, index);
}

const Content::ISectorDef* CMapCinematic::GetSector(unsigned index) const {
    ASSERTMSG(index < m_sectors.Count(), "index < m_count");
    return index < m_sectors.Count() ? m_sectors[index] : nullptr;
}

void CMapCinematic::AddGroup(CMapCinematicGroup* group) {
    m_groups.Add(group);
}

void CMapCinematic::AddSector(const Content::ISectorDef* sectorDef) {
    m_sectors.Add(sectorDef);
}

CMapCinematicList::CMapCinematicList() {
    m_entries.SetGrowSize(ML_CINEMATIC_GROWTH);
}

// Over the ids 3, 5, 7 a search for 4 or 5 gives 1, and one for 8 gives 3, the count, so the
// result must be checked before an entry is read.
unsigned CMapCinematicList::LowerBound(uint32_t cinematicId) const {
    unsigned low = 0, high = m_entries.Count();
    while (low < high) {
        const unsigned middle = low + (high - low) / 2;
        if (m_entries[middle].cinematicId < cinematicId)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

CMapCinematic* CMapCinematicList::Find(uint32_t cinematicId) const {
    const unsigned index = LowerBound(cinematicId);
    if (index < m_entries.Count() && m_entries[index].cinematicId == cinematicId)
        return m_entries[index].cinematic;
    return nullptr;
}

bool CMapCinematicList::Insert(uint32_t cinematicId, CMapCinematic* cinematic) {
    // Ids stay unique because of this test. After a false answer the caller's pointer is dangling.
    if (Find(cinematicId)) {
        delete cinematic;
        return false;
    }
    m_entries.Insert(LowerBound(cinematicId), Entry{cinematicId, cinematic});
    return true;
}

// Pointers obtained from Find dangle after this; the list itself can be filled again.
void CMapCinematicList::Clear() {
    for (const Entry& entry : m_entries)
        delete entry.cinematic;
    m_entries.SetCount(0);
}

}  // namespace MapLayoutClient
