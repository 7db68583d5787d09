#pragma once
// Stand-ins of the guild client for tests: a guild whose data a test sets
// and whose events it raises, and a context that knows the guilds a test
// gives it. CGldCliTestContextScope installs a context for its lifetime.

#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Guild/Cli/GldCliHistoryList.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace GuildClient {

class CGldCliTestGuild : public IGuild {
public:
    CGldCliTestGuild() = default;
    explicit CGldCliTestGuild(uint8_t idByte, const char16_t* guildName = u"", const char16_t* guildTag = u"") :
        name(guildName), tag(guildTag) {
        std::memset(&groupId, 0, sizeof(groupId));
        std::memcpy(&groupId, &idByte, 1);
    }
    virtual ~CGldCliTestGuild() = default;

    // What a test sets.
    Guid groupId{};
    std::u16string name;
    std::u16string tag;
    std::u16string motd;
    Guid motdAuthorId{};
    PortalClient::IGroup* group = nullptr;
    PortalClient::IUser* leader = nullptr;
    uint32_t memberCount = 0;
    int64_t influence = 0;
    CInfluence* influenceObject = nullptr;
    CEmblem* emblem = nullptr;
    IRoster* roster = nullptr;
    bool canSetMotd = false;
    bool canUpgrade = false;
    std::vector<const IGuildHistoryListEvent*> events;
    // What the guild was asked.
    std::vector<std::u16string> motdsSet;
    std::vector<uint32_t> watchedLists;
    uint32_t watchFlags = 0;
    uint32_t nextRequestId = 1;
    std::vector<IGuildNotify*> listeners;

    // Raising events.
    template <class F>
    void Notify(F f) {
        const std::vector<IGuildNotify*> copy = listeners;
        for (IGuildNotify* notify : copy) {
            if (std::find(listeners.begin(), listeners.end(), notify) != listeners.end())
                f(notify);
        }
    }
    void RaiseTagChanged() { Notify([&](IGuildNotify* n) { n->OnTagChanged(this); }); }
    void RaiseMotdChanged() { Notify([&](IGuildNotify* n) { n->OnMotdChanged(this); }); }
    void RaiseEmblemChanged() { Notify([&](IGuildNotify* n) { n->OnEmblemChanged(this); }); }
    void RaiseInfluenceChanged(int64_t previous) {
        Notify([&](IGuildNotify* n) { n->OnInfluenceChanged(this, previous); });
    }
    void RaiseDestroyed() { Notify([&](IGuildNotify* n) { n->OnGuildDestroyed(this); }); }

    // IGuild
    PortalClient::IGroup* GetGroup() const override { return group; }
    const Guid& GetGroupId() const override { return groupId; }
    const IGuildHistoryListEvent* EnumHistoryEventsOfType(uint32_t* enumIndex, uint32_t listType) const override {
        while (*enumIndex < events.size()) {
            const IGuildHistoryListEvent* event = events[(*enumIndex)++];
            if (event->GetListType() == listType)
                return event;
        }
        return nullptr;
    }
    const IGuildHistoryListEvent* EnumHistoryEvents(uint32_t* enumIndex) const override {
        return *enumIndex < events.size() ? events[(*enumIndex)++] : nullptr;
    }
    // The test guild's coded texts are its plain ones.
    const char16_t* GetNameText() const override { return name.c_str(); }
    const char16_t* GetTagText() const override { return tag.c_str(); }
    const char16_t* GetMotdText() const override { return motd.c_str(); }
    const char16_t* GetName() const override { return name.c_str(); }
    const char16_t* GetTag() const override { return tag.c_str(); }
    const char16_t* GetMotd() const override { return motd.c_str(); }
    PortalClient::IUser* GetLeader() const override { return leader; }
    uint32_t GetMemberCount() const override { return memberCount; }
    const Guid& GetMotdAuthorId() const override { return motdAuthorId; }
    const uint32_t* GetDeveloperTagIcon() const override { return nullptr; }
    void AddNotify(IGuildNotify* notify) override {
        if (std::find(listeners.begin(), listeners.end(), notify) == listeners.end())
            listeners.push_back(notify);
    }
    void RemoveNotify(IGuildNotify* notify) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    bool CanActivateTechItem(const CTechInventoryItem*) const override { return canUpgrade; }
    bool CanBoostUpgradeTime(const CUpgradeQueued*) const override { return canUpgrade; }
    bool CanBoostUpgrades() const override { return canUpgrade; }
    bool CanQueueUpgrades() const override { return canUpgrade; }
    bool CanQueueGuildUpgrade(const Content::IGuildUpgradeDef*) const override { return canUpgrade; }
    bool CanSetMotd() const override { return canSetMotd; }
    uint32_t ActivateTechItem(const CTechInventoryItem*) override { return canUpgrade ? nextRequestId++ : 0; }
    uint32_t BoostUpgradeTime(const CUpgradeQueued*) override { return canUpgrade ? nextRequestId++ : 0; }
    void SetEmblem(uint32_t, uint32_t, const uint32_t*, uint32_t) override {}
    uint32_t QueueGuildUpgrade(const Content::IGuildUpgradeDef*) override { return canUpgrade ? nextRequestId++ : 0; }
    uint32_t SetUpgradeQueueOrder(uint32_t, const uint32_t*) override { return nextRequestId++; }
    uint32_t SetMotd(const char16_t* text) override {
        if (!canSetMotd)
            return 0;
        motdsSet.push_back(text ? text : u"");
        return nextRequestId++;
    }
    const CInfluence* GetInfluence() const override { return influenceObject; }
    CInfluence* GetInfluence() override { return influenceObject; }
    const CEmblem* GetEmblem() const override { return emblem; }
    CEmblem* GetEmblem() override { return emblem; }
    const IRoster* GetRoster() const override { return roster; }
    IRoster* GetRoster() override { return roster; }
    int64_t GetAvailableInfluence() const override { return influence; }
    void WatchHistoryLists(uint32_t count, const uint32_t* listIds) override {
        watchedLists.insert(watchedLists.end(), listIds, listIds + count);
    }
    void UnwatchHistoryLists(uint32_t count, const uint32_t* listIds) override {
        for (uint32_t i = 0; i < count; ++i) {
            const auto found = std::find(watchedLists.begin(), watchedLists.end(), listIds[i]);
            if (found != watchedLists.end())
                watchedLists.erase(found);
        }
    }
    void AddWatch(uint32_t flags, const char*) override { watchFlags |= flags; }
    void RemoveWatch(uint32_t flags, const char*) override { watchFlags &= ~flags; }
};

