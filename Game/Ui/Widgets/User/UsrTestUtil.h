/*
 * Gives the user widgets a portal that lives entirely in the test. The fixture installs its
 * decoder and portal before a test body runs, and the test then adds users and contacts and
 * creates widgets with Make. Users, contacts and roles are plain records whose getters read public
 * fields at the time of the call. Changing a field notifies nobody, so a test changes the field
 * first and then uses Tell or TellGroup with the matching notification. On the way out the frames
 * go before the portal is unset, so that widgets can still unregister from it.
 */
#pragma once
// The user widgets' tests: the dialog controls' fixture with a decoder
// that shows a coded text's structure ("90551(l1='Ann',l2='Kell')"), and a
// portal context of test users and contacts that keeps its listeners and
// tells them what a test changes.

#include "Tests/TestNotify.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CUserTestUser final : public PortalClient::CTestUser {
public:
    // The number fills only the first field of the id. Lookups compare the whole id, so users that
    // a test must tell apart need different numbers.
    CUserTestUser(uint32_t id, std::u16string name) : name(std::move(name)) { m_id.data1 = id; }

    const char16_t* GetName() override { return name.c_str(); }
    uint32_t GetStatus() override { return status; }
    // An empty name is reported as null, so a user without a character differs from one whose name
    // is an empty string.
    const char16_t* GetCharacterName() override { return character.empty() ? nullptr : character.c_str(); }
    uint32_t GetCraftValueA() override { return profession; }
    uint32_t GetCraftValueB() override { return level; }
    int32_t GetCraftValueC() override { return points; }
    uint32_t GetHS() override { return homeWorld; }
    // Only indexes 0 and 1 have storage. A higher index answers 8 with a rating of 0, the same as
    // a slot that no test has set.
    uint32_t GetTrackedDiscipline(uint32_t index) override { return index < 2 ? disciplines[index] : 8; }
    uint32_t GetTrackedDisciplineLevel(uint32_t index) override { return index < 2 ? ratings[index] : 0; }
    const uint8_t* GetGuildId() override { return guild; }
    PortalClient::IUser* AsUser() override { return this; }
    // The flags are added as numbers, not merged as bits: adding 3 and removing 1 leaves 2, and
    // adding 1 twice also gives 2. Balanced calls bring the sum back to 0, so a watch left behind
    // shows up as a remainder.
    void AddWatch(uint32_t flags, const char*) override { watch += int32_t(flags); }
    void RemoveWatch(uint32_t flags, const char*) override { watch -= int32_t(flags); }

    std::u16string name;
    std::u16string character;
    uint32_t status = PortalClient::PORTAL_STATUS_ONLINE;
    uint32_t profession = 0;
    uint32_t level = 0;
    int32_t points = -1;
    uint32_t homeWorld = 0;
    uint32_t disciplines[2] = {8, 8};
    uint32_t ratings[2] = {};
    uint8_t guild[16] = {};
    // The sum of the watch bits held.
    int32_t watch = 0;
};

// Borrows its user, which must not be null and must outlive the contact, since the id and the
// status are read through it on each call. The nickname doubles as the display name.
class CUserTestContact final : public PortalClient::IContact {
public:
    CUserTestContact(PortalClient::IUser* user, uint32_t kind) : user(user), kind(kind) {}

    uint32_t GetSerial() override { return 0; }
    PortalClient::IUser* GetUser() override { return user; }
    const Guid& GetTargetUserId() override { return user->GetId(); }
    const char16_t* GetContactName() override { return u""; }
    const char16_t* GetNickname() override { return nickname.c_str(); }
    uint32_t GetKind() override { return kind; }
    uint32_t GetValue() override { return 0; }
    const char16_t* GetDisplayName() override { return nickname.c_str(); }
    uint32_t GetUserStatus() override { return user->GetStatus(); }
    uint32_t SetNickname(const char16_t*) override { return 0; }

    PortalClient::IUser* user;
    uint32_t kind;
    std::u16string nickname;
};

// One flag decides the whole role: true is a full member, false a pending invitation. Neither kind
// is a leader, outranks another role or has a permission.
class CUserTestRole final : public PortalClient::IRole {
public:
    explicit CUserTestRole(bool real) : real(real) {}

    bool IsRealOrLeader() override { return real; }
    bool IsRealNonLeader() override { return real; }
    bool IsReal() override { return real; }
    bool Outranks(PortalClient::IRole*) override { return false; }
    bool CanHold(uint32_t) override { return false; }
    uint32_t GetSerial() override { return 0; }
    uint32_t GetPermissions() override { return 0; }
    PortalClient::IGroup* GetGroup() override { return nullptr; }
    const char16_t* GetName() override { return real ? u"member" : u"invited"; }
    uint32_t GetRank() override { return 0; }
    bool HasPermission(uint32_t) override { return false; }
    bool IsPending() override { return !real; }
    bool IsLeader() override { return false; }
    uint32_t ClearRoleData() override { return 0; }
    uint32_t SetRoleData(uint32_t, const char16_t*, uint32_t) override { return 0; }
    uint32_t SetRank(uint32_t) override { return 0; }

