#pragma once
// The named roles of a portal group: rank (1 leads; lower outranks higher),
// permission bits, and the requests that change a role's data or rank. A
// group keeps its roles in a CRoleTable keyed by name (case-sensitive).

#include "Core/Common/RefLink.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Portal/PlGroup.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PortalClient {

class CContext;

class IRole {
public:
    virtual ~IRole() = default;
    // A real name, or the leader rank.
    virtual bool IsRealOrLeader() = 0;
    // A real name without the leader rank.
    virtual bool IsRealNonLeader() = 0;
    // The name is a real role.
    virtual bool IsReal() = 0;
    // Both of one group, and this rank is lower than the other's or leads.
    virtual bool Outranks(IRole* other) = 0;
    // False when this role leads and any of PORTAL_ROLE_LEADER_FORBIDDEN is asked.
    virtual bool CanHold(uint32_t permissions) = 0;
    virtual uint32_t GetSerial() = 0;
    virtual uint32_t GetPermissions() = 0;
    virtual IGroup* GetGroup() = 0;
    virtual const char16_t* GetName() = 0;
    virtual uint32_t GetRank() = 0;
    // Any of the bits.
    virtual bool HasPermission(uint32_t permissions) = 0;
    // "invited" or "applied".
    virtual bool IsPending() = 0;
    virtual bool IsLeader() = 0;
    // Requests; each answers its request id (0 when nothing was sent).
    virtual uint32_t ClearRoleData() = 0;
    virtual uint32_t SetRoleData(uint32_t flags, const char16_t* text, uint32_t value) = 0;
    // 0 when the rank is this role's already.
    virtual uint32_t SetRank(uint32_t rank) = 0;
};

class CRole final : public IRole, public IRefTarget<IRole>, public PortalCommon::TRole<Host> {
public:
    CRole(CContext* context, IGroup* group, const char16_t* name);
    ~CRole() override { ClearRefs(); }

    // IRole
    bool IsRealOrLeader() override { return IsRealName() || HasLeaderRank(); }
    bool IsRealNonLeader() override { return IsRealName() && !HasLeaderRank(); }
    bool IsReal() override { return IsRealName(); }
    bool Outranks(IRole* other) override;
    bool CanHold(uint32_t permissions) override;
    uint32_t GetSerial() override { return m_serial; }
    uint32_t GetPermissions() override { return m_permissions; }
    IGroup* GetGroup() override { return m_group; }
    const char16_t* GetName() override { return m_name.c_str(); }
    uint32_t GetRank() override { return m_rank; }
    bool HasPermission(uint32_t permissions) override { return (m_permissions & permissions) != 0; }
    bool IsPending() override { return PortalCommon::PortalConstIsPending(m_name.c_str()); }
    bool IsLeader() override { return HasLeaderRank(); }
    uint32_t ClearRoleData() override;
    uint32_t SetRoleData(uint32_t flags, const char16_t* text, uint32_t value) override;
    uint32_t SetRank(uint32_t rank) override;

    // A group record's values; the events of a change are raised once the
    // role has been applied. Marks the role applied.
    void Apply(uint32_t rank, uint32_t permissions);

private:
    CContext* m_context;
    IGroup* m_group;
};

// A group's roles, keyed by name (case-sensitive), in the order they came.
class CRoleTable {
public:
    CRole* Find(const char16_t* name) const;
    // The role after prev (the first for null); null at the end.
    CRole* Next(const IRole* prev) const;
    // The table takes the role; a name already held is refused (null).
    CRole* Add(std::unique_ptr<CRole> role);
    void Remove(CRole* role);
    bool Empty() const { return m_roles.empty(); }
    uint32_t Count() const { return uint32_t(m_roles.size()); }

private:
    std::vector<std::unique_ptr<CRole>> m_roles;
};

}  // namespace PortalClient
