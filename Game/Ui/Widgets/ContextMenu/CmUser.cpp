/*
 * Decides which entries a person's menu gets and carries out the one chosen. UserMenuOpen makes
 * the frame and calls SetUser, which gathers the facts, turns them into a bit mask and adds the
 * table's entries whose bits are set. The mask is computed from the facts alone, so the rules can
 * be checked without a portal or a view. A chosen command reaches CarryOut, which passes it to the
 * portal, the mail window, the chat or the menu's owner. The frame may destroy itself while it is
 * being filled, so the opener checks that it is still valid before placing it.
 */
#include "Game/Ui/Widgets/ContextMenu/CmUser.h"

#include "Core/Basics/String.h"
#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Param/Param.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"
#include "Game/Ui/Widgets/Mail/MailDialog.h"
#include "Game/View/ViewContext.h"

namespace {

enum : uint32_t {
    USER_MENU_MOUSE = FRAME_MOUSE_ENABLE_BUTTONS | FRAME_MOUSE_ENABLE_HOVER,
};

// The entries in display order, each with its text.
constexpr ContextMenuEntryText USER_MENU_ORDER[] = {
    {USER_MENU_ADD_FRIEND, 297300},
    {USER_MENU_WHISPER, 297301},
    {USER_MENU_INVITE_TO_PARTY, 297302},
    {USER_MENU_OWNER_COMMAND, 297303},
    {USER_MENU_SEND_MAIL, 297304},
    {USER_MENU_REMOVE_FRIEND, 297305},
    {USER_MENU_BLOCK, 297306},
    {USER_MENU_UNBLOCK, 297307},
    {USER_MENU_TOURNAMENT_REQUEST, 297308},
};

// The name the menu acts with: the one it was given, else the portal's.
const char16_t* UserMenuResolveName(const Guid& userId, const char16_t* storedName) {
    // An empty name counts as none, because SetUser stores a null name as empty.
    if (storedName && *storedName)
        return storedName;
    PortalClient::IContext* portal = PlCliContextGet();
    if (!portal)
        return nullptr;
    // A known user settles the name, even an empty one; the contact is asked only when the portal
    // has no such user.
    if (PortalClient::IUser* user = portal->FindUser(userId))
        return user->GetName();
    if (PortalClient::IContact* contact = portal->FindContact(userId))
        return contact->GetContactName();
    return nullptr;
}

}  // namespace

// For an online person without a contact, in the world, with the full style and no demo flag, bits
// 0, 1, 3, 4, 5 and 6 are set: 1 + 2 + 8 + 16 + 32 + 64 = 123.
uint32_t UserMenuEntryMask(const UserMenuFacts& facts) {
    const bool other = !facts.self;
    // Relies on the order of the contact kinds: FOLLOWING and everything above it counts as a
    // friend. The kind is read only when there is a contact.
    const bool isFriend = facts.hasContact && facts.contactKind >= PortalClient::PORTAL_CONTACT_KIND_FOLLOWING;
    const bool blocked = facts.hasContact && facts.contactKind == PortalClient::PORTAL_CONTACT_KIND_BLOCKED;
    uint32_t mask = 0;
    const auto show = [&mask](uint32_t command, bool when) {
        if (when)
            mask |= ContextMenuBit(command);
    };
    show(USER_MENU_INVITE_TO_PARTY, other && facts.inWorld && facts.online);
    show(USER_MENU_ADD_FRIEND, other && facts.full && !isFriend && !facts.demo);
    show(USER_MENU_REMOVE_FRIEND, other && facts.full && isFriend && !facts.demo);
    // Mail needs no online state, unlike the invitation and the whisper.
    show(USER_MENU_SEND_MAIL, other && facts.inWorld);
    show(USER_MENU_OWNER_COMMAND, other && facts.full && !facts.demo);
    show(USER_MENU_WHISPER, other && facts.inWorld && facts.online);
    // Exactly one of block and unblock is shown for another person, so the mask can be 0 only for
    // the player's own user.
    show(USER_MENU_BLOCK, other && !blocked);
    show(USER_MENU_UNBLOCK, other && blocked);
    show(USER_MENU_TOURNAMENT_REQUEST, facts.hasTournament && facts.online);
    return mask;
}

UserMenuFacts UserMenuGatherFacts(const Guid& userId, bool full) {
    UserMenuFacts facts = {};
    facts.full = full;
    facts.inWorld = ViewGetSceneKind() == VIEW_GAMEPLAY;
    facts.demo = ParamGetFlag(PARAM_FLAG_DEMO) != 0;
    PortalClient::IContext* portal = PlCliContextGet();
    // Without a portal the remaining facts stay false: the person counts as someone else, offline
    // and without a contact.
    if (!portal)
        return facts;
    PortalClient::IUser* own = portal->GetClientUser();
    // A zero id means that only a name is known, so it is never taken for the player, even if the
    // portal's own ids are still zero. The client user may be null and is then left out of the
    // comparison.
    facts.self = !PortalClient::PlGuidIsZero(userId) &&
                 (PortalClient::PlGuidEquals(userId, portal->GetAccountUserId()) ||
                  (own && PortalClient::PlGuidEquals(userId, own->GetId())));
    PortalClient::IUser* user = portal->FindUser(userId);
    PortalClient::IContact* contact = portal->FindContact(userId);
    facts.hasContact = contact != nullptr;
    facts.contactKind = contact ? contact->GetKind() : 0;
    // The user's status wins over the contact's; 0 stands in when the portal knows neither.
    const uint32_t status = user ? user->GetStatus() : contact ? contact->GetUserStatus() : 0;
    facts.online = status != PortalClient::PORTAL_STATUS_OFFLINE;
    // The portal publishes no tournament id yet: the request stays hidden.
    facts.hasTournament = false;
    return facts;
}

