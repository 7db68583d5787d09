#pragma once
// The guild client: the client's model of guilds. A guild is a portal group
// of type 0 ("kx2:Guild"); its name, members and roles come from the portal
// context, its state from the group's app data and history event lists
// (GldAppDataStore.h, GldCliHistoryList.h). The context keeps one guild
// object per guild group the portal context knows, watches the guild that
// the client user's player represents and sends the guild's game actions to
// the game server (GldCliMsg.h). One context per client context thread
// (slot 28); everything runs on that thread.

#include "Core/Common/Guid.h"
#include "Game/Guild/GldCommon.h"
#include "Game/Guild/GldRoster.h"

#include <cstdint>

namespace CharClient {
class IPlayer;
}  // namespace CharClient

namespace Content {
class IGuildUpgradeDef;
}  // namespace Content

namespace PortalClient {
class IGroup;
class IRole;
class IUser;
}  // namespace PortalClient

namespace GuildClient {

class CActiveUpgrade;
class CBankSession;
class CEmblem;
class CInfluence;
class CUpgradeQueued;
class CTechInventoryItem;
class IGuild;
class IGuildHistoryListEvent;
class IRole;

enum : uint32_t {
    // The watch the context holds on the represented guild's portal group
    // (members and rules).
    GUILD_WATCH_FLAGS = 6,
    // Coded texts: a literal as it stands; a guild tag in brackets.
    GUILD_TEXT_LITERAL = 49804,
    GUILD_TEXT_TAG = 49787,
    // The tag whose guild shows the developers' icon.
    GUILD_DEVELOPER_TAG_ICON_FILE = 16934367,
};

// Listeners of one guild; every event passes the guild first and has an
// empty default.
class IGuildNotify {
public:
    virtual void OnActiveUpgradeAdded(IGuild* guild, const CActiveUpgrade* upgrade) {}
    // Before the upgrade is deleted.
    virtual void OnActiveUpgradeRemoved(IGuild* guild, const CActiveUpgrade* upgrade) {}
    virtual void OnEmblemChanged(IGuild* guild) {}
    // A full list replaced the events of that list type.
    virtual void OnHistoryListReset(IGuild* guild, uint32_t listType) {}
    virtual void OnHistoryEventAdded(IGuild* guild, const IGuildHistoryListEvent* event) {}
    virtual void OnInfluenceChanged(IGuild* guild, int64_t previous) {}
    virtual void OnMotdChanged(IGuild* guild) {}
    virtual void OnResearchLevelChanged(IGuild* guild, uint32_t category, uint32_t previousLevel) {}
    virtual void OnRoleIconChanged(IGuild* guild, IRole* role) {}
    virtual void OnRolePermissionsChanged(IGuild* guild, IRole* role) {}
    virtual void OnTagChanged(IGuild* guild) {}
    virtual void OnTechItemAdded(IGuild* guild, const CTechInventoryItem* item) {}
    virtual void OnTechItemRemoved(IGuild* guild, const Content::IGuildUpgradeDef* upgradeDef) {}
    virtual void OnTechItemChanged(IGuild* guild, const CTechInventoryItem* item, uint32_t previousCount) {}
    virtual void OnQueuedUpgradeAdded(IGuild* guild, const CUpgradeQueued* item) {}
    // Before the queued upgrade is deleted.
    virtual void OnQueuedUpgradeRemoved(IGuild* guild, const CUpgradeQueued* item) {}
    virtual void OnQueuedUpgradeUpdated(IGuild* guild, const CUpgradeQueued* item) {}
    // The guild goes away; it is still valid during the call.
    virtual void OnGuildDestroyed(IGuild* guild) {}

protected:
    ~IGuildNotify() = default;
};

// A guild role (rank): a portal role of the guild's group with the game's
// icon and permissions.
class IRole {
public:
    // The client user's role outranks this one and may manage roles.
    virtual bool CanEdit() const = 0;
    virtual bool CanChangePermission(uint32_t kind) const = 0;
    virtual uint32_t GetIcon() const = 0;
    virtual const char16_t* GetName() const = 0;
    virtual PortalClient::IRole* GetPortalRole() const = 0;
    // A permission kind (GuildCommon::EGuildPermissionKind).
    virtual bool HasPermission(uint32_t kind) const = 0;
    // Asks the portal to drop the role; the others are renumbered.
    virtual void Delete() = 0;
    virtual void SetNameAndIcon(const char16_t* name, uint32_t icon) = 0;
    // permissionDefId: a guild permission definition's data id.
    virtual void SetPermission(uint32_t permissionDefId, bool enabled) = 0;
    // Moves the role to rank position (2 is the first below the leader).
    virtual void SetOrder(uint32_t position, bool insert) = 0;
    virtual ~IRole() = default;
};

class IRoster {
public:
    virtual bool CanCreateRoles() const = 0;
    virtual IRole* FindRole(const PortalClient::IRole* portalRole) const = 0;
    virtual void CreateRole(const char16_t* name, uint32_t icon) = 0;

protected:
    ~IRoster() = default;
};

// A guild the client knows.
class IGuild {
public:
    // The portal group, null while the portal context does not hold it.
    virtual PortalClient::IGroup* GetGroup() const = 0;
    virtual const Guid& GetGroupId() const = 0;
    // *enumIndex starts at 0 and moves past the event answered; null at the
    // end. The events of the four lists, mixed, in the order they came.
    virtual const IGuildHistoryListEvent* EnumHistoryEventsOfType(uint32_t* enumIndex, uint32_t listType) const = 0;
    virtual const IGuildHistoryListEvent* EnumHistoryEvents(uint32_t* enumIndex) const = 0;
    // Coded texts (GUILD_TEXT_LITERAL with the group's name; null without
    // a group), (GUILD_TEXT_TAG with the tag), (the message of the day).
    virtual const char16_t* GetNameText() const = 0;
    virtual const char16_t* GetTagText() const = 0;
    virtual const char16_t* GetMotdText() const = 0;
    // Plain texts: the group's name (empty without a group), the tag and
    // the message of the day (empty for none).
    virtual const char16_t* GetName() const = 0;
    virtual const char16_t* GetTag() const = 0;
    virtual const char16_t* GetMotd() const = 0;
    // The member of the leader rank, or null.
    virtual PortalClient::IUser* GetLeader() const = 0;
    // Members of a real role.
    virtual uint32_t GetMemberCount() const = 0;
    // Who set the message of the day (zero for nobody).
    virtual const Guid& GetMotdAuthorId() const = 0;
    // Two words {file id, 0} of the developers' icon for their tag, else null.
    virtual const uint32_t* GetDeveloperTagIcon() const = 0;
    // A listener already listed is not listed again.
    virtual void AddNotify(IGuildNotify* notify) = 0;
    virtual void RemoveNotify(IGuildNotify* notify) = 0;

