#pragma once
// The context menus' tests: a portal context of a few users and contacts
// that writes the requests it gets ("InviteToParty 2", "AddFriend Bo"), party
// channels that write theirs ("SetRole 2 0", "Leave"), a chat context that
// writes the whispers it opens and a mail window that writes the names it
// is addressed to, on the root frame's fixture (a view context whose scene
// kind the test sets, command-line flags).

#include "Core/Common/Guid.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Chat/Cli/CtCliTestUtil.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"
#include "Game/Ui/UiRootTestUtil.h"
#include "Game/Ui/Widgets/Mail/MailDialog.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace CmTest {

// Each UTF-16 unit is cut to one char, so only ASCII names come out readable. A null pointer gives
// an empty string.
inline std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out.push_back(char(*text));
    return out;
}

// A user id whose first byte is the number; 0 is the zero id.
inline Guid Id(uint8_t number) {
    // The braces clear all the bytes before the first is written, so two ids made from the same
    // number compare equal as whole ids.
    Guid id{};
    *reinterpret_cast<uint8_t*>(&id) = number;
    return id;
}
inline uint32_t Number(const Guid& id) {
    // Reads the first byte alone, the inverse of Id: Number(Id(2)) is 2. Ids that differ only in
    // later bytes give the same number.
    return *reinterpret_cast<const uint8_t*>(&id);
}

// The mask of the entry codes.
constexpr uint32_t Bits(std::initializer_list<uint32_t> codes) {
    // Bits({0, 5}) sets bits 0 and 5 and gives 33. Codes must be below 32, the width of the mask;
    // a repeated code changes nothing.
    uint32_t mask = 0;
    for (uint32_t code : codes)
        mask |= 1u << code;
    return mask;
}

// All requests of the fixture's stand-ins, in order.
using CRequests = std::vector<std::string>;

// A party channel with one member at most. It keeps the pointers it is given without owning them,
// so the list and the member must outlive it.
class CChannel final : public PortalClient::CTestChannel {
public:
    CChannel(CRequests* requests, PortalClient::IUser* member = nullptr)
        : CTestChannel(PortalClient::PORTAL_CHANNEL_TYPE_PARTY), m_requests(requests), m_member(member) {}
    uint32_t SetRole(PortalClient::IUser* user, uint32_t role) override {
        // A null user is written as 0, the same as the zero id: "SetRole 0 1".
        m_requests->push_back("SetRole " + std::to_string(user ? Number(user->GetId()) : 0) + " " +
                              std::to_string(role));
        return 1;
    }
    uint32_t Leave() override {
        m_requests->push_back("Leave");
        return 1;
    }
    uint32_t GetMemberCount() override { return m_member ? 1 : 0; }
    // Agrees with GetMemberCount: index 0 gives the member, or null when there is none, and any
    // higher index gives null.
    PortalClient::IUser* GetMember(uint32_t index) override { return index == 0 ? m_member : nullptr; }

private:
    CRequests* m_requests;
    PortalClient::IUser* m_member;
};

// A portal user whose state a test may change after making it, since the fields are public. Party,
// squad and roles start out empty.
class CUser final : public PortalClient::CTestUser {
public:
    CUser(uint8_t number, std::u16string name, uint32_t status) : m_name(std::move(name)), m_status(status) {
        // The id belongs to the base class, so it is set in the body and not in the initializer
        // list.
        m_id = Id(number);
    }
    const char16_t* GetName() override { return m_name.c_str(); }
    const char16_t* GetDisplayName() override { return m_name.c_str(); }
    uint32_t GetStatus() override { return m_status; }
    PortalClient::IChannel* GetPartyChannel() override { return m_party; }
    PortalClient::IChannel* GetSquadChannel() override { return m_squad; }
    uint32_t GetChannelRole(PortalClient::IChannel* channel) override {
        // Looked up with find and not with the index operator, which would add an entry of role 0
        // for a channel the test never set.
        const auto role = m_roles.find(channel);
        return role == m_roles.end() ? PortalClient::PORTAL_CHANNEL_ROLE_NONE : role->second;
    }
    uint32_t InviteToParty() override {
        // The word "User" in front tells this call on the user apart from the portal's own
        // InviteToParty, which also writes a number.
        m_requests->push_back("User InviteToParty " + std::to_string(Number(m_id)));
        return 1;
    }

