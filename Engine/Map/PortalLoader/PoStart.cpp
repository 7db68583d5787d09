/*
 * A start point is filled from its stored record, with one string table reference held per model
 * name, and answers whether a position lies in its widened circle.
 */
#include "Engine/Map/PortalLoader/PoStart.h"

namespace PortalLoader {

namespace {

// The longest model name kept; a longer stored name is cut.
constexpr unsigned kPoStartNameChars = 260;

}  // namespace

CStart::CStart(IStringTable* strings) : m_strings(strings) {
    m_strings->AddRef();
    m_models.SetGrowSize(64);
}

CStart::~CStart() {
    // The names go back while the reference to their table is still held.
    ReleaseModels();
    m_strings->Release();
}

void CStart::ReleaseModels() {
    for (const StartModel& model : m_models)
        m_strings->ReleaseString(model.filename);
    m_models.SetCount(0);
}

void CStart::Fill(const ContentMapStartV0& stored) {
    // Filling again replaces the earlier models instead of adding to them.
    ReleaseModels();
    m_token = stored.token;
    m_position = {stored.position[0], stored.position[1], stored.position[2]};
    m_radius = stored.radius;
    const ContentMapModelV0* models = stored.modelArray.Data();
    for (uint32_t i = 0; i < stored.modelArray.Count(); ++i) {
        char16_t name[kPoStartNameChars];
        NPackFile::PackReadString(models[i].filename, name, kPoStartNameChars);
        StartModel model;
        model.filename = m_strings->Intern(name, __FILE__, __LINE__);
        model.preload = models[i].flags & PORTAL_MODEL_FLAG_PRELOAD;
        model.type = models[i].type;
        m_models.Add(model);
    }
}

bool CStart::Contains(const Vec3& position, float margin) const {
    const float dx = position.x - m_position.x;
    const float dy = position.y - m_position.y;
    const float reach = m_radius + margin;
    // Height is ignored and the edge is outside: radius 50 with margin 100 reaches 150, and a
    // point exactly 150 away fails 22500 < 22500.
    return dx * dx + dy * dy < reach * reach;
}

}  // namespace PortalLoader
