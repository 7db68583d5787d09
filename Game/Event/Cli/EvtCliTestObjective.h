#pragma once
// An objective of the thread's objective context for the event context's
// tests and fuzz program: an event status listing the given event ids, or
// an objective of another kind. It counts its resets, keeps its scale and
// reports an update or a state change on request.

#include "Game/Content/ContentInterfaces.h"
#include "Game/Objective/Cli/ObCliContextInt.h"
#include "Game/Objective/Cli/ObCliObjective.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace EventClient {

class CEvtTestObjective final : public ObjectiveClient::CObjective, public ObjectiveClient::IObjectiveEventStatus {
public:
    using ObjectiveClient::CObjective::AsEventStatus;

    // Made in and owned by the thread's objective context.
    static CEvtTestObjective* Add(uint32_t uniqueId, ObjectiveClient::ObjectiveType type,
                                  std::vector<uint32_t> eventIds = {}) {
        auto* objective = new CEvtTestObjective(uniqueId, type, std::move(eventIds));
        ObjectiveClient::ObCliContextOwn()->AddObjective(objective);
        return objective;
    }

    ObjectiveClient::ObjectiveType GetType() const override { return m_type; }
    void Reset() override { ++resets; }
    void SetScale(uint32_t scale) override {
        CObjective::SetScale(scale);
        this->scale = scale;
    }
    const IObjectiveEventStatus* AsEventStatus() const override {
        return m_type == Content::OBJECTIVE_TYPE_EVENT_STATUS ? this : nullptr;
    }
    void Update() { NotifyUpdated(); }

    // IObjectiveEventStatus: the entries in the order given.
    const char16_t* GetName() const override { return nullptr; }
    uint32_t GetEntryCount() const override { return uint32_t(m_eventIds.size()); }
    uint32_t GetCountInState2() const override { return 0; }
    uint32_t GetCountInState1() const override { return 0; }
    uint32_t GetEntryState(uint32_t index) const override { return 0; }
    uint32_t GetEntryEventId(uint32_t index) const override {
        return index < m_eventIds.size() ? m_eventIds[index] : 0;
    }
    uint32_t GetFlag0() const override { return 0; }
    uint32_t GetFlag1() const override { return 0; }

    uint32_t resets = 0;
    uint32_t scale = 0;

private:
    CEvtTestObjective(uint32_t uniqueId, ObjectiveClient::ObjectiveType type, std::vector<uint32_t> eventIds)
        : CObjective(uniqueId), m_type(type), m_eventIds(std::move(eventIds)) {}
    ~CEvtTestObjective() override = default;

    ObjectiveClient::ObjectiveType m_type;
    std::vector<uint32_t> m_eventIds;
};

}  // namespace EventClient
