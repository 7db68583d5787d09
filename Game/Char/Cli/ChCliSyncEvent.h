#pragma once
// A character's sync events: damage reports that carry a sync id wait on
// the attacking character until its animation reaches the matching sync
// point, and are then handed on to the target. Client context thread only.

#include "Core/Collections/List.h"
#include "Game/Agent/AgAgent.h"

#include <cstdint>

namespace Content {
class ISkillDef;
}

namespace CharClient {

enum : uint32_t {
    SYNC_EVENT_KIND_DAMAGE = 0,
    // The damage report as the character messages deliver it, and its short
    // form (padded with zeros to the full record).
    SYNC_DAMAGE_RECORD_BYTES = 60,
    SYNC_DAMAGE_SHORT_RECORD_BYTES = 26,
    SYNC_DAMAGE_MODIFIERS = 5,
};

struct SyncDamageModifier {
    const Content::ISkillDef* skillDef;  // null when the content has none
    float value;
};

// A fired damage report as the target character's damage event takes it.
struct SyncDamage {
    float amount;
    uint32_t sourceSkillDataId;
    uint32_t syncId;
    IAgent* sourceAgent;
    uint32_t flags2;
    uint32_t flags1;
    uint32_t flags3;
    const SyncDamageModifier* modifiers;
    uint32_t modifierCount;
};

// Where fired damage goes: the owning character hands it to the target
// agent's character.
class ISyncDamageSink {
public:
    virtual void DeliverSyncDamage(IAgent* targetAgent, const SyncDamage& damage) = 0;

protected:
    ~ISyncDamageSink() = default;
};

class SyncEvent {
public:
    explicit SyncEvent(uint32_t kind) : m_kind(kind) {}
    virtual ~SyncEvent() = default;
    SyncEvent(const SyncEvent&) = delete;
    SyncEvent& operator=(const SyncEvent&) = delete;

    virtual uint32_t GetSyncId() const = 0;
    uint32_t GetKind() const { return m_kind; }

    uint32_t m_kind;
    TLink<SyncEvent> m_link;
};

class SyncEventDamage final : public SyncEvent {
public:
    // record: SYNC_DAMAGE_RECORD_BYTES; target may be null.
    SyncEventDamage(const uint8_t* record, IAgent* targetAgent);

    uint32_t GetSyncId() const override;
    // Hands the damage to the sink when the target agent still lives.
    void Fire(IAgent* sourceAgent, ISyncDamageSink* sink) const;

private:
    uint8_t m_record[SYNC_DAMAGE_RECORD_BYTES];
    TAgentRef m_targetAgent;
};

// The sync events of one character, in the order they were queued.
class CSyncEventList {
public:
    CSyncEventList() = default;
    ~CSyncEventList() { ClearSyncEvents(); }
    CSyncEventList(const CSyncEventList&) = delete;
    CSyncEventList& operator=(const CSyncEventList&) = delete;

    // Queues a damage report of the full or the short size; any other size
    // is reported with an error line and not queued.
    void QueueDamage(const uint8_t* record, uint32_t byteCount, IAgent* targetAgent);
    // Fires and deletes every event of the sync id, in queue order.
    void FireSyncEvents(uint32_t syncId, IAgent* ownerAgent, ISyncDamageSink* sink);
    // Deletes every event without firing it.
    void ClearSyncEvents() { m_events.DeleteAll(); }
    bool IsEmpty() const { return m_events.IsEmpty(); }

private:
    TList<SyncEvent> m_events;
};

}  // namespace CharClient
