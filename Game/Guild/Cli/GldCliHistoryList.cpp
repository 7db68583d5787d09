/*
 * Turns the value text of a packed history event into an event object. GldCliHistoryEventCreate
 * picks a kind class by list type, the constructor of that class parses the text, and IsKept then
 * decides whether an event is made at all. Constructors report no errors: on a bad field they
 * return early and leave the defaults. For single influence and upgrade events those defaults mean
 * the event is dropped, while combined influence and message events stay, possibly empty.
 */
#include "Game/Guild/Cli/GldCliHistoryList.h"

#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Guild/GldCommon.h"
#include "Game/Guild/GldInfluenceVersioning.h"
#include "Services/Base64/Base64.h"

#include "Core/Platform/Common/Log.h"

#include <cstring>

namespace GuildClient {

using GuildCommon::GldParseNumberField;

// The part of an event that its list type gives.
class CGuildHistoryListEvent::CKind {
public:
    // Kinds are deleted through unique_ptr<CKind>, and the event interfaces have protected
    // destructors that are not virtual, so this one must be virtual.
    virtual ~CKind() = default;
    // Each kind overrides just the one of these four that returns itself. The null defaults are
    // what callers see when they ask an event for another list's data.
    virtual const IGuildHistoryListEventInfluenceCombined* AsCombined() const { return nullptr; }
    virtual const IGuildHistoryListEventInfluenceSingle* AsSingle() const { return nullptr; }
    virtual const IGuildHistoryListEventMotd* AsMotd() const { return nullptr; }
    virtual const IGuildHistoryListEventUpgrade* AsUpgrade() const { return nullptr; }
    // Whether the guild keeps the event.
    virtual bool IsKept() const { return true; }
};

namespace {

// The category limit doubles as the mark for an influence event that is not kept. A Guid has 16
// bytes, which Base64 writes as 6 groups of 4 characters, padding included: 24.
enum : uint32_t {
    GLD_INFLUENCE_CATEGORY_MAX = 10,
    GLD_USER_ID_BASE64_CHARS = 24,
};

// Moves the cursor past the version field when it parses. A text starting with "2;" gives false,
// so its remaining fields are not read.
bool GldReadVersionOne(const char** text) {
    int64_t version = 0;
    return GldParseNumberField(text, false, &version) && version == 1;
}

// Parses into 64 bits and checks the range before narrowing: 4294967296 fails here and does not
// wrap to 0. On failure *out keeps its old value.
bool GldReadUnsigned(const char** text, uint32_t* out) {
    int64_t value = 0;
    if (!GldParseNumberField(text, false, &value) || value > int64_t(UINT32_MAX))
        return false;
    *out = uint32_t(value);
    return true;
}

// Accepts -2147483648 to 2147483647; one step outside fails and leaves *out alone.
bool GldReadSigned(const char** text, int32_t* out) {
    int64_t value = 0;
    if (!GldParseNumberField(text, true, &value) || value < INT32_MIN || value > INT32_MAX)
        return false;
    *out = int32_t(value);
    return true;
}

class CInfluenceCombined final : public CGuildHistoryListEvent::CKind,
                                 public IGuildHistoryListEventInfluenceCombined {
public:
    explicit CInfluenceCombined(const char* value) {
        const char* text = value;
        // Another version leaves the list empty, yet the event is still kept, because this kind
        // does not override IsKept.
        if (!GldReadVersionOne(&text))
            return;
        Entry entry;
        // The && order is the field order of the text. An entry is stored only after all three
        // reads succeed, so a cut-off triple at the end is lost while the entries before it stay.
        while (GldReadUnsigned(&text, &entry.category) && GldReadUnsigned(&text, &entry.count) &&
               GldReadSigned(&text, &entry.amount)) {
            // Compared as signed: 11 is skipped, but 4294967295 counts as -1 and is stored. Users
            // of an entry must therefore not take category as an index without a check of their
            // own.
            if (int32_t(entry.category) <= int32_t(GLD_INFLUENCE_CATEGORY_MAX))
                m_entries.push_back(entry);
        }
    }
    const IGuildHistoryListEventInfluenceCombined* AsCombined() const override { return this; }
    bool EnumEntries(uint32_t* enumIndex, Entry* out) const override {
        // Past the end neither *enumIndex nor *out is touched, so repeated calls keep returning
        // false.
        if (!enumIndex || !out || *enumIndex >= m_entries.size())
            return false;
        *out = m_entries[(*enumIndex)++];
        return true;
    }
    int64_t GetAmountSum() const override {
        // 64 bits wide, since two amounts of 2000000000 already exceed an int32_t.
        int64_t sum = 0;
        for (const Entry& entry : m_entries)
            sum += entry.amount;
        return sum;
    }
    uint64_t GetCountSum() const override {
        uint64_t sum = 0;
        for (const Entry& entry : m_entries)
            sum += entry.count;
        return sum;
    }

private:
    std::vector<Entry> m_entries;
};

class CInfluenceSingle final : public CGuildHistoryListEvent::CKind, public IGuildHistoryListEventInfluenceSingle {
public:
    explicit CInfluenceSingle(const char* value) {
        std::string current;
        // Brings older texts to the current form first. If that fails, m_category stays at its
        // default of 10 and the event is dropped.
        if (!GuildCommon::GldUpgradeInfluenceEventValue(value, &current))
            return;
        // The cursor points into current, which must stay alive and unchanged until the last user
        // id is read.
        const char* text = current.c_str();
        uint32_t version = 0;
        uint32_t category = 0;
        // Any version but 0 will do, whereas the combined and upgrade kinds insist on 1. An empty
        // text gets as far as this line and fails on the version.
        if (!GldReadUnsigned(&text, &version) || !version || !GldReadUnsigned(&text, &category))
            return;
        // Only the first two numbers are stored; the third is read to bring the cursor to the user
        // ids.
        uint32_t values[3];
        for (uint32_t& number : values) {
            if (!GldReadUnsigned(&text, &number))
                return;
        }
        // Set only once every number has been read, so a text cut short still counts as category
        // 10. Larger categories fold into it too: 12 becomes 10, and IsKept returns false.
        m_category = category > GLD_INFLUENCE_CATEGORY_MAX ? GLD_INFLUENCE_CATEGORY_MAX : category;
        m_first = values[0];
        m_second = values[1];
        // The length test comes first so that text[24] is inside the string. An id without its
        // closing semicolon is ignored.
        while (std::strlen(text) > GLD_USER_ID_BASE64_CHARS && text[GLD_USER_ID_BASE64_CHARS] == ';') {
            uint8_t bytes[Base64DecodeSize(GLD_USER_ID_BASE64_CHARS)] = {};
            // Too few decoded bytes for a Guid end the list; the ids already read remain.
            if (Base64Decode(bytes, text, GLD_USER_ID_BASE64_CHARS, sizeof(bytes)) < sizeof(Guid))
                break;
            Guid id;
            std::memcpy(&id, bytes, sizeof(id));
            m_userIds.push_back(id);
            text += GLD_USER_ID_BASE64_CHARS + 1;
        }
    }
    const IGuildHistoryListEventInfluenceSingle* AsSingle() const override { return this; }
    bool IsKept() const override { return m_category != GLD_INFLUENCE_CATEGORY_MAX; }
    uint32_t GetCategory() const override { return m_category; }
    uint32_t GetFirstValue() const override { return m_first; }
    uint32_t GetSecondValue() const override { return m_second; }
    uint32_t GetUserIdCount() const override { return uint32_t(m_userIds.size()); }
    const Guid* EnumUserIds(uint32_t* enumIndex) const override {
        if (!enumIndex || *enumIndex >= m_userIds.size())
            return nullptr;
        // The vector does not change after the constructor, so the pointer is good for as long as
        // the event lives.
        return &m_userIds[(*enumIndex)++];
    }

private:
    uint32_t m_category = GLD_INFLUENCE_CATEGORY_MAX;
    uint32_t m_first = 0;
    uint32_t m_second = 0;
    std::vector<Guid> m_userIds;
};

class CMotd final : public CGuildHistoryListEvent::CKind, public IGuildHistoryListEventMotd {
public:
    explicit CMotd(const char* value) : m_motd(GuildCommon::GldParseMotd(value)) {}
    const IGuildHistoryListEventMotd* AsMotd() const override { return this; }
    const Guid& GetAuthorId() const override { return m_motd.authorId; }
    const char16_t* GetText() const override {
        // Formatted on each call, while GetPlainText points straight into this event.
        return TextFormat(GUILD_TEXT_LITERAL, TEXT_PARAM_LITERAL1, m_motd.text.c_str(), TEXT_PARAM_END);
    }
    const char16_t* GetPlainText() const override { return m_motd.text.c_str(); }

private:
    GuildCommon::MotdValue m_motd;
};

class CUpgrade final : public CGuildHistoryListEvent::CKind, public IGuildHistoryListEventUpgrade {
public:
    explicit CUpgrade(const char* value) {
        const char* text = value;
        uint32_t upgradeId = 0;
        uint32_t unsignedValue = 0;
        int32_t signedValue = 0;
        Guid userId{};
        // Fields go into locals first, so a failure anywhere leaves m_upgradeDef null and no
        // half-filled event. "1;5;1;-2;" and a guid give upgrade 5, unsigned value 1 and signed
        // value -2.
        if (!GldReadVersionOne(&text) || !GldReadUnsigned(&text, &upgradeId) ||
            !GldReadUnsigned(&text, &unsignedValue) || !GldReadSigned(&text, &signedValue) ||
            !GuildCommon::GldParseGuid(text, &userId))
            return;
        const Content::CContext* content = CnContextGet();
        // Looked up once, here. An event read while there is no content context is dropped, and
        // content that comes later does not bring it back.
        m_upgradeDef = content ? content->GetGuildUpgrade(upgradeId) : nullptr;
        m_unsigned = unsignedValue;
        m_signed = signedValue;
        m_userId = userId;
    }
    const IGuildHistoryListEventUpgrade* AsUpgrade() const override { return this; }
    bool IsKept() const override { return m_upgradeDef != nullptr; }
    uint32_t GetUnsignedValue() const override { return m_unsigned; }
    int32_t GetSignedValue() const override { return m_signed; }
    const Guid& GetUserId() const override { return m_userId; }
    const Content::IGuildUpgradeDef* GetUpgradeDef() const override { return m_upgradeDef; }

private:
    uint32_t m_unsigned = 0;
    int32_t m_signed = 0;
    Guid m_userId{};
    const Content::IGuildUpgradeDef* m_upgradeDef = nullptr;
};

std::unique_ptr<CGuildHistoryListEvent::CKind> GldMakeKind(uint32_t listType, const char* value) {
    switch (listType) {
        case GuildCommon::GUILD_HISTORY_LIST_INF_COMBINED:
            return std::make_unique<CInfluenceCombined>(value);
        case GuildCommon::GUILD_HISTORY_LIST_INFLUENCE:
            return std::make_unique<CInfluenceSingle>(value);
        case GuildCommon::GUILD_HISTORY_LIST_MOTD:
            return std::make_unique<CMotd>(value);
        case GuildCommon::GUILD_HISTORY_LIST_UPGRADES:
            return std::make_unique<CUpgrade>(value);
        default:
            return nullptr;
    }
}

}  // namespace

// kind must not be null: the four getters below use m_kind unchecked. GldCliHistoryEventCreate
// tests it before the call.
CGuildHistoryListEvent::CGuildHistoryListEvent(uint32_t changeId, uint32_t time, uint32_t type,
                                               std::unique_ptr<CKind> kind) :
    m_changeId(changeId), m_time(time), m_type(type), m_kind(std::move(kind)) {}

// Defined here because unique_ptr needs the complete CKind to delete it, and the header only
// declares that class.
CGuildHistoryListEvent::~CGuildHistoryListEvent() = default;

const IGuildHistoryListEventInfluenceCombined* CGuildHistoryListEvent::GetInfluenceCombined() const {
    return m_kind->AsCombined();
}

const IGuildHistoryListEventInfluenceSingle* CGuildHistoryListEvent::GetInfluenceSingle() const {
    return m_kind->AsSingle();
}

const IGuildHistoryListEventMotd* CGuildHistoryListEvent::GetMotd() const {
    return m_kind->AsMotd();
}

const IGuildHistoryListEventUpgrade* CGuildHistoryListEvent::GetUpgrade() const {
    return m_kind->AsUpgrade();
}

std::unique_ptr<CGuildHistoryListEvent> GldCliHistoryEventCreate(uint32_t listType, uint32_t changeId, uint32_t time,
                                                                 const char* value) {
    // A null value becomes an empty text, so the kind constructors need no null check.
    std::unique_ptr<CGuildHistoryListEvent::CKind> kind = GldMakeKind(listType, value ? value : "");
    if (!kind) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: guild history event of list type %u skipped: the type is unknown",
               unsigned(listType));
        return nullptr;
    }
    // Dropped without a log line, unlike an unknown type; callers get null in both cases.
    if (!kind->IsKept())
        return nullptr;
    // Uses new because the constructor is private: the friendship covers this function, not
    // std::make_unique.
    return std::unique_ptr<CGuildHistoryListEvent>(new CGuildHistoryListEvent(changeId, time, listType, std::move(kind)));
}

}  // namespace GuildClient
