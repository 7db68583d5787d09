#pragma once
// What the guild economy's tests and fuzz program share: a guild and a
// guild context that write every event they hear as a line; a player
// inventory of the test's; and the game channel caught both ways (requests
// as the wire bytes their definitions pack, empty for a request that does
// not pack; server messages dispatched from wire bytes).

#include "Game/Content/ContentInterfaces.h"
#include "Game/Guild/Cli/GldCliBankSession.h"
#include "Game/Guild/Cli/GldCliEmblem.h"
#include "Game/Guild/Cli/GldCliInfluence.h"
#include "Game/Guild/Cli/GldCliMsg.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Services/Msg/MsgTestBytes.h"
#include "Tests/MsgTestDispatch.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace GuildClient {

enum : uint32_t {
    GLD_TEST_KIND_DEPOSIT   = 5,
    GLD_TEST_KIND_WITHDRAW  = 0,
};

// A player inventory: its coins and which slots hold an item that may
// (true) or may not (false) go into a vault.
class CGldTestInventory final : public IBankInventory {
public:
    uint32_t GetCoins() const override { return coins; }
    bool GetSlotItem(uint32_t slotIndex, bool* transferable) const override {
        const auto iter = slots.find(slotIndex);
        *transferable = iter != slots.end() && iter->second;
        return iter != slots.end();
    }

    uint32_t coins = 0;
    std::map<uint32_t, bool> slots;
};

// A guild of the test: the permission kinds its client role has, whether
// it is the controlled character's, and every event as a line.
class CGldTestGuild final : public IInfluenceOwner, public IEmblemOwner, public IGuildMsgTarget {
public:
    bool HasPermission(uint32_t kind) const override { return permissions.count(kind) != 0; }
    bool IsControlledGuild() const override { return controlled; }
    void OnActiveUpgradeAdded(const CActiveUpgrade* upgrade) override { Log("active added", upgrade->GetUpgradeDef()); }
    void OnActiveUpgradeRemoved(const CActiveUpgrade* upgrade) override {
        Log("active removed", upgrade->GetUpgradeDef());
    }
    void OnInfluenceChanged(int64_t previous) override { events.push_back("influence " + std::to_string(previous)); }
    void OnResearchLevelChanged(uint32_t category, uint32_t previous) override {
        events.push_back("research " + std::to_string(category) + " " + std::to_string(previous));
    }
    void OnTechItemAdded(const CTechInventoryItem* item) override { Log("tech added", item->GetUpgradeDef()); }
    void OnTechItemRemoved(const Content::IGuildUpgradeDef* upgradeDef) override { Log("tech removed", upgradeDef); }
    void OnTechItemChanged(const CTechInventoryItem* item, uint32_t previous) override {
        Log("tech changed " + std::to_string(previous), item->GetUpgradeDef());
    }
    void OnQueuedUpgradeAdded(const CUpgradeQueued* upgrade) override { LogQueued("queued added", upgrade); }
    void OnQueuedUpgradeRemoved(const CUpgradeQueued* upgrade) override { LogQueued("queued removed", upgrade); }
    void OnQueuedUpgradeUpdated(const CUpgradeQueued* upgrade) override { LogQueued("queued updated", upgrade); }
    void OnEmblemChanged() override { events.push_back("emblem"); }
    void SetTag(const char16_t* text) override {
        tag = text;
        events.push_back("tag");
    }
    CEmblem* GetEmblem() override { return &emblem; }
    CInfluence* GetInfluence() override { return &influence; }

    std::vector<std::string> Take() { return std::exchange(events, {}); }

    std::set<uint32_t> permissions;
    bool controlled = true;
    std::u16string tag;
    std::vector<std::string> events;
    CInfluence influence{this};
    CEmblem emblem{this};

private:
    void Log(const std::string& what, const Content::IGuildUpgradeDef* upgradeDef) {
        events.push_back(what + " " + (upgradeDef ? std::to_string(upgradeDef->GetDataId()) : std::string("none")));
    }
    void LogQueued(const std::string& what, const CUpgradeQueued* upgrade) {
        events.push_back(what + " #" + std::to_string(upgrade->GetQueueItemId()));
    }
};

