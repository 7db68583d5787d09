#pragma once
// A guild's history events: the events of its four history lists
// (GldCommon.h), each read from the value text of a packed event
// (GldPackEvent.h) into the kind object of its list.

#include "Core/Common/Guid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Content {
class IGuildUpgradeDef;
}  // namespace Content

namespace GuildClient {

// List 0: influence changes summed by category.
class IGuildHistoryListEventInfluenceCombined {
public:
    struct Entry {
        uint32_t category;
        uint32_t count;
        int32_t amount;
    };
    // *enumIndex starts at 0; false at the end.
    virtual bool EnumEntries(uint32_t* enumIndex, Entry* out) const = 0;
    virtual int64_t GetAmountSum() const = 0;
    virtual uint64_t GetCountSum() const = 0;

protected:
    ~IGuildHistoryListEventInfluenceCombined() = default;
};

// List 1: one influence change with the users who caused it.
class IGuildHistoryListEventInfluenceSingle {
public:
    virtual uint32_t GetCategory() const = 0;
    virtual uint32_t GetFirstValue() const = 0;
    virtual uint32_t GetSecondValue() const = 0;
    virtual uint32_t GetUserIdCount() const = 0;
    // *enumIndex starts at 0; null at the end.
    virtual const Guid* EnumUserIds(uint32_t* enumIndex) const = 0;

protected:
    ~IGuildHistoryListEventInfluenceSingle() = default;
};

// List 2: a message of the day that was set.
class IGuildHistoryListEventMotd {
public:
    virtual const Guid& GetAuthorId() const = 0;
    // Coded text (GUILD_TEXT_LITERAL with the message).
    virtual const char16_t* GetText() const = 0;
    virtual const char16_t* GetPlainText() const = 0;

protected:
    ~IGuildHistoryListEventMotd() = default;
};

// List 3: an upgrade event.
class IGuildHistoryListEventUpgrade {
public:
    virtual uint32_t GetUnsignedValue() const = 0;
    virtual int32_t GetSignedValue() const = 0;
    virtual const Guid& GetUserId() const = 0;
    virtual const Content::IGuildUpgradeDef* GetUpgradeDef() const = 0;

protected:
    ~IGuildHistoryListEventUpgrade() = default;
};

class IGuildHistoryListEvent {
public:
    // Seconds since 2001-01-01 UTC.
    virtual uint32_t GetTime() const = 0;
    // The change id the event came with: of two events of the same time,
    // the later has the greater id.
    virtual uint32_t GetChangeId() const = 0;
    virtual uint32_t GetListType() const = 0;
    // The kind object of the event's list, null for the other lists.
    virtual const IGuildHistoryListEventInfluenceCombined* GetInfluenceCombined() const = 0;
    virtual const IGuildHistoryListEventInfluenceSingle* GetInfluenceSingle() const = 0;
    virtual const IGuildHistoryListEventMotd* GetMotd() const = 0;
    virtual const IGuildHistoryListEventUpgrade* GetUpgrade() const = 0;

protected:
    ~IGuildHistoryListEvent() = default;
};

class CGuildHistoryListEvent;

// A history event read from a packed event's value; null for a list type
// outside the four (a Warning line) and for an event the guild does not
// keep (an influence event of category 10, an upgrade event without
// upgrade definition).
std::unique_ptr<CGuildHistoryListEvent> GldCliHistoryEventCreate(uint32_t listType, uint32_t changeId, uint32_t time,
                                                                 const char* value);

class CGuildHistoryListEvent final : public IGuildHistoryListEvent {
public:
    ~CGuildHistoryListEvent();

    uint32_t GetChangeId() const override { return m_changeId; }
    uint32_t GetTime() const override { return m_time; }
    uint32_t GetListType() const override { return m_type; }
    const IGuildHistoryListEventInfluenceCombined* GetInfluenceCombined() const override;
    const IGuildHistoryListEventInfluenceSingle* GetInfluenceSingle() const override;
    const IGuildHistoryListEventMotd* GetMotd() const override;
    const IGuildHistoryListEventUpgrade* GetUpgrade() const override;

    class CKind;

private:
    friend std::unique_ptr<CGuildHistoryListEvent> GldCliHistoryEventCreate(uint32_t, uint32_t, uint32_t, const char*);
    CGuildHistoryListEvent(uint32_t changeId, uint32_t time, uint32_t type, std::unique_ptr<CKind> kind);

    uint32_t m_changeId;
    uint32_t m_time;
    uint32_t m_type;
    std::unique_ptr<CKind> m_kind;
};

}  // namespace GuildClient