namespace Ui::ContextMenu {

class CUserMenu final : public TMenuFrame<CUserMenu, IUserMenu> {
public:
    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), USER_MENU_MOUSE); }

    // IUserMenu
    void SetUser(const Guid& userId, const char16_t* userName) override {
        const uint32_t self = ThisFrame();
        m_userId = userId;
        m_userName.Set(userName ? userName : u"");
        // Old entries go first, so a second call rebuilds the menu for the new user.
        FrameDestroyChildren(self);
        const uint32_t mask = UserMenuEntryMask(UserMenuGatherFacts(userId, FrameTestStyles(self, USER_MENU_STYLE_FULL) != 0));
        if (!mask) {
            // Ends this menu's own frame, so nothing may touch the object afterwards; UserMenuOpen
            // notices through FrameIsValid.
            FrameDestroy(self);
            return;
        }
        ContextMenuAddTableEntries(self, this, USER_MENU_ORDER, mask, 0);
    }

    // Every action looks the user up again. What it needs is copied first:
    // the owner's command may close the menu.
    void CarryOut(uint32_t command) {
        const Guid userId = m_userId;
        const TString<char16_t> stored = m_userName;
        // The result may point into the local copy, which lives until the end of the function.
        const char16_t* name = UserMenuResolveName(userId, stored.Ptr());
        PortalClient::IContext* portal = PlCliContextGet();
        switch (command) {
        case USER_MENU_INVITE_TO_PARTY:
            if (portal)
                portal->InviteToParty(userId);
            break;
        case USER_MENU_ADD_FRIEND:
            if (!portal)
                break;
            // The id is preferred. With a zero id and the stored name "Bo" the request goes out by
            // name; with neither, nothing is sent.
            if (!PortalClient::PlGuidIsZero(userId))
                portal->AddFriend(userId);
            else if (stored.Ptr() && *stored.Ptr())
                portal->AddFriend(stored.Ptr());
            break;
        case USER_MENU_REMOVE_FRIEND:
        // Friendship and block are both kinds of contact, so removing the contact ends either.
        case USER_MENU_UNBLOCK:
            if (portal)
                portal->RemoveContact(userId);
            break;
        case USER_MENU_SEND_MAIL:
            // Mail is addressed by name alone, so without a resolved name nothing opens.
            if (name && *name)
                MailDialogComposeToName(name);
            break;
        case USER_MENU_OWNER_COMMAND:
            ASSERTMSG(GetNotifyTarget(), "FrameIsTFrame()");
            if (IUserMenuNotify* owner = GetNotifyTarget())
                owner->OnUserMenuOwnerCommand();
            break;
        case USER_MENU_WHISPER:
            if (name && *name)
                CtCliContextGet()->OpenWhisper(userId, name);
            break;
        case USER_MENU_BLOCK:
            if (portal)
                portal->BlockUser(userId);
            break;
        case USER_MENU_TOURNAMENT_REQUEST:
            // Taken by the tournament service once the game browser has one.
            break;
        default:
            ASSERTMSG(false, "No valid case for switch variable 'command'");
        }
    }

private:
    Guid m_userId{};
    TString<char16_t> m_userName;
};

}  // namespace Ui::ContextMenu

uint32_t UserMenuOpen(uint32_t parentFrameId, uint32_t childCode, Vec2 point, const Guid& userId,
                      const char16_t* userName, Ui::IUserMenuNotify* owner, bool full) {
    // Frees the child code for the new frame; opening twice replaces the menu instead of stacking
    // a second one.
    if (const uint32_t old = FrameGetChild(parentFrameId, childCode))
        FrameDestroy(old);
    const uint32_t style = USER_MENU_STYLE | (full ? uint32_t(USER_MENU_STYLE_FULL) : 0u);
    const uint32_t menu = FrameCreate(parentFrameId, style, childCode, UserMenuFrameProc, owner);
    if (!menu)
        return 0;
    CtlInstanceFromFrame<Ui::IUserMenu>(menu)->SetUser(userId, userName);
    // Asks by frame id, since SetUser destroys the frame when no entry applies and the interface
    // pointer would then be dead.
    if (!FrameIsValid(menu))
        return 0;
    ContextMenuPlace(menu, point);
    return menu;
}

void UserMenuFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ContextMenu::CUserMenu::FrameProc(hdr, param, out);
}
