/*
 * Holds damage reports as raw bytes until their sync id comes up, then decodes them and hands them
 * to a sink. QueueDamage checks the length, pads the report and appends an event that the list
 * owns. FireSyncEvents walks the list in order of arrival, fires the damage events with the given
 * id and deletes each match. Fields are decoded only on demand, from the copy each event keeps.
 */
#include "Game/Char/Cli/ChCliSyncEvent.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"

#include <cmath>
#include <cstring>

namespace {

using CharClient::SYNC_DAMAGE_MODIFIERS;
using CharClient::SyncDamageModifier;

// Offsets in the damage report.
enum : uint32_t {
    SYNC_DAMAGE_OFFSET_SKILL = 5,
    SYNC_DAMAGE_OFFSET_SYNC_ID = 9,
    SYNC_DAMAGE_OFFSET_AMOUNT = 11,
    SYNC_DAMAGE_OFFSET_FLAGS1 = 15,
    SYNC_DAMAGE_OFFSET_FLAGS2 = 16,
    SYNC_DAMAGE_OFFSET_FLAGS3 = 17,
    SYNC_DAMAGE_OFFSET_MODIFIERS = 18,
    // An entry is a four-byte skill id and a four-byte float, so entry 2 starts at 18 + 2 * 8 =
    // 34.
    SYNC_DAMAGE_MODIFIER_BYTES = 8,
};

// Little-endian fields of the report.
uint32_t ChCliSyncReadU16(const uint8_t* bytes) {
    // Built byte by byte because fields start at odd offsets such as 5 and 9, and so that the
    // host's byte order does not matter: 34 12 reads as 0x1234.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
}

uint32_t ChCliSyncReadU32(const uint8_t* bytes) {
    return ChCliSyncReadU16(bytes) | ChCliSyncReadU16(bytes + 2) << 16;
}

float ChCliSyncReadFloat(const uint8_t* bytes) {
    const uint32_t bits = ChCliSyncReadU32(bytes);
    float value;
    // Copying the bits is the defined way to view an integer as a float; a pointer cast would
    // break the aliasing rules.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The modifiers up to the first id of 0; a value that is not finite is
// reported and passed on as 0.
uint32_t ChCliSyncReadModifiers(const uint8_t* record, SyncDamageModifier (&modifiers)[SYNC_DAMAGE_MODIFIERS]) {
    const Content::CContext* content = CnContextGet();
    uint32_t count = 0;
    for (; count < SYNC_DAMAGE_MODIFIERS; ++count) {
        const uint8_t* entry = record + SYNC_DAMAGE_OFFSET_MODIFIERS + count * SYNC_DAMAGE_MODIFIER_BYTES;
        const uint32_t skillDataId = ChCliSyncReadU32(entry);
        if (!skillDataId)
            break;
        float value = ChCliSyncReadFloat(entry + 4);
        if (!std::isfinite(value)) {
            LogMsg(LOG_SEVERITY_ERROR, "%s", "std::isfinite(modifier)");
            value = 0.0f;
        }
        // The skill is null without a content context, but the entry still counts. An id of 0 ends
        // the list, so entries at or beyond the returned count are not filled here.
        modifiers[count] = {content ? content->GetSkill(skillDataId) : nullptr, value};
    }
    return count;
}

}  // namespace

namespace CharClient {

SyncEventDamage::SyncEventDamage(const uint8_t* record, IAgent* targetAgent)
    : SyncEvent(SYNC_EVENT_KIND_DAMAGE), m_targetAgent(targetAgent) {
    // Copies the full size whatever the report's length, so the caller must pass a complete
    // record.
    std::memcpy(m_record, record, sizeof(m_record));
}

uint32_t SyncEventDamage::GetSyncId() const {
    return ChCliSyncReadU16(m_record + SYNC_DAMAGE_OFFSET_SYNC_ID);
}

void SyncEventDamage::Fire(IAgent* sourceAgent, ISyncDamageSink* sink) const {
    // The target is looked up when the event fires, not when it was queued. If it is null, nothing
    // is delivered, yet FireSyncEvents still deletes the event.
    IAgent* target = m_targetAgent.Get();
    if (!target || !sink)
        return;
    SyncDamageModifier modifiers[SYNC_DAMAGE_MODIFIERS];
    const uint32_t modifierCount = ChCliSyncReadModifiers(m_record, modifiers);
    // The initialisers follow the member order of SyncDamage, so the second flag byte comes before
    // the first. The modifiers live on this stack frame and end with the call.
    const SyncDamage damage = {
        float(ChCliSyncReadU32(m_record + SYNC_DAMAGE_OFFSET_AMOUNT)),
        ChCliSyncReadU32(m_record + SYNC_DAMAGE_OFFSET_SKILL),
        GetSyncId(),
        sourceAgent,
        m_record[SYNC_DAMAGE_OFFSET_FLAGS2],
        m_record[SYNC_DAMAGE_OFFSET_FLAGS1],
        m_record[SYNC_DAMAGE_OFFSET_FLAGS3],
        modifiers,
        modifierCount,
    };
    sink->DeliverSyncDamage(target, damage);
}

void CSyncEventList::QueueDamage(const uint8_t* record, uint32_t byteCount, IAgent* targetAgent) {
    if (!record || (byteCount != SYNC_DAMAGE_RECORD_BYTES && byteCount != SYNC_DAMAGE_SHORT_RECORD_BYTES)) {
        LogMsg(LOG_SEVERITY_ERROR, "%s", "byteCount == SYNC_DAMAGE_RECORD_BYTES");
        return;
    }
    // Bytes that a short report lacks stay 0, so a modifier id among them ends the list.
    uint8_t full[SYNC_DAMAGE_RECORD_BYTES] = {};
    std::memcpy(full, record, byteCount);
    SyncEvent* event = new SyncEventDamage(full, targetAgent);
    m_events.InsertTail(event, event->m_link);
}

void CSyncEventList::FireSyncEvents(uint32_t syncId, IAgent* ownerAgent, ISyncDamageSink* sink) {
    for (SyncEvent* event = m_events.Head(); event;) {
        // Taken before the delete, because the link is part of the event.
        SyncEvent* next = m_events.Next(event);
        if (event->GetSyncId() == syncId) {
            // An event of another kind with this id is deleted without being fired.
            if (event->GetKind() == SYNC_EVENT_KIND_DAMAGE)
                static_cast<const SyncEventDamage*>(event)->Fire(ownerAgent, sink);
            delete event;
        }
        event = next;
    }
}

}  // namespace CharClient