    bool real;
};

// A guild whose members hold the roles a test gives them.
class CUserTestGroup final : public PortalClient::CTestGroup {
public:
    explicit CUserTestGroup(uint32_t id) { m_id.data1 = id; }

    PortalClient::IGroup* AsGroup() override { return this; }
    // Finds the role by the user's address, not by its id, and answers null for a user without an
    // entry. The map owns neither users nor roles, so the test must keep both alive.
    PortalClient::IRole* FindRoleOfUser(PortalClient::IUser* user) override {
        const auto role = roles.find(user);
        return role == roles.end() ? nullptr : role->second;
    }

    std::map<PortalClient::IUser*, PortalClient::IRole*> roles;
};

// Owns the users and contacts it hands out, but keeps listeners as bare pointers, so a listener
// has to remove itself before it is destroyed.
class CUserTestPortal final : public PortalClient::CTestContext {
public:
    void AddNotify(PortalClient::IContextNotify* notify) override { listeners.push_back(notify); }
    // Erases every entry equal to the pointer, so one removal also undoes a listener that was
    // added twice.
    void RemoveNotify(PortalClient::IContextNotify* notify) override { std::erase(listeners, notify); }
    void AddGroupNotify(PortalClient::IGroupNotify* notify) override { groupListeners.push_back(notify); }
    void RemoveGroupNotify(PortalClient::IGroupNotify* notify) override { std::erase(groupListeners, notify); }
    PortalClient::IUser* FindUser(const Guid& id) override {
        // The first user with the id wins, in the order they were added; an unknown id gives null.
        for (const auto& user : users) {
            if (PortalClient::PlGuidEquals(user->GetId(), id))
                return user.get();
        }
        return nullptr;
    }
    PortalClient::IContact* FindContact(const Guid& id) override {
        for (const auto& contact : contacts) {
            if (PortalClient::PlGuidEquals(contact->GetTargetUserId(), id))
                return contact.get();
        }
        return nullptr;
    }

    // The returned pointer stays valid while more users are added, because the vector moves only
    // the owning pointers and not the users themselves.
    CUserTestUser* AddUser(uint32_t id, std::u16string name) {
        users.push_back(std::make_unique<CUserTestUser>(id, std::move(name)));
        return users.back().get();
    }
    CUserTestContact* AddContact(PortalClient::IUser* user, uint32_t kind) {
        contacts.push_back(std::make_unique<CUserTestContact>(user, kind));
        return contacts.back().get();
    }
    // Tells every listener (a listener may go).
    template <class F>
    void Tell(F call) {
        TestNotifyEach(listeners, call);
    }
    template <class F>
    void TellGroup(F call) {
        TestNotifyEach(groupListeners, call);
    }

    std::vector<std::unique_ptr<CUserTestUser>> users;
    std::vector<std::unique_ptr<CUserTestContact>> contacts;
    std::vector<PortalClient::IContextNotify*> listeners;
    std::vector<PortalClient::IGroupNotify*> groupListeners;
};

class CUserTestBase : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        CCtlDialogTestBase::SetUp();
        // Installed before the test body runs, because a widget may look up the portal as early as
        // its constructor, as the user tool tip does to register itself.
        TextSetDecoder(&m_render);
        PlCliContextSet(&m_portal);
    }
    void TearDown() override {
        // The frames must go while the portal is still set: the tool tip's destructor looks the
        // portal up again to remove itself, and would skip that step if it found null.
        FrameDestroyChildren(m_parent);
        PlCliContextSet(nullptr);
        CCtlDialogTestBase::TearDown();
    }
    // A frame of the class under the test parent, laid out.
    uint32_t Make(FFrameProc proc, uint32_t style = 0, void* createParam = nullptr, uint32_t childCode = 1) {
        const uint32_t id = FrameCreate(m_parent, style, childCode, proc, createParam);
        FrameSetPosAndSize(id, {100, 300}, {0, 0});
        Advance();
        return id;
    }
    // What a text control shows, as the decoder renders it.
    static std::string Shown(uint32_t textFrame) {
        // An empty array is turned into an empty string without reading its pointer. Otherwise the
        // text is read up to its terminating zero.
        TFArray<char16_t> text;
        CtlTextGetDecodedText(textFrame, &text);
        const std::u16string shown = text.Count() ? std::u16string(text.Ptr()) : std::u16string();
        // Each 16-bit unit is narrowed to one char, so only ASCII text comes through unchanged;
        // expected strings should keep to it.
        return std::string(shown.begin(), shown.end());
    }
    static std::string Rendered(const char16_t* coded) { return ErrorTestRender(coded); }

    CErrorTestDecoder m_render;
    CUserTestPortal m_portal;
};
