#pragma once
// A guild's roles (ranks): each wraps one role of the guild's portal group
// and adds the game data of its role app data (icon, permission bits). Of
// the permission kinds, three are flags of the portal role (changed at the
// portal service); the others are bits of the app data (changed with a game
// message).

#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Guild/GldRoster.h"

#include <map>
#include <memory>

namespace GuildClient {

class CGuild;

class CRole final : public IRole, public GuildCommon::CRole {
public:
    CRole(CGuild* guild, PortalClient::IRole* portalRole) : m_guild(guild), m_portalRole(portalRole) {}

    // IRole
    bool CanEdit() const override;
    bool CanChangePermission(uint32_t kind) const override;
    uint32_t GetIcon() const override { return GetIconNumber(); }
    const char16_t* GetName() const override;
    PortalClient::IRole* GetPortalRole() const override { return m_portalRole; }
    bool HasPermission(uint32_t kind) const override;
    void Delete() override;
    void SetNameAndIcon(const char16_t* name, uint32_t icon) override;
    void SetPermission(uint32_t permissionDefId, bool enabled) override;
    void SetOrder(uint32_t position, bool insert) override;

private:
    // The client user's role outranks this one, and this one is real or
    // leads; null when not.
    const CRole* EditorRole() const;
    void Renumber(bool leaveOutSelf, uint32_t position, bool insert);

    CGuild* m_guild;
    PortalClient::IRole* m_portalRole;
};

class CRoster final : public IRoster {
public:
    explicit CRoster(CGuild* guild) : m_guild(guild) {}

    // IRoster
    bool CanCreateRoles() const override;
    IRole* FindRole(const PortalClient::IRole* portalRole) const override { return Find(portalRole); }
    void CreateRole(const char16_t* name, uint32_t icon) override;

    CRole* Find(const PortalClient::IRole* portalRole) const;
    // A role of the guild's group; false for a null role, another group's
    // or one already held.
    bool AddRole(PortalClient::IRole* portalRole);
    void RemoveRole(PortalClient::IRole* portalRole);
    // A packed role app-data entry (GldPack.h): the change mask
    // (bit 0 icon, bit 1 permissions); indexed entries change nothing.
    uint32_t ApplyAppData(PortalClient::IRole* portalRole, const uint8_t* bytes, uint32_t count);
    uint32_t Count() const { return uint32_t(m_roles.size()); }

private:
    CGuild* m_guild;
    std::map<const PortalClient::IRole*, std::unique_ptr<CRole>> m_roles;
};

}  // namespace GuildClient
