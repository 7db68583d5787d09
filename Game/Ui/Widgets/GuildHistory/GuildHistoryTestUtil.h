#pragma once
// The history list's tests: an event of any kind as a test fills it in,
// the maps, items and upgrade its events name, and the guild window's
// fixture with that content and a fixed seconds clock.

#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Guild/Cli/GldCliHistoryList.h"
#include "Game/Guild/GldCommon.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialogTestUtil.h"
#include "Game/Ui/Widgets/GuildHistory/GuildHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every kind's data in one object; the list type decides which kind it
// answers as.
class CGuildHistoryTestEvent final : public GuildClient::IGuildHistoryListEvent,
                                     public GuildClient::IGuildHistoryListEventInfluenceCombined,
                                     public GuildClient::IGuildHistoryListEventInfluenceSingle,
                                     public GuildClient::IGuildHistoryListEventMotd,
                                     public GuildClient::IGuildHistoryListEventUpgrade {
public:
    CGuildHistoryTestEvent(uint32_t listType, uint32_t eventTime, uint32_t eventChangeId = 0) :
        type(listType), time(eventTime), changeId(eventChangeId) {}

    uint32_t type;
    uint32_t time;
    uint32_t changeId;
    // Combined influence.
    std::vector<Entry> entries;
    // Single influence: the activity, its value and amount, the users.
    uint32_t activity = 3;
    uint32_t value = 0;
    uint32_t amount = 0;
    std::vector<Guid> participants;
    // Message of the day.
    Guid author{};
    std::u16string message;
    // Upgrade.
    uint32_t action = 0;
    int32_t upgradeAmount = 0;
    Guid user{};
    const Content::IGuildUpgradeDef* upgradeDef = nullptr;

    // IGuildHistoryListEvent
    uint32_t GetTime() const override { return time; }
    uint32_t GetChangeId() const override { return changeId; }
    uint32_t GetListType() const override { return type; }
    const IGuildHistoryListEventInfluenceCombined* GetInfluenceCombined() const override {
        return type == GuildCommon::GUILD_HISTORY_LIST_INF_COMBINED ? this : nullptr;
    }
    const IGuildHistoryListEventInfluenceSingle* GetInfluenceSingle() const override {
        return type == GuildCommon::GUILD_HISTORY_LIST_INFLUENCE ? this : nullptr;
    }
    const IGuildHistoryListEventMotd* GetMotd() const override {
        return type == GuildCommon::GUILD_HISTORY_LIST_MOTD ? this : nullptr;
    }
    const IGuildHistoryListEventUpgrade* GetUpgrade() const override {
        return type == GuildCommon::GUILD_HISTORY_LIST_UPGRADES ? this : nullptr;
    }
    // Combined influence.
    bool EnumEntries(uint32_t* enumIndex, Entry* out) const override {
        if (*enumIndex >= entries.size())
            return false;
        *out = entries[(*enumIndex)++];
        return true;
    }
    int64_t GetAmountSum() const override {
        int64_t sum = 0;
        for (const Entry& entry : entries)
            sum += entry.amount;
        return sum;
    }
    uint64_t GetCountSum() const override {
        uint64_t sum = 0;
        for (const Entry& entry : entries)
            sum += entry.count;
        return sum;
    }
    // Single influence.
    uint32_t GetCategory() const override { return activity; }
    uint32_t GetFirstValue() const override { return value; }
    uint32_t GetSecondValue() const override { return amount; }
    uint32_t GetUserIdCount() const override { return uint32_t(participants.size()); }
    const Guid* EnumUserIds(uint32_t* enumIndex) const override {
        return *enumIndex < participants.size() ? &participants[(*enumIndex)++] : nullptr;
    }
    // Message of the day.
    const Guid& GetAuthorId() const override { return author; }
    const char16_t* GetText() const override {
        return TextFormat(GuildClient::GUILD_TEXT_LITERAL, TEXT_PARAM_LITERAL1, message.c_str(), TEXT_PARAM_END);
    }
    const char16_t* GetPlainText() const override { return message.c_str(); }
    // Upgrade.
    uint32_t GetUnsignedValue() const override { return action; }
    int32_t GetSignedValue() const override { return upgradeAmount; }
    const Guid& GetUserId() const override { return user; }
    const Content::IGuildUpgradeDef* GetUpgradeDef() const override { return upgradeDef; }
};

enum : uint32_t {
    GUILD_HISTORY_TEST_MAP_NAMED = 20,      // text 5020
    GUILD_HISTORY_TEST_MAP_FALLBACK = 15,   // no text: its name "Village"
    GUILD_HISTORY_TEST_ITEM_NAMED = 1,      // text 6001
    GUILD_HISTORY_TEST_ITEM_UNNAMED = 2,
    GUILD_HISTORY_TEST_UPGRADE = 1,         // text 7001
    GUILD_HISTORY_TEST_NOW = 600000000,     // the seconds clock
};

inline const char* const s_guildHistoryTestContent =
    "<MapDef Name='Harbor' DataId='20' Type='Public'><TextName Id='5020'/></MapDef>"
    "<MapDef Name='Village' DataId='15' Type='Public'/>"
    "<ItemDef Name='Banner' DataId='1' Type='Key' Rarity='Basic'><TextName Id='6001'/></ItemDef>"
    "<ItemDef Name='Plain' DataId='2' Type='Key' Rarity='Basic'/>"
    "<GuildUpgradeDef Name='Hall' DataId='1' UpgradeType='Unlock'><TextName Id='7001'/></GuildUpgradeDef>";

inline uint32_t GuildHistoryTestClock() {
    return GUILD_HISTORY_TEST_NOW;
}

// The guild window's fixture with the history content loaded, the
// player representing the guild, three portal users (ids 7, 8, 9) and the
// seconds clock at GUILD_HISTORY_TEST_NOW.
class CGuildHistoryTestBase : public CGuildDialogTestBase {
protected:
    void SetUp() override {
        CGuildDialogTestBase::SetUp();
        if (IsSkipped())
            return;
        m_packs.Write(ContentTestCommonSource(s_guildHistoryTestContent));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_portal.users = {&m_brannoc, &m_seren, &m_tovald};
        Represent(&m_guild);
        Ui::GuildHistory::GuildHistorySetClock(GuildHistoryTestClock);
    }
    void TearDown() override {
        Ui::GuildHistory::GuildHistorySetClock(nullptr);
        CGuildDialogTestBase::TearDown();
    }

    static const Content::IGuildUpgradeDef* Upgrade() {
        return CnContextGet()->GetGuildUpgrade(GUILD_HISTORY_TEST_UPGRADE);
    }
    // A portal user's id; byte 42 is a user the portal does not know.
    static Guid UserId(uint8_t id) {
        Guid guid{};
        guid.data1 = id;
        return guid;
    }
    // The structure of a text child's coded text, "" without one.
    static std::string Coded(uint32_t textFrame) {
        if (!textFrame)
            return "";
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(textFrame)->GetCodedText(&coded);
        return coded.Count() > 1 ? ErrorTestRender(coded.Ptr()) : std::string();
    }

    CContentTestPacks m_packs;
    CGuildDialogTestUser m_brannoc{7, u"Brannoc"};
    CGuildDialogTestUser m_seren{8, u"Seren"};
    CGuildDialogTestUser m_tovald{9, u"Tovald"};
};