// The guild context of the test: guilds by group id, the vault session and
// its permissions, and the broadcasts as lines.
class CGldTestReceiver final : public IMsgReceiver {
public:
    bool HasPermission(uint32_t kind) const override { return permissions.count(kind) != 0; }
    const IBankInventory* GetPlayerInventory() const override { return inventory; }
    IGuildMsgTarget* EnsureGuildForMsg(const Guid& groupId) override {
        std::unique_ptr<CGldTestGuild>& guild = guilds[Key(groupId)];
        if (!guild)
            guild = std::make_unique<CGldTestGuild>();
        return guild.get();
    }
    IGuildMsgTarget* FindGuildForMsg(const Guid& groupId) override { return Find(groupId); }
    CBankSession* GetOpenBankSession() const override { return session.get(); }
    CBankSession* CreateBankSession(std::unique_ptr<CBankSession> created) override {
        events.push_back("session created");
        session = std::move(created);
        return session.get();
    }
    void DestroyBankSessionChecked() override {
        events.push_back("session destroyed");
        session.reset();
    }
    void BroadcastBankSessionReady(CBankSession* ready) override {
        events.push_back(ready == session.get() ? "session ready" : "another session ready");
    }
    void BroadcastRequestResult(uint32_t requestId, uint64_t result) override {
        events.push_back("result " + std::to_string(requestId) + " " + std::to_string(result));
    }

    CGldTestGuild* Find(const Guid& groupId) {
        const auto iter = guilds.find(Key(groupId));
        return iter == guilds.end() ? nullptr : iter->second.get();
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    std::set<uint32_t> permissions;
    const IBankInventory* inventory = nullptr;
    std::unique_ptr<CBankSession> session;
    std::map<std::string, std::unique_ptr<CGldTestGuild>> guilds;
    std::vector<std::string> events;

private:
    static std::string Key(const Guid& groupId) {
        return std::string(reinterpret_cast<const char*>(&groupId), sizeof(groupId));
    }
};

// A group id whose bytes are all value.
inline Guid GldTestGroupId(uint8_t value) {
    Guid id;
    memset(&id, value, sizeof(id));
    return id;
}

// The game channel of a test: requests are packed through their
// definitions and kept as wire bytes; the handlers reach the receiver.
class CGldTestWire {
public:
    CGldTestWire() {
        s_receiver = &receiver;
        s_sent = &sent;
        GldCliMsgSetReceiver([]() -> IMsgReceiver* { return s_receiver; });
        GldCliMsgSetSender(Catch);
    }
    ~CGldTestWire() {
        GldCliMsgSetSender(nullptr);
        GldCliMsgSetReceiver(nullptr);
        s_receiver = nullptr;
        s_sent = nullptr;
    }
    CGldTestWire(const CGldTestWire&) = delete;
    CGldTestWire& operator=(const CGldTestWire&) = delete;

    // A server message of that id whose wire bytes after the id are body.
    static bool Receive(uint16_t msgId, const CMsgTestBytes& body) {
        return MsgTestDispatchBody(GC_PROTOCOL_GAME, msgId, body.Data(), body.Size());
    }
    std::vector<std::vector<uint8_t>> Take() { return std::exchange(sent, {}); }

    CGldTestReceiver receiver;
    std::vector<std::vector<uint8_t>> sent;

private:
    static void Catch(const void* record, unsigned recordBytes) {
        uint16_t msgId = 0;
        memcpy(&msgId, record, sizeof(msgId));
        CMsgPackBuffer buffer;
        unsigned bytes = 0;
        MsgFieldDef* def = GldCliMsgDef(msgId);
        const uint8_t* wire = def ? buffer.Pack(def, record, recordBytes, &bytes) : nullptr;
        s_sent->emplace_back(wire, wire + (wire ? bytes : 0));
    }

    static inline CGldTestReceiver* s_receiver = nullptr;
    static inline std::vector<std::vector<uint8_t>>* s_sent = nullptr;
};

}  // namespace GuildClient
