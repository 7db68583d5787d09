#pragma once
// A start point of a map as the portal loader keeps it: where it is, and
// the models that stand there, their names interned in the loader's string
// table. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/PortalLoader/PoData.h"
#include "Services/StringTable/StringTable.h"

#include <cstdint>

namespace PortalLoader {

struct StartModel {
    const char16_t* filename = nullptr;  // interned
    uint32_t preload = 0;                // PORTAL_MODEL_FLAG_PRELOAD of the stored flags
    uint32_t requested = 0;              // a portal holds a request of it
    uint32_t type = PORTAL_MODEL_TYPE_MODEL;
};

class CStart {
public:
    // Holds a reference of strings for its names.
    explicit CStart(IStringTable* strings);
    ~CStart();
    CStart(const CStart&) = delete;
    CStart& operator=(const CStart&) = delete;

    // Takes the stored start's place and models (replacing any before).
    void Fill(const ContentMapStartV0& stored);

    // Whether position lies, in x and y, inside the circle widened by margin.
    bool Contains(const Vec3& position, float margin) const;

    uint32_t GetToken() const { return m_token; }
    const Vec3& GetPosition() const { return m_position; }
    float GetRadius() const { return m_radius; }
    unsigned ModelCount() const { return m_models.Count(); }
    StartModel& Model(unsigned index) { return m_models[index]; }
    const StartModel& Model(unsigned index) const { return m_models[index]; }

private:
    void ReleaseModels();

    IStringTable* m_strings;
    Vec3 m_position{0, 0, 0};
    float m_radius = 0.0f;
    uint32_t m_token = 0;
    TFArray<StartModel> m_models;
};

}  // namespace PortalLoader
