// The event records' accessors that do more than read a field: location
// centres and the points relative to them, the fourth value of a location's
// point, the tripwire target's name, the progress record by data type, a
// trigger named by a definition or a variable, and the objectives' names.

#include "Core/Basics/GuidText.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Guid.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentEvent.h"
#include "Game/Content/ContentPool.h"

#include <algorithm>
#include <cstring>

using namespace Content;

namespace {

// The fourth value is left behind because it is no coordinate; the radius accessors and the
// relative points of a multipoint hand it out separately.
ContentFloat3 LocationXyz(const ContentFloat4& point) {
    return {{point.v[0], point.v[1], point.v[2]}};
}

// The mean of the points' first three values; the origin for no points.
ContentFloat3 LocationMean(const TContentArray<ContentFloat4>& points) {
    ContentFloat3 sum{};
    for (uint32_t index = 0; index < points.m_count; ++index) {
        for (unsigned axis = 0; axis < 3; ++axis)
            sum.v[axis] += points.m_data[index].v[axis];
    }
    // Returned before the division: with no points each axis would be 0/0, which is NaN in
    // floating point.
    if (!points.m_count)
        return sum;
    for (float& axis : sum.v)
        axis /= float(points.m_count);
    return sum;
}

// The mean of the polygon's points, at the middle of its height; for no
// points, the origin at that height.
ContentFloat3 LocationPolyCenter(const TContentArray<ContentFloat2>& points, ContentFloat2 zRange) {
    // The height does not depend on the corners, so it is set before the loop and left out of the
    // division: a range of 10 to 30 gives 20 for any polygon.
    ContentFloat3 center{{0.0f, 0.0f, (zRange.v[0] + zRange.v[1]) * 0.5f}};
    for (uint32_t index = 0; index < points.m_count; ++index) {
        center.v[0] += points.m_data[index].v[0];
        center.v[1] += points.m_data[index].v[1];
    }
    if (points.m_count) {
        center.v[0] /= float(points.m_count);
        center.v[1] /= float(points.m_count);
    }
    return center;
}

// A caller's array shorter than the point list is reported and filled as
// far as it reaches.
uint32_t LocationRelativeCount(uint32_t count, const void* points, uint32_t capacity) {
    // Null passes unreported only with a count of 0. The result is clamped as well as asserted,
    // since execution can go on after a failed assertion: 4 points with room for 2 give 2, and a
    // null array gives 0, so the callers' loops write nothing.
    ASSERTMSG(points || !count, "points");
    ASSERTMSG(capacity >= count, "capacity >= m_count");
    return points ? std::min(count, capacity) : 0;
}

// The cast is unchecked: T must be the class of the definition that the field refers to, and the
// reference must not be a trigger's variable, whose m_ptr points to text.
template <class T>
const T* ContentDefAt(const ContentRef& ref) {
    return static_cast<const T*>(ref.m_ptr);
}

// A family's or family group's name text; none for a reference that did not
// resolve.
template <class T>
uint32_t ContentDefTextOf(const T* def) {
    return def ? def->GetTextName() : 0;
}

}  // namespace

// --- Composite names -------------------------------------------------------

CStrPtr ContentCompositeShortName(CStrPtr name, unsigned enclosing) {
    const char16_t* text = name.m_str;
    // Each pass moves past one colon: "Ns.Quest:Goal:Step" with 2 becomes "Goal:Step", then
    // "Step". Reaching the end of the text sets it to null, which stops the loop. A colon at the
    // very end leaves an empty text, not null.
    for (unsigned colons = 0; text && colons < enclosing; ++colons) {
        while (*text && *text != u':')
            ++text;
        text = *text ? text + 1 : nullptr;
    }
    return text ? CStrPtr::Make(text) : CStrPtr{};
}

bool ContentGuidMatches(const Guid* guid, const Guid& other) {
    return guid && !std::memcmp(guid, &other, sizeof(Guid));
}