    // Checks of the client user's permissions, and the actions they guard.
    virtual bool CanActivateTechItem(const CTechInventoryItem* techItem) const = 0;
    virtual bool CanBoostUpgradeTime(const CUpgradeQueued* queuedUpgrade) const = 0;
    virtual bool CanBoostUpgrades() const = 0;
    virtual bool CanQueueUpgrades() const = 0;
    virtual bool CanQueueGuildUpgrade(const Content::IGuildUpgradeDef* upgradeDef) const = 0;
    virtual bool CanSetMotd() const = 0;
    // Each answers its request id (OnRequestResult); nothing is sent (and
    // 0 answered) when its check refuses.
    virtual uint32_t ActivateTechItem(const CTechInventoryItem* techItem) = 0;
    virtual uint32_t BoostUpgradeTime(const CUpgradeQueued* queuedUpgrade) = 0;
    virtual void SetEmblem(uint32_t backgroundId, uint32_t foregroundId, const uint32_t colorIds[3],
                           uint32_t flags) = 0;
    virtual uint32_t QueueGuildUpgrade(const Content::IGuildUpgradeDef* upgradeDef) = 0;
    // The queue items' ids in their new order.
    virtual uint32_t SetUpgradeQueueOrder(uint32_t count, const uint32_t* queueItemIds) = 0;
    virtual uint32_t SetMotd(const char16_t* motd) = 0;

    virtual const CInfluence* GetInfluence() const = 0;
    virtual CInfluence* GetInfluence() = 0;
    virtual const CEmblem* GetEmblem() const = 0;
    virtual CEmblem* GetEmblem() = 0;
    virtual const IRoster* GetRoster() const = 0;
    virtual IRoster* GetRoster() = 0;
    // The available influence (0 before the app data names it).
    virtual int64_t GetAvailableInfluence() const = 0;

    // History lists (GuildCommon::EGuildHistoryListType) watched for the
    // current shard; a shard of 0 or a missing group does nothing.
    virtual void WatchHistoryLists(uint32_t count, const uint32_t* listIds) = 0;
    virtual void UnwatchHistoryLists(uint32_t count, const uint32_t* listIds) = 0;
    // Portal watch bits on the guild's group; owner names the holder.
    virtual void AddWatch(uint32_t watchFlags, const char* owner) = 0;
    virtual void RemoveWatch(uint32_t watchFlags, const char* owner) = 0;

protected:
    ~IGuild() = default;
};

// Listeners of the context; every event has an empty default.
class IContextNotify {
public:
    // The open bank session is ready to be shown.
    virtual void OnBankSessionReady(CBankSession* session) {}
    // The game server's result of a request; the meaning belongs to the
    // server (0 is success).
    virtual void OnRequestResult(uint32_t requestId, uint64_t result) {}

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    // Follows the calling thread's portal context (from entering the game
    // to leaving it); a second attach only adds guilds of new groups.
    virtual void AttachPortal() = 0;
    // Deletes every guild object and stops following the portal context.
    virtual void DetachPortal() = 0;
    virtual void DestroyBankSession() = 0;
    // A listener already listed is not listed again.
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;
    // The client user's role in the controlled character's guild has the
    // permission kind; false without such a role.
    virtual bool HasPermission(uint32_t kind) const = 0;
    // The guild of the controlled character, or null.
    virtual IGuild* GetControlledGuild() const = 0;
    // The client user's role in that guild, or null.
    virtual IRole* GetPlayerRole() const = 0;
    // The guild of a group id; null for the zero id or an unknown group.
    virtual IGuild* FindGuild(const Guid& groupId) const = 0;
    // The guild a player represents: for the controlled character only a
    // guild in which the client user has a real role; null for none.
    virtual IGuild* GetCharacterGuild(CharClient::IPlayer* player) const = 0;
    // The open bank session once it is complete, else null.
    virtual CBankSession* GetBankSession() const = 0;
    // Starts the creation of a guild; answers the request id its result
    // will carry. The request goes out once the three default role names
    // are decoded (they are made distinct first).
    virtual uint32_t CreateGuild(const char16_t* name, const char16_t* tag) = 0;

protected:
    ~IContext() = default;
};

// The guild of a 16-byte id as other modules keep it; null for none.
IGuild* GldCliFindGuild(const IContext* context, const uint8_t* groupIdBytes);

}  // namespace GuildClient

// The calling thread's context (or the one a test set); never null on a
// thread with a context table.
GuildClient::IContext* GldCliContextGet();
// A test's context answers GldCliContextGet until null restores the thread's.
void GldCliContextSet(GuildClient::IContext* context);
