#pragma once
// The guild context itself, for the guild client's own parts: the message
// handlers (GldCliMsg) take request ids, broadcast results and own the bank
// session through it.

#include "Core/Collections/NotifyList.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Guild/Cli/GldCliGuild.h"
#include "Game/Guild/GldAppDataStore.h"
#include "Game/Portal/Cli/PlCliGroup.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GuildClient {

// What the context sends; the guild messages by default (GldCliMsg.h), a
// test's recorder instead.
class ISender {
public:
    virtual void SendCreateGuild(uint32_t requestId, const char16_t* name, const char16_t* tag,
                                 const char16_t* const roleNames[GuildCommon::ROLE_DEFAULTS]) = 0;
    virtual void SendSetMotd(uint32_t requestId, const Guid& groupId, const char16_t* motd) = 0;
    virtual void SendSetEmblem(const Guid& groupId, uint32_t backgroundId, uint32_t foregroundId,
                               const uint32_t colorIds[3], uint32_t flags) = 0;
    virtual void SendQueueUpgrade(uint32_t requestId, const Guid& groupId, uint32_t upgradeDefId) = 0;
    virtual void SendActivateTechItem(uint32_t requestId, const Guid& groupId, uint32_t upgradeDefId) = 0;
    virtual void SendBoostUpgrade(uint32_t requestId, const Guid& groupId, uint32_t queueItemId) = 0;
    virtual void SendUpgradeQueueOrder(uint32_t requestId, const Guid& groupId, uint32_t count,
                                       const uint32_t* queueItemIds) = 0;
    // roleName null: a new role.
    virtual void SendRoleNameAndIcon(const Guid& groupId, const char16_t* roleName, const char16_t* newName,
                                     uint32_t icon) = 0;
    virtual void SendRolePermission(const Guid& groupId, const char16_t* roleName, uint32_t permissionDefId,
                                    bool enabled) = 0;

protected:
    ~ISender() = default;
};

class CContext final : public GuildCommon::IContextBase,
                       public IContext,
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

    CGuild* Find(const Guid& groupId) const;
    // The represented guild id of a player (zero for none), as
    // GetCharacterGuild checks it.
    Guid GetCharacterGuildId(CharClient::IPlayer* player) const;
    PortalClient::IGroup* GetWatchedGroup() const { return m_watchedGroup; }
    bool IsAttached() const { return m_portalCli != nullptr; }
    // The portal context attached, else the calling thread's.
    PortalClient::IContext* Portal() const;

    // Request ids: the first is 0.
    uint32_t NextRequestId() { return m_nextRequestId++; }
    void BroadcastRequestResult(uint32_t requestId, uint64_t result);
    // The bank session of the game server's messages; at most one.
    CBankSession* CreateBankSession(std::unique_ptr<CBankSession> session);
    void DestroyBankSessionChecked();
    CBankSession* GetOpenBankSession() const { return m_clientActiveBankSession.get(); }
    void BroadcastBankSessionReady(CBankSession* session);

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

    CGuild* Ensure(const Guid& groupId);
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
    ISender* m_sender;
};

// The calling thread's own context (not a test's).
CContext* GldCliContextOwn();

}  // namespace GuildClient