const IContentDef* ContentCompositeOwner(const CPool* common, const CPool* map, CStrPtr name, Guid* guid) {
    *guid = {};
    // The common pool goes first, so it wins when both pools map the name. The first pool whose
    // text parses as a GUID settles the answer, even if its owner table has no entry for it.
    for (const CPool* pool : {common, map}) {
        const CStrPtr text = pool && name.m_str ? pool->FindComposite(name) : CStrPtr{};
        if (text.m_str && GuidFromStr(text.m_str, guid))
            return pool->FindOwnerByGuid(*guid);
    }
    *guid = {};
    return nullptr;
}

const IEventObjective* ContentEventObjectiveFind(const CPool* common, const CPool* map, CStrPtr name) {
    Guid guid{};
    const IContentDef* owner = ContentCompositeOwner(common, map, name, &guid);
    // Quest steps have composite names in the same tables, so the owner may be a quest; the cast
    // below is valid only after this check.
    if (!owner || owner->GetContentType() != g_specEventDef.type)
        return nullptr;
    const auto* event = static_cast<const IEventDef*>(owner);
    // The name leads to the event only; the objective is then picked by comparing GUIDs.
    for (uint32_t index = 0; index < event->GetEventObjectiveCount(); ++index) {
        const IEventObjective* objective = event->GetEventObjective(index);
        if (objective && ContentGuidMatches(objective->GetGuid(), guid))
            return objective;
    }
    return nullptr;
}