    std::u16string m_name;
    uint32_t m_status;
    PortalClient::IChannel* m_party = nullptr;
    PortalClient::IChannel* m_squad = nullptr;
    std::map<PortalClient::IChannel*, uint32_t> m_roles;
    // Null until someone sets it. The portal does so for its own user; for other users the test
    // must set it before InviteToParty is called on them.
    CRequests* m_requests = nullptr;
};

// A contact with its own copy of name and status. It links to no user, so code that wants the
// online state without a portal user has to read GetUserStatus.
class CContact final : public PortalClient::IContact {
public:
    CContact(const Guid& target, std::u16string name, uint32_t kind, uint32_t status)
        : m_target(target), m_name(std::move(name)), m_kind(kind), m_status(status) {}
    uint32_t GetSerial() override { return 0; }
    PortalClient::IUser* GetUser() override { return nullptr; }
    const Guid& GetTargetUserId() override { return m_target; }
    const char16_t* GetContactName() override { return m_name.c_str(); }
    const char16_t* GetNickname() override { return u""; }
    uint32_t GetKind() override { return m_kind; }
    uint32_t GetValue() override { return 0; }
    const char16_t* GetDisplayName() override { return m_name.c_str(); }
    uint32_t GetUserStatus() override { return m_status; }
    uint32_t SetNickname(const char16_t*) override { return 0; }

    Guid m_target;
    std::u16string m_name;
    uint32_t m_kind;
    uint32_t m_status;
};

class CPortal final : public PortalClient::CTestContext {
public:
    // The own user is built by its member initializer without a list, so the body hands the list
    // on to it.
    explicit CPortal(CRequests* requests) : m_requests(requests) { own.m_requests = requests; }

    Guid GetAccountUserId() override { return own.m_id; }
    PortalClient::IUser* GetClientUser() override { return &own; }
    PortalClient::IUser* FindUser(const Guid& id) override {
        // Listed users come before the own user, so a listed user numbered 1 would hide it. An
        // unknown id gives null.
        for (CUser* user : users) {
            if (PortalClient::PlGuidEquals(user->GetId(), id))
                return user;
        }
        return PortalClient::PlGuidEquals(own.GetId(), id) ? &own : nullptr;
    }
    PortalClient::IContact* FindContact(const Guid& id) override {
        for (CContact* contact : contacts) {
            if (PortalClient::PlGuidEquals(contact->m_target, id))
                return contact;
        }
        return nullptr;
    }
    PortalClient::IUser* FindUserByPlayer(CharClient::IPlayer* player) override {
        // A player that was not registered gives null and is not added to the map.
        const auto user = playerUsers.find(player);
        return user == playerUsers.end() ? nullptr : user->second;
    }
    PortalClient::IChannel* GetPartyChannel() override { return party; }
    PortalClient::IChannel* GetSquadChannel() override { return squad; }
    // The overloads by id write the number and those by name write the text, so "AddFriend 2" and
    // "AddFriend Bo" show which one was taken.
    uint32_t InviteToParty(const Guid& id) override { return Add("InviteToParty " + std::to_string(Number(id))); }
    uint32_t InviteToParty(const char16_t* name) override { return Add("InviteToParty " + Narrow(name)); }
    uint32_t JoinParty(const Guid& id) override { return Add("JoinParty " + std::to_string(Number(id))); }
    uint32_t JoinParty(const char16_t* name) override { return Add("JoinParty " + Narrow(name)); }
    uint32_t AddFriend(const Guid& id) override { return Add("AddFriend " + std::to_string(Number(id))); }
    uint32_t AddFriend(const char16_t* name) override { return Add("AddFriend " + Narrow(name)); }
    uint32_t RemoveContact(const Guid& id) override { return Add("RemoveContact " + std::to_string(Number(id))); }
    uint32_t BlockUser(const Guid& id) override { return Add("BlockUser " + std::to_string(Number(id))); }

    // The player's own user has number 1; other people need other numbers, or the menu takes them
    // for the player.
    CUser own{1, u"kx2:Ann.1234", PortalClient::PORTAL_STATUS_ONLINE};
    // Pointers to objects of the test, which must live as long as the portal may be asked for
    // them.
    std::vector<CUser*> users;
    std::vector<CContact*> contacts;
    PortalClient::IChannel* party = nullptr;
    PortalClient::IChannel* squad = nullptr;
    // The portal users of the players of the game.
    std::map<CharClient::IPlayer*, PortalClient::IUser*> playerUsers;

private:
    uint32_t Add(std::string request) {
        m_requests->push_back(std::move(request));
        return 1;
    }
    CRequests* m_requests;
};

