#pragma once
// The visual-agent registry: every visual agent (visual characters,
// gadgets, gadget attack targets and items) in one table indexed by agent
// id, advanced once per frame and looked up by agent and by type. The
// agent view context owns one. The table holds the visuals without owning
// them; only the teardown deletes what is left.
//
// Agent ids are 16-bit keys: an id at or beyond AV_REGISTRY_ID_LIMIT, and a
// second visual for an id that already has one, are refused with an Error
// line and leave the table as it was.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

class IAgent;
namespace AgentView {
class IAvBase;
}

enum : uint32_t {
    // The agent ids the table can index.
    AV_REGISTRY_ID_LIMIT = 1u << 16,
    // The type that FindNextOfType matches with every visual.
    AV_REGISTRY_TYPE_ANY = 17,
    // The table's growth step.
    AV_REGISTRY_GROW_SIZE = 64,
};

// Where the registry's advance finds the camera: the world view's camera
// (WorldViewGet) unless a test installs its own source; while the camera
// is not available the visuals are advanced with the zero vector.
class IAvCameraSource {
public:
    virtual ~IAvCameraSource() = default;
    // The camera's position; false when no camera is available.
    virtual bool GetCameraPosition(Vec3* position) = 0;
};
// Null gives the world view's camera back.
void AvSetCameraSource(IAvCameraSource* source);
IAvCameraSource* AvGetCameraSource();

class AvManager {
public:
    AvManager();
    ~AvManager();
    AvManager(const AvManager&) = delete;
    AvManager& operator=(const AvManager&) = delete;

    // Stores the visual at its agent id (the table grows with null
    // entries); false, with an Error line, when the id is taken or out of
    // range, or the visual is null.
    bool Add(AgentView::IAvBase* visual);
    // Clears the entry at the visual's agent id when it holds this visual.
    void Remove(AgentView::IAvBase* visual);
    // The visual of the agent, or null.
    AgentView::IAvBase* Find(const IAgent* agent) const;
    AgentView::IAvBase* FindById(uint32_t agentId) const;
    // The first visual of the type after the given visual (from the start
    // when null); AV_REGISTRY_TYPE_ANY matches every visual; null at the end.
    AgentView::IAvBase* FindNextOfType(uint32_t type, AgentView::IAvBase* after) const;
    // Advances every visual in agent id order with the camera's position.
    void Advance(float dt);
    // Deletes every visual left and frees the table (agent view teardown).
    void DestroyAll();

    // Length of the table: one past the highest id ever stored.
    unsigned Count() const { return m_agentArray.Count(); }

private:
    TFArray<AgentView::IAvBase*> m_agentArray;
};
