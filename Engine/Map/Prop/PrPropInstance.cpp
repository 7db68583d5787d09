/*
 * Keeps a group of props that one model draws as instances. LoadInstanceGroup fills two parallel
 * arrays, member transforms and member identifiers, and puts the group's own placement and
 * identifier in the last entry; Load then makes the model and gives it the transforms. Unpack
 * takes a member out as a prop of its own and sends the shortened list to the model. An index must
 * mean the same member in both arrays, so they are changed together.
 */
#include "Engine/Map/Prop/PrProp.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cstring>

namespace MapPropNs {

namespace {

Transform PrMemberTransform(const PackMapPropTransform& stored) {
    Transform transform;
    MathTransformFromPosRotScale(&transform, {stored.position.x, stored.position.y, stored.position.z},
                                 stored.scale, {stored.rotation.x, stored.rotation.y, stored.rotation.z});
    return transform;
}

}  // namespace

// Unload is due before destruction; a model still held here trips the assertion and is then
// unloaded.
CPropInstance::~CPropInstance() {
    ASSERTMSG(!m_model, "!m_model");
    if (m_model)
        Unload(true);
}

void CPropInstance::LoadInstanceGroup(const PackMapPropObjInstance& record) {
    const uint32_t transformCount = record.transforms.Count();
    const uint32_t guidCount = record.origGuidArray.Count();
    if (transformCount != guidCount)
        LogMsg(LOG_SEVERITY_ERROR,
               "Prop: the instance group %llu has %u transforms and %u member identifiers; the extra ones are left out",
               (unsigned long long)m_guid, transformCount, guidCount);
    const uint32_t n = std::min(transformCount, guidCount);
    // One entry more than the usable pairs, for the group itself: 5 transforms and 3 identifiers
    // give n = 3, so 4 entries with the group's own at index 3.
    m_transforms.SetCount(n + 1);
    m_origGuids.SetCount(n + 1);
    // The centre is the mean of the members' positions and the group's own. A group without
    // members divides by 1 and has its own position as centre.
    Vec3 sum = m_position;
    // Identifiers are 8-byte elements aligned to 4 only: read as bytes.
    const auto* guids = reinterpret_cast<const uint8_t*>(record.origGuidArray.Data());
    for (uint32_t i = 0; i < n; ++i) {
        PackMapPropTransform stored;
        std::memcpy(&stored, record.transforms.Data() + i, sizeof(stored));
        uint64_t guid;
        std::memcpy(&guid, guids + size_t(i) * sizeof(guid), sizeof(guid));
        m_transforms[i] = PrMemberTransform(stored);
        m_origGuids[i] = guid;
        sum = {sum.x + stored.position.x, sum.y + stored.position.y, sum.z + stored.position.z};
    }
    MathTransformFromPosRotScale(&m_transforms[n], m_position, m_scale, m_rotation);
    m_origGuids[n] = m_guid;
    const float count = float(n + 1);
    m_centre = {sum.x / count, sum.y / count, sum.z / count};
}

// An index past the end, 0xFFFFFFFF included, gives the group's own identifier.
uint64_t CPropInstance::GetGuid(uint32_t index) {
    return index < m_origGuids.Count() ? m_origGuids[index] : m_guid;
}

// The caller gets a reference to release. A model made here is not kept in m_model, so the render
// state is applied to it directly; UpdateRenderState would not reach it.
IModel* CPropInstance::GetModel(bool create) {
    if (m_model) {
        m_model->AddRef();
        return m_model;
    }
    if (!create)
        return nullptr;
    IModel* model = CreateModel(nullptr, 0);
    if (model)
        ApplyRenderState(model);
    return model;
}

void CPropInstance::Load(CIGrScene* scene, const Vec3& viewPosition, uint32_t renderFlags, uint32_t loadFlag) {
    ASSERTMSG(!m_model, "!m_model");
    if (m_model)
        return;
    // Stored before the render state is applied, because ApplyRenderState picks the tint from
    // m_renderFlags.
    StoreRenderFlags(renderFlags);
    m_model = CreateModel(scene, loadFlag);
    if (m_model)
        Listen(m_model);
    UpdateRenderState();
    UpdateDistance(viewPosition);
    m_state |= PROP_STATE_LOADED;
}

void CPropInstance::OnModelCreated(IModel* model) {
    ASSERTMSG(m_transforms.Count(), "index < m_count");
    if (m_transforms.Count())
        model->SetTransform(m_transforms[0]);
}

// Every member takes the group's rotation and scale on the surface.
void CPropInstance::FloatOnWater(IWater* water) {
    for (Transform& member : m_transforms)
        member = FloatTransform(water, member.m[0][3], member.m[1][3]);
    m_model->SetInstanceTransforms(m_transforms.Count(), m_transforms.Ptr(), nullptr);
}

uint32_t CPropInstance::TraceModel(const Vec3& start, const Vec3& end, float* distance, uint32_t* memberIndex) {
    return m_model ? PropTraceNearer(m_model, start, end, distance, memberIndex) : 0;
}

void CPropInstance::UpdateRenderState() {
    if (m_model)
        ApplyRenderState(m_model);
}

void CPropInstance::ApplyRenderState(IModel* model) const {
    model->SetColor(m_color, false);
    model->SetInstanceTransforms(m_transforms.Count(), m_transforms.Ptr(), nullptr);
    if (m_renderFlags & PROP_RENDER_BUCKET_TINT) {
        // The last one, two and a half digits of the bucket make the colour: bucket 123 gives
        // 3/10, 23/100 and 123/250, that is 0.3, 0.23 and 0.492.
        const float tint[4] = {float(m_bucket % 10) / 10.0f, float(m_bucket % 100) / 100.0f,
                               float(m_bucket % 250) / 250.0f, 1.0f};
        model->SetTint(PROP_CONSTANT_TINT, tint, false);
    } else {
        const float none[4] = {};
        model->SetTint(PROP_CONSTANT_TINT_OFF, none, false);
    }
}

bool CPropInstance::HasMember(uint64_t guid) const {
    return std::find(m_origGuids.begin(), m_origGuids.end(), guid) != m_origGuids.end();
}

CPropModel* CPropInstance::Unpack(uint64_t memberGuid, IPropContext* context) {
    const uint64_t* found = std::find(m_origGuids.begin(), m_origGuids.end(), memberGuid);
    // The index is taken from one array and used in both. An unknown identifier, or an empty
    // group, gives the count and so null.
    const uint32_t index = uint32_t(found - m_origGuids.begin());
    ASSERTMSG(index != m_origGuids.Count(), "origIndex != m_origGuids.Count()");
    if (index == m_origGuids.Count())
        return nullptr;
    auto* prop = new CPropModel;
    prop->SetContext(context, memberGuid);
    // The transform is read before its entry is deleted. The new prop goes to the caller; the
    // group keeps no pointer to it.
    prop->InitFromMember(*this, memberGuid, m_transforms[index]);
    prop->AddFlags(m_flags);
    m_transforms.DeleteUnordered(index);
    m_origGuids.DeleteUnordered(index);
    UpdateRenderState();
    return prop;
}

}  // namespace MapPropNs
