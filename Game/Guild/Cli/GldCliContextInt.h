#pragma once
// The guild context itself, for the guild client's own parts: the message
// handlers (GldCliMsg) take request ids, broadcast results and own the bank
// session through it.

#include "Core/Collections/NotifyList.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Guild/Cli/GldCliGuild.h"
#include "Game/Guild/Cli/GldCliMsg.h"
#include "Game/Guild/GldAppDataStore.h"
#include "Game/Portal/Cli/PlCliGroup.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GuildClient {

// What the guild client sends: the guild messages (GldCliMsg.h) by default,
// a test's recorder instead. No group id travels: the server acts on the
// guild the player represents.
class ISender {
public:
    virtual void SendCreateGuild(uint32_t requestId, const char16_t* name, const char16_t* tag,
                                 const char16_t* const roleNames[GuildCommon::ROLE_DEFAULTS]) = 0;
    virtual void SendMotd(uint32_t requestId, const char16_t* motd) = 0;
    virtual void SendEmblem(uint32_t backgroundId, uint32_t foregroundId, const uint32_t (&colorIds)[3],
                            uint32_t flags) = 0;
    virtual void SendQueueUpgrade(uint32_t requestId, const Content::IGuildUpgradeDef* upgradeDef) = 0;
    virtual void SendActivateTechItem(uint32_t requestId, const Content::IGuildUpgradeDef* upgradeDef) = 0;
    virtual void SendBoostUpgrade(uint32_t requestId, uint32_t queueItemId) = 0;
    virtual void SendQueueOrder(uint32_t requestId, const GldMsgQueueOrderEntry* entries, uint32_t count) = 0;
    // roleName null: a new role.
    virtual void SendRoleNameAndIcon(uint32_t icon, const char16_t* newName, const char16_t* roleName) = 0;
    virtual void SendPermission(bool enabled, uint32_t permissionDefId, const char16_t* roleName) = 0;

protected:
    ~ISender() = default;
};

// The sender of the guild messages.
ISender* GldCliDefaultSender();

class CContext final : public GuildCommon::IContextBase,
                       public IContext,
                       public IMsgReceiver,
                       public PortalClient::IContextNotify,
                       public PortalClient::IGroupNotify {
public:
    CContext();
    ~CContext();

    // GuildCommon::IContextBase
    GuildCommon::IGuildBase* EnumGuilds(const Guid& groupId, uint32_t* enumIndex) override;

    // IContext
    void AttachPortal() override;
    void DetachPortal() override;
    void DestroyBankSession() override;
    void AddNotify(GuildClient::IContextNotify* notify) override;
    void RemoveNotify(GuildClient::IContextNotify* notify) override;
    bool HasPermission(uint32_t kind) const override;
    IGuild* GetControlledGuild() const override;
    IRole* GetPlayerRole() const override;
    IGuild* FindGuild(const Guid& groupId) const override { return Find(groupId); }
    IGuild* GetCharacterGuild(CharClient::IPlayer* player) const override;
    CBankSession* GetBankSession() const override;
    uint32_t CreateGuild(const char16_t* name, const char16_t* tag) override;

    // PortalClient::IGroupNotify
    void OnGroupAppData(PortalClient::IGroup* group, const uint8_t* data, uint32_t bytes) override;
    void OnGroupAdded(PortalClient::IGroup* group) override;
    void OnGroupRemoved(PortalClient::IGroup* group) override;
    void OnGroupEventList(PortalClient::IGroup* group, const uint8_t* data, uint32_t bytes) override;
    void OnGroupMembersUpdated(PortalClient::IGroup* group) override;
    void OnGroupRefresh(PortalClient::IGroup* group, uint32_t flags) override;
    void OnGroupRoleAdded(PortalClient::IGroup* group, PortalClient::IRole* role) override;
    void OnGroupRoleRemoved(PortalClient::IGroup* group, PortalClient::IRole* role) override;
    void OnGroupMemberJoined(PortalClient::IGroup* group, PortalClient::IUser* user) override;

    // PortalClient::IContextNotify
    void OnReset() override;
    void OnPlayerUserChanged(PortalClient::IGroup* group) override;
    void OnRoleAppData(PortalClient::IGroup* group, PortalClient::IRole* role, const uint8_t* data,
                       uint32_t bytes) override;
    void OnRolePermissionsChanged(PortalClient::IGroup* group, PortalClient::IRole* role,
                                  uint32_t oldPermissions) override;

    // IMsgReceiver
    IGuildMsgTarget* EnsureGuildForMsg(const Guid& groupId) override { return Ensure(groupId); }
    IGuildMsgTarget* FindGuildForMsg(const Guid& groupId) override { return Find(groupId); }
    CBankSession* GetOpenBankSession() const override { return m_clientActiveBankSession.get(); }
    CBankSession* CreateBankSession(std::unique_ptr<CBankSession> session) override;
    void DestroyBankSessionChecked() override;
    void BroadcastBankSessionReady(CBankSession* session) override;
    void BroadcastRequestResult(uint32_t requestId, uint64_t result) override;

    CGuild* Find(const Guid& groupId) const;
    // The represented guild id of a player (zero for none), as
    // GetCharacterGuild checks it.
    Guid GetCharacterGuildId(CharClient::IPlayer* player) const;
    PortalClient::IGroup* GetWatchedGroup() const { return m_watchedGroup; }
    bool IsAttached() const { return m_portalCli != nullptr; }
    // Makes sure the group has a guild object.
    CGuild* Ensure(const Guid& groupId);
    // The portal context attached, else the calling thread's.
    PortalClient::IContext* Portal() const;

    // Request ids: the first is 0.
    uint32_t NextRequestId() { return m_nextRequestId++; }

    // Null restores the guild messages.
    void SetSender(ISender* sender);
    ISender* Sender() const { return m_sender; }

    // A role name of a creation decoded.
    void OnRoleNameDecoded(uint32_t requestId, uint32_t roleDefault, const char16_t* text);

private:
    struct Creation {
        uint32_t requestId;
        std::array<std::u16string, GuildCommon::ROLE_DEFAULTS> roleNames;
        std::u16string name;
        std::u16string tag;
    };

    bool Delete(const Guid& groupId);
    void DeleteAll();
    void Watch(PortalClient::IGroup* group);
    void Unwatch();
    static bool IsGuildGroup(PortalClient::IGroup* group);
    void SendCreation(Creation& creation);

    GuildCommon::CAppDataStore m_appData{this};
    std::unique_ptr<CBankSession> m_clientActiveBankSession;
    PortalClient::IGroup* m_watchedGroup = nullptr;
    std::map<Guid, std::unique_ptr<CGuild>, GuildCommon::GuidLess> m_guilds;
    TNotifyList<GuildClient::IContextNotify> m_notify;
    PortalClient::IContext* m_portalCli = nullptr;
    uint32_t m_nextRequestId = 0;
    std::vector<Creation> m_pendingCreations;
    ISender* m_sender = GldCliDefaultSender();
};

// The calling thread's own context (not a test's).
CContext* GldCliContextOwn();

}  // namespace GuildClient