class CChat final : public ChatClient::CTestContextStandIn {
public:
    explicit CChat(CRequests* requests) : m_requests(requests) {}
    void OpenWhisper(const Guid& id, const char16_t* name) override {
        // Writes both id and name, as in "Whisper 2 Bo", so that a test can check the pair.
        m_requests->push_back("Whisper " + std::to_string(Number(id)) + " " + Narrow(name));
    }
    void OpenWhisperByName(const char16_t* name) override { m_requests->push_back("WhisperByName " + Narrow(name)); }

private:
    CRequests* m_requests;
};

class CMail final : public Ui::IMailDialogFrame {
public:
    explicit CMail(CRequests* requests) : m_requests(requests) {}
    void ComposeAttachItem(ItemClient::CItem*) override { m_requests->push_back("Mail item"); }
    void ComposeToRecipient(const Guid&, const char16_t* name) override {
        // The id is left out of the line; only the name can be checked here.
        m_requests->push_back("Mail recipient " + Narrow(name));
    }
    void ComposeToName(const char16_t* name) override { m_requests->push_back("Mail to " + Narrow(name)); }

private:
    CRequests* m_requests;
};

// The root frame's fixture with the stand-ins installed, in the game world.
class CMenuTestBase : public CUiRootTestBase {
protected:
    void SetUp() override {
        // The base comes first: the parent frame and the dialog manager used below have to exist.
        CUiRootTestBase::SetUp();
        PlCliContextSet(&m_portal);
        m_command.mail = &m_mail;
        // The previous command is kept so that TearDown can put it back; the dialog manager must
        // not keep a pointer into a finished fixture.
        m_oldCommand = UiDialogMgr()->SetCommand(&m_command);
        // The gameplay scene makes the in-world entries available by default. A test of another
        // scene sets it before opening the menu, because the facts are read at that time.
        SetScene(VIEW_GAMEPLAY);
        m_owner = FrameCreate(m_parent, 0, 4, FrameDefProc, nullptr);
        FrameSetRect(m_owner, {0, 0, 600, 600});
    }
    void TearDown() override {
        // Frames go first, while the portal and the command they may use are still installed; the
        // base is torn down last.
        FrameDestroyChildren(m_parent);
        UiDialogMgr()->SetCommand(m_oldCommand);
        PlCliContextSet(nullptr);
        CUiRootTestBase::TearDown();
    }
    // The child codes of the menu's entries, top first.
    static std::vector<uint32_t> Entries(uint32_t menu) {
        std::vector<uint32_t> codes;
        // Walks the children until the frame system returns 0, so a menu without children gives an
        // empty list.
        for (uint32_t child = FrameGetRelated(menu, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelated(menu, FRAME_REL_NEXT_CHILD, child))
            codes.push_back(FrameGetChildCode(child));
        return codes;
    }
    static std::vector<uint32_t> Disabled(uint32_t menu) {
        std::vector<uint32_t> codes;
        for (uint32_t child = FrameGetRelated(menu, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelated(menu, FRAME_REL_NEXT_CHILD, child)) {
            // The same walk as in Entries, keeping only the disabled ones, so the order matches.
            if (!FrameIsEnabled(child))
                codes.push_back(FrameGetChildCode(child));
        }
        return codes;
    }
    // Releases the mouse over the entry of the code.
    static void Choose(uint32_t menu, uint32_t code) {
        const uint32_t entry = menu ? FrameGetChild(menu, code) : 0;
        // A missing menu or entry fails the test with its code but lets it go on, and no message
        // is sent to frame 0.
        if (!entry) {
            ADD_FAILURE() << "no entry " << code;
            return;
        }
        FrameMouseMsg msg = {};
        // Marks the release as inside the entry. The message goes straight to the entry, with no
        // press or movement before it.
        msg.inside = 1;
        FrameDeliver(FrameIdGet(entry), FRAME_MSG_MOUSE_UP, &msg, nullptr);
    }
    // The requests since the last call.
    CRequests Take() { return std::exchange(m_requests, {}); }

    CRequests m_requests;
    CPortal m_portal{&m_requests};
    CChat m_chat{&m_requests};
    CMail m_mail{&m_requests};
    CDialogMgrTestCommand m_command;
    Ui::IDialogMgrCommand* m_oldCommand = nullptr;
    // The frame the tests open menus under; it goes away with the parent's other children in
    // TearDown.
    uint32_t m_owner = 0;
};

}  // namespace CmTest