// Knows the guilds a test adds, keyed by their group id.
class CGldCliTestContext : public IContext {
public:
    virtual ~CGldCliTestContext() = default;

    std::vector<IGuild*> guilds;
    IGuild* controlledGuild = nullptr;
    IRole* playerRole = nullptr;
    std::set<uint32_t> permissions;
    CBankSession* bankSession = nullptr;
    // A player's guild as GetCharacterGuild answers it (else null).
    std::map<const CharClient::IPlayer*, IGuild*> characterGuilds;
    struct Creation {
        uint32_t requestId;
        std::u16string name;
        std::u16string tag;
    };
    std::vector<Creation> creations;
    uint32_t nextRequestId = 0;
    uint32_t attachCount = 0;
    uint32_t detachCount = 0;
    std::vector<IContextNotify*> listeners;

    void Add(IGuild* guild) { guilds.push_back(guild); }
    void RaiseRequestResult(uint32_t requestId, uint64_t result) {
        const std::vector<IContextNotify*> copy = listeners;
        for (IContextNotify* notify : copy)
            notify->OnRequestResult(requestId, result);
    }
    void RaiseBankSessionReady() {
        const std::vector<IContextNotify*> copy = listeners;
        for (IContextNotify* notify : copy)
            notify->OnBankSessionReady(bankSession);
    }

    // IContext
    void AttachPortal() override { ++attachCount; }
    void DetachPortal() override { ++detachCount; }
    void DestroyBankSession() override { bankSession = nullptr; }
    void AddNotify(IContextNotify* notify) override {
        if (std::find(listeners.begin(), listeners.end(), notify) == listeners.end())
            listeners.push_back(notify);
    }
    void RemoveNotify(IContextNotify* notify) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    bool HasPermission(uint32_t kind) const override { return permissions.count(kind) != 0; }
    IGuild* GetControlledGuild() const override { return controlledGuild; }
    IRole* GetPlayerRole() const override { return playerRole; }
    IGuild* FindGuild(const Guid& groupId) const override {
        for (IGuild* guild : guilds) {
            if (std::memcmp(&guild->GetGroupId(), &groupId, sizeof(Guid)) == 0)
                return guild;
        }
        return nullptr;
    }
    IGuild* GetCharacterGuild(CharClient::IPlayer* player) const override {
        const auto found = characterGuilds.find(player);
        return found == characterGuilds.end() ? nullptr : found->second;
    }
    CBankSession* GetBankSession() const override { return bankSession; }
    uint32_t CreateGuild(const char16_t* name, const char16_t* tag) override {
        creations.push_back({nextRequestId, name ? name : u"", tag ? tag : u""});
        return nextRequestId++;
    }
};

// Installs a test context for its lifetime and restores the thread's.
class CGldCliTestContextScope {
public:
    explicit CGldCliTestContextScope(IContext* context) { GldCliContextSet(context); }
    ~CGldCliTestContextScope() { GldCliContextSet(nullptr); }
    CGldCliTestContextScope(const CGldCliTestContextScope&) = delete;
    CGldCliTestContextScope& operator=(const CGldCliTestContextScope&) = delete;
};

}  // namespace GuildClient
