/*
 * Lets a test play the guild side of the client. The test fills public fields, which the interface
 * getters return, and calls the Raise methods to send events to the registered listeners.
 * CGldCliTestContext looks guilds up by group id and records creation requests, and the scope
 * passes a context to GldCliContextSet. Guilds, groups and listeners are held as plain pointers,
 * so the test keeps them alive while they are in use.
 */
#pragma once
// Stand-ins of the guild client for tests: a guild whose data a test sets
// and whose events it raises, and a context that knows the guilds a test
// gives it. CGldCliTestContextScope installs a context for its lifetime.

#include "Game/Guild/Cli/GldCliContext.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace GuildClient {

class CGldCliTestGuild : public IGuild {
public:
    CGldCliTestGuild() = default;
    explicit CGldCliTestGuild(uint8_t idByte, const char16_t* guildName = u"", const char16_t* guildTag = u"") :
        name(guildName), tag(guildTag) {
        // The id is idByte followed by zero bytes: 7 gives 07 00 00 and so on. Guilds in one
        // context need different bytes, since FindGuild stops at the first match.
        std::memset(&groupId, 0, sizeof(groupId));
        std::memcpy(&groupId, &idByte, 1);
    }
    virtual ~CGldCliTestGuild() = default;

    // What a test sets.
    Guid groupId{};
    std::u16string name;
    std::u16string tag;
    PortalClient::IGroup* group = nullptr;
    uint32_t watchFlags = 0;
    std::vector<IGuildNotify*> listeners;

    template <class F>
    void Notify(F f) {
        // The copy lets listeners add or remove themselves during a callback. One removed before
        // its turn is skipped, and one added hears the next event. The guild must outlive the
        // loop, because listeners is read again before each call.
        const std::vector<IGuildNotify*> copy = listeners;
        for (IGuildNotify* notify : copy) {
            if (std::find(listeners.begin(), listeners.end(), notify) != listeners.end())
                f(notify);
        }
    }
    void RaiseTagChanged() { Notify([&](IGuildNotify* n) { n->OnTagChanged(this); }); }
    void RaiseDestroyed() { Notify([&](IGuildNotify* n) { n->OnGuildDestroyed(this); }); }

    // IGuild
    PortalClient::IGroup* GetGroup() const override { return group; }
    const Guid& GetGroupId() const override { return groupId; }
    const char16_t* GetName() override { return name.c_str(); }
    const char16_t* GetTag() override { return tag.c_str(); }
    void AddNotify(IGuildNotify* notify) override {
        if (std::find(listeners.begin(), listeners.end(), notify) == listeners.end())
            listeners.push_back(notify);
    }
    void RemoveNotify(IGuildNotify* notify) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    // Flags are merged, not counted: after two watches with the same flag, one RemoveWatch clears
    // it.
    void AddWatch(uint32_t flags, const char*) override { watchFlags |= flags; }
    void RemoveWatch(uint32_t flags, const char*) override { watchFlags &= ~flags; }
};

// Knows the guilds a test adds, keyed by their group id.
class CGldCliTestContext : public IContext {
public:
    virtual ~CGldCliTestContext() = default;

    std::vector<IGuild*> guilds;
    IGuild* controlledGuild = nullptr;
    struct Creation {
        uint32_t requestId;
        std::u16string name;
        std::u16string tag;
    };
    std::vector<Creation> creations;
    uint32_t nextRequestId = 0;
    std::vector<IContextNotify*> listeners;

    void Add(IGuild* guild) { guilds.push_back(guild); }
    void RaiseRequestResult(uint32_t requestId, uint64_t result) {
        const std::vector<IContextNotify*> copy = listeners;
        for (IContextNotify* notify : copy)
            notify->OnRequestResult(requestId, result);
    }

    // IContext
    IGuild* GetGuild(const uint8_t* guildId) override {
        Guid id{};
        // Copied as bytes because guildId need not be aligned like a Guid; it must point to
        // sizeof(Guid) readable bytes.
        std::memcpy(&id, guildId, sizeof(id));
        return FindGuild(id);
    }
    void AddNotify(IContextNotify* notify) override {
        if (std::find(listeners.begin(), listeners.end(), notify) == listeners.end())
            listeners.push_back(notify);
    }
    void RemoveNotify(IContextNotify* notify) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    IGuild* GetControlledGuild() const override { return controlledGuild; }
    IGuild* FindGuild(const Guid& groupId) const override {
        for (IGuild* guild : guilds) {
            if (std::memcmp(&guild->GetGroupId(), &groupId, sizeof(Guid)) == 0)
                return guild;
        }
        return nullptr;
    }
    uint32_t CreateGuild(const char16_t* name, const char16_t* tag) override {
        // Records the request without making a guild. Ids count up from 0, and the record holds
        // the id that is returned, so a test can answer that request through RaiseRequestResult.
        creations.push_back({nextRequestId, name ? name : u"", tag ? tag : u""});
        return nextRequestId++;
    }
};

// Installs a test context for its lifetime and restores the thread's.
class CGldCliTestContextScope {
public:
    explicit CGldCliTestContextScope(IContext* context) { GldCliContextSet(context); }
    // The constructor saves no earlier context and null is passed here, so use one scope at a
    // time.
    ~CGldCliTestContextScope() { GldCliContextSet(nullptr); }
    CGldCliTestContextScope(const CGldCliTestContextScope&) = delete;
    CGldCliTestContextScope& operator=(const CGldCliTestContextScope&) = delete;
};

}  // namespace GuildClient