namespace Content {

CStrPtr CEventObjective::GetShortName() const {
    return ContentCompositeShortName(m_Name, 1);
}

// --- Locations -------------------------------------------------------------

ContentFloat3 CLocationDef::GetCenter() const {
    // The type is checked before the shape because it decides the cast. Past this test it is below
    // LOCATION_TYPES, which leaves the sphere alone for the switch's default.
    if (m_Type >= LOCATION_TYPES) {
        ASSERT_ALWAYS("No valid case for switch variable 'm_locationType'");
        return {};
    }
    ASSERTMSG(m_Shape, "m_ptr");
    if (!m_Shape)
        return {};
    switch (m_Type) {
    case LOCATION_TYPE_CYLINDER:
        return LocationXyz(static_cast<const CLocationCylinder*>(m_Shape)->m_Center);
    case LOCATION_TYPE_MULTIPOINT:
        return LocationMean(static_cast<const CLocationMultiPoint*>(m_Shape)->m_Points);
    case LOCATION_TYPE_POINT:
        return LocationXyz(static_cast<const CLocationPoint*>(m_Shape)->m_Point);
    case LOCATION_TYPE_POLY: {
        const auto* poly = static_cast<const CLocationPoly*>(m_Shape);
        return LocationPolyCenter(poly->m_Points, poly->m_ZRange);
    }
    default:  // LOCATION_TYPE_SPHERE
        return LocationXyz(static_cast<const CLocationSphere*>(m_Shape)->m_Center);
    }
}

float CLocationCylinder::GetCenterRadius() const {
    return m_Center.v[3];
}

float CLocationSphere::GetCenterRadius() const {
    return m_Center.v[3];
}

float CLocationPoint::GetPointRadius() const {
    return m_Point.v[3];
}

ContentFloat3 CLocationMultiPoint::GetPoint(uint32_t index) const {
    ASSERTMSG(index < m_Points.m_count, "index < m_count");
    if (index >= m_Points.m_count)
        return {};
    return LocationXyz(m_Points.m_data[index]);
}

ContentFloat3 CLocationMultiPoint::GetRelativePoints(ContentFloat4* points, uint32_t capacity) const {
    // The mean covers all points, not just those that fit the caller's array, so the returned
    // centre does not depend on the capacity.
    const ContentFloat3 center = LocationMean(m_Points);
    const uint32_t count = LocationRelativeCount(m_Points.m_count, points, capacity);
    for (uint32_t index = 0; index < count; ++index) {
        const ContentFloat4& point = m_Points.m_data[index];
        // Only the coordinates are shifted: (2, 2, 0, 8) around the centre (1, 1, 0) becomes (1,
        // 1, 0, 8).
        points[index] = {{point.v[0] - center.v[0], point.v[1] - center.v[1], point.v[2] - center.v[2], point.v[3]}};
    }
    return center;
}

ContentFloat3 CLocationPoly::GetRelativePoints(ContentFloat2* points, uint32_t capacity, float* height) const {
    const ContentFloat3 center = LocationPolyCenter(m_Points, m_ZRange);
    // Optional for the caller. This is the extent of the range, while the centre's third value is
    // its middle: -4 to -2 gives a height of 2 and a middle of -3.
    if (height)
        *height = m_ZRange.v[1] - m_ZRange.v[0];
    const uint32_t count = LocationRelativeCount(m_Points.m_count, points, capacity);
    for (uint32_t index = 0; index < count; ++index) {
        const ContentFloat2& point = m_Points.m_data[index];
        points[index] = {{point.v[0] - center.v[0], point.v[1] - center.v[1]}};
    }
    return center;
}

// --- Objectives ------------------------------------------------------------

uint32_t CObjectiveTripwire::GetTargetTextName() const {
    // Spawn and species lists carry their text themselves, while a family or family group refers
    // to a definition that does, hence the extra step. A target that is missing or unresolved
    // gives 0 without an assertion; only an unknown type is reported.
    switch (m_Type) {
    case OBJECTIVE_TRIPWIRE_TYPE_SPAWN: {
        const CSpawnList* list = GetSpawnList();
        return list ? list->m_TextName : 0;
    }
    case OBJECTIVE_TRIPWIRE_TYPE_SPECIES: {
        const CSpeciesList* list = GetSpeciesList();
        return list ? list->m_TextName : 0;
    }
    case OBJECTIVE_TRIPWIRE_TYPE_FAMILY: {
        const CFamily* family = GetFamily();
        return family ? ContentDefTextOf(ContentDefAt<CFamilyDef>(family->m_Name)) : 0;
    }
    case OBJECTIVE_TRIPWIRE_TYPE_FAMILY_GROUP: {
        const CFamilyGroup* group = GetFamilyGroup();
        return group ? ContentDefTextOf(ContentDefAt<CFamilyGroupDef>(group->m_Name)) : 0;
    }
    default:
        ASSERT_ALWAYS("No valid case for switch variable 'm_type'");
        return 0;
    }
}

ContentName CTaskSubRegion::GetRenownNpc() const {
    return {};
}

// --- Progress --------------------------------------------------------------

const IProgressBit* CProgressDef::GetProgressBit() const {
    // m_Data is untyped and m_DataType alone tells what it points to, so the cast must stay behind
    // the comparison.
    return m_DataType == PROGRESS_DATA_TYPE_BIT ? static_cast<const CProgressBit*>(m_Data) : nullptr;
}

const IProgressBitMask* CProgressDef::GetProgressBitMask() const {
    return m_DataType == PROGRESS_DATA_TYPE_BIT_MASK ? static_cast<const CProgressBitMask*>(m_Data) : nullptr;
}

// A maximum is stored in the same record as a counter, so both answer here; code that must tell
// them apart has to ask for the data type.
const IProgressCounter* CProgressDef::GetProgressCounter() const {
    const bool counter = m_DataType == PROGRESS_DATA_TYPE_COUNTER || m_DataType == PROGRESS_DATA_TYPE_MAXIMUM;
    return counter ? static_cast<const CProgressCounter*>(m_Data) : nullptr;
}

// --- Triggers --------------------------------------------------------------

// A variable reference holds the variable's interned name and its hash
// (never 0); a definition reference holds the target and 0.
uint32_t CTrigger::IsVariable() const {
    return m_Name.m_varHash ? 1u : 0u;
}

CStrPtr CTrigger::GetName() const {
    // The text and its hash are both at hand, so nothing is hashed again.
    if (IsVariable())
        return {static_cast<const char16_t*>(m_Name.m_ptr), m_Name.m_varHash};
    const ITriggerDef* def = GetTriggerDef();
    return def ? def->GetFullName() : CStrPtr{};
}

// A variable's m_ptr points to characters, which the cast would misread as a definition.
const ITriggerDef* CTrigger::GetTriggerDef() const {
    return IsVariable() ? nullptr : ContentDefAt<CTriggerDef>(m_Name);
}

}  // namespace Content
