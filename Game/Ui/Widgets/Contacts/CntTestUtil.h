/*
 * Runs the contacts widgets against users and contacts held in memory. The fixture sets its own
 * portal as the portal context before a test makes widgets; their requests collect as strings
 * until the test calls Take, and the test drives the other direction by calls that change the
 * lists and tell the listeners. The lists hold raw pointers, while separate private containers own
 * the added objects and keep their addresses stable. Teardown destroys the widgets before it
 * clears the portal context, because a widget may unregister from it as it goes.
 */
#pragma once
// The contacts widgets' tests: the root frame's fixture (a view context
// whose scene kind the test sets, the frame system, a parent that logs its
// children's notices) with a portal context that has a client user, writes
// the requests it gets ("SetStatus 1", "AddContact Ann") and keeps its
// listeners, and on request users and contacts that it tells its
// listeners of as the portal context does.

#include "Tests/TestNotify.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Text/TextDecoder.h"
#include "Game/Mission/MsCli.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/UiRootTestUtil.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

// Each 16-bit unit is cut to one char, so only ASCII text comes through unchanged. Null gives the
// empty string.
inline std::string CntTestNarrow(const char16_t* text) {
    return text ? std::string(text, text + std::char_traits<char16_t>::length(text)) : std::string();
}

// A decoder that shows what a coded text carries: its literals and numbers
// in order, or, for a text of none, the text as its ids ("21"); the empty
// text shows nothing.
class CContactsTestDecoder final : public ITextDecoder {
public:
    // Answers before it returns, so a widget under test has its text at once. The text handed to
    // the callback is a local and lasts only for that call.
    void Start(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData, unsigned,
               bool) override {
        const std::string rendered = ErrorTestRender(codedString);
        std::string shown;
        // Matches pieces such as l1='Ann' or n2=7: group 2 is the quoted text, group 3 the digits.
        // Those two pieces together show as "Ann7", with nothing between them.
        static const std::regex s_value("[ln][0-9]=('([^']*)'|([0-9]+))");
        // Testing matched rather than the length keeps an empty literal on the group 2 branch,
        // where it adds nothing.
        for (auto it = std::sregex_iterator(rendered.begin(), rendered.end(), s_value); it != std::sregex_iterator();
             ++it)
            shown += (*it)[2].matched ? (*it)[2].str() : (*it)[3].str();
        // A rendering with a parenthesis but no values shows nothing, rather than the raw
        // rendering.
        if (shown.empty() && rendered.find('(') == std::string::npos && rendered != "49789")
            shown = rendered;
        const std::u16string text(shown.begin(), shown.end());
        resultFunc(userData, text.c_str());
    }
    // Nothing can be pending here, as Start has already delivered its result.
    void Cancel(FTextDecodeResult, uint32_t) override {}
};

// A user whose answers are plain fields the test may set at any time. Setting one tells nobody;
// the listeners hear of it when the test calls the portal's Changed.
class CContactsTestUser final : public PortalClient::CTestUser {
public:
    CContactsTestUser(bool local, std::u16string name, uint32_t status)
        : local(local), name(std::move(name)), status(status) {}
    bool IsClient() override { return local; }
    const char16_t* GetName() override { return name.c_str(); }
    uint32_t GetStatus() override { return status; }
    uint32_t GetSerial() override { return serial; }
    // An empty characterName stands for having none: this answers null, while GetDisplayName falls
    // back to the account name.
    const char16_t* GetCharacterName() override { return characterName.empty() ? nullptr : characterName.c_str(); }
    const char16_t* GetDisplayName() override { return characterName.empty() ? name.c_str() : characterName.c_str(); }
    int32_t GetCraftValueC() override { return points; }
    uint32_t GetM() override { return map; }
    PortalClient::IChannel* GetPartyChannel() override { return party; }
    uint32_t GetChannelRole(PortalClient::IChannel* channel) override {
        // The null test matters: a user without a party has a null party too, and a null channel
        // would otherwise match it and get partyRole.
        return channel && channel == party ? partyRole : PortalClient::PORTAL_CHANNEL_ROLE_NONE;
    }
    // Every watch is counted by its holder's tag.
    void AddWatch(uint32_t flags, const char* tag) override { watches[tag] += int(flags); }
    // Sums, not combined bits, so unbalanced watches show: adding 3 twice and removing it once
    // leaves 3, and one removal too many leaves a negative number.
    void RemoveWatch(uint32_t flags, const char* tag) override { watches[tag] -= int(flags); }
    // The watch bits the holder still holds (the sum of its watches).
    int Held(const std::string& tag) const {
        // Looks the tag up without inserting it; a holder that never watched holds 0.
        const auto found = watches.find(tag);
        return found == watches.end() ? 0 : found->second;
    }
    // True also when nobody ever watched; a negative sum makes it false.
    bool HoldsNone() const {
        return std::all_of(watches.begin(), watches.end(), [](const auto& entry) { return entry.second == 0; });
    }

    bool local;
    std::u16string name;
    uint32_t status;
    uint32_t serial = 0;
    std::u16string characterName;
    int32_t points = -1;
    uint32_t map = 0;
    PortalClient::IChannel* party = nullptr;
    uint32_t partyRole = PortalClient::PORTAL_CHANNEL_ROLE_NONE;
    std::map<std::string, int> watches;
};

// A contact that keeps only its target's id and asks the portal for the user at each call. It
// therefore reads as offline while the portal lists no such user, and takes on the user's status
// as soon as he is added.
class CContactsTestContact final : public PortalClient::IContact {
public:
    CContactsTestContact(PortalClient::IContext* portal, const Guid& target, std::u16string name, uint32_t kind,
                         uint32_t serial)
        : portal(portal), target(target), name(std::move(name)), kind(kind), serial(serial) {}
    uint32_t GetSerial() override { return serial; }
    PortalClient::IUser* GetUser() override { return portal->FindUser(target); }
    const Guid& GetTargetUserId() override { return target; }
    const char16_t* GetContactName() override { return name.c_str(); }
    const char16_t* GetNickname() override { return nickname.c_str(); }
    uint32_t GetKind() override { return kind; }
    uint32_t GetValue() override { return 0; }
    const char16_t* GetDisplayName() override { return nickname.empty() ? name.c_str() : nickname.c_str(); }
    uint32_t GetUserStatus() override {
        PortalClient::IUser* user = GetUser();
        return user ? user->GetStatus() : PortalClient::PORTAL_STATUS_OFFLINE;
    }
    // Only records the request, with null as the empty string. The nickname stays the same until
    // the test sets it, so request and portal answer can be checked separately.
    uint32_t SetNickname(const char16_t* alias) override {
        nicknameRequests.push_back(alias ? alias : u"");
        return 1;
    }

    PortalClient::IContext* portal;
    Guid target;
    std::u16string name;
    std::u16string nickname;
    uint32_t kind;
    uint32_t serial;
    std::vector<std::u16string> nicknameRequests;
};

// The portal the widgets see. The public lists are what it enumerates and searches; the private
// containers only own the objects, so one taken off a list stays alive until the portal goes.
class CContactsTestPortal final : public PortalClient::CTestContext {
public:
    void AddGroupNotify(PortalClient::IGroupNotify*) override {}
    void RemoveGroupNotify(PortalClient::IGroupNotify*) override {}
    void AddNotify(PortalClient::IContextNotify* notify) override {
        // A listener that registers twice is kept once, so it is told once and a single
        // RemoveNotify ends it.
        if (std::find(listeners.begin(), listeners.end(), notify) == listeners.end())
            listeners.push_back(notify);
    }
    void RemoveNotify(PortalClient::IContextNotify* notify) override { std::erase(listeners, notify); }
    PortalClient::IUser* GetClientUser() override { return clientUser; }
    // Logs the request and leaves own.status alone; a test that wants the portal's reply sets the
    // status and calls Changed itself.
    uint32_t SetStatus(uint32_t status) override {
        requests.push_back("SetStatus " + std::to_string(status));
        return 1;
    }
    uint32_t AddFriend(const char16_t* name) override {
        requests.push_back("AddFriend " + CntTestNarrow(name));
        return 1;
    }
    PortalClient::IUser* EnumUsers(PortalClient::IUser* prev) override { return Next(users, prev); }
    PortalClient::IUser* FindUser(const Guid& userId) override {
        for (CContactsTestUser* user : users) {
            if (PortalClient::PlGuidEquals(user->GetId(), userId))
                return user;
        }
        return nullptr;
    }
    PortalClient::IContact* EnumContacts(PortalClient::IContact* prev) override { return Next(contacts, prev); }
    PortalClient::IContact* FindContact(const Guid& userId) override {
        for (CContactsTestContact* contact : contacts) {
            if (PortalClient::PlGuidEquals(contact->GetTargetUserId(), userId))
                return contact;
        }
        return nullptr;
    }
    PortalClient::IChannel* GetPartyChannel() override { return own.party; }

    // Tells the listeners that the user changed.
    void Changed(PortalClient::IUser* user) {
        Tell([&](PortalClient::IContextNotify* notify) { notify->OnUserStatusChanged(user); });
    }
    template <class F>
    void Tell(F call) {
        TestNotifyEach(listeners, call);
    }
    // Empties the log as it answers, so each call gives only the requests made since the one
    // before.
    std::vector<std::string> Take() { return std::exchange(requests, {}); }

    // A user of the next id and serial (the client user first when asked),
    // told to the listeners.
    CContactsTestUser& AddUser(std::u16string name, uint32_t status) {
        // A deque keeps its elements in place when it grows at the end, so the pointers in users
        // and the references given to tests stay good.
        CContactsTestUser& user = m_users.emplace_back(false, std::move(name), status);
        Enter(user);
        return user;
    }
    // Until this is called the client user is known to GetClientUser but absent from EnumUsers and
    // FindUser. Call it once at most, as a second call would list him twice.
    void AddOwnUser() { Enter(own); }
    void RemoveUser(CContactsTestUser& user) {
        // The listeners are told while the user can still be found, and only then does he leave
        // the list.
        Tell([&](PortalClient::IContextNotify* notify) { notify->OnUserRemoved(&user); });
        std::erase(users, &user);
    }
    CContactsTestContact& AddContact(const Guid& target, std::u16string name, uint32_t kind) {
        // Users and contacts draw on one counter: a first user gets serial 1 and a contact added
        // next gets 2.
        m_contacts.push_back(std::make_unique<CContactsTestContact>(this, target, std::move(name), kind, ++m_serial));
        contacts.push_back(m_contacts.back().get());
        Tell([&](PortalClient::IContextNotify* notify) { notify->OnContactAdded(contacts.back()); });
        return *contacts.back();
    }
    CContactsTestContact& AddContact(CContactsTestUser& user, uint32_t kind) {
        // Targeting the user's own id is what lets the contact's GetUser lead back to him.
        return AddContact(user.GetId(), user.name, kind);
    }
    void DropContact(CContactsTestContact& contact) {
        Tell([&](PortalClient::IContextNotify* notify) { notify->OnContactRemoved(&contact); });
        std::erase(contacts, &contact);
    }
    void UpdateContact(CContactsTestContact& contact) {
        Tell([&](PortalClient::IContextNotify* notify) { notify->OnContactUpdated(&contact); });
    }

    CContactsTestUser own{true, u"Kx2:Ann.1234", PortalClient::PORTAL_STATUS_DEFAULT};
    // A test sets this to null to play a portal without a client user; own itself remains.
    PortalClient::IUser* clientUser = &own;
    std::vector<PortalClient::IContextNotify*> listeners;
    std::vector<std::string> requests;
    std::vector<CContactsTestUser*> users;
    std::vector<CContactsTestContact*> contacts;

private:
    template <class T, class P>
    static T* Next(const std::vector<T*>& list, P* prev) {
        // A null prev starts the walk and the last element ends it with null. A prev that is no
        // longer in the list ends it as well, and the check before the increment keeps the
        // iterator from passing the end.
        auto at = prev ? std::find(list.begin(), list.end(), prev) : list.begin();
        if (prev && at != list.end())
            ++at;
        return at == list.end() ? nullptr : *at;
    }
    void Enter(CContactsTestUser& user) {
        // The serial and the id are set before the user is listed and announced, so a listener can
        // look him up by id at once. Counting starts at 1, which leaves 0 for a user not yet
        // entered.
        user.serial = ++m_serial;
        user.m_id.data1 = user.serial;
        users.push_back(&user);
        Tell([&](PortalClient::IContextNotify* notify) { notify->OnUserAdded(&user); });
    }

    std::deque<CContactsTestUser> m_users;
    std::vector<std::unique_ptr<CContactsTestContact>> m_contacts;
    uint32_t m_serial = 0;
};

// A fixture that WantsArt runs on the recording device with the UI
// material cache started, for widgets that take art when they are made.
class CContactsTestBase : public CUiRootTestBase {
protected:
    void SetUp() override {
        // The device is opened before the base fixture starts, and the material cache is started
        // after it; teardown closes them in the reverse order.
        if (WantsArt() && !m_device.Open())
            GTEST_SKIP() << "no recording device";
        CUiRootTestBase::SetUp();
        if (WantsArt())
            UiMaterialCache()->Startup();
        PlCliContextSet(&m_portal);
        SetScene(VIEW_GAMEPLAY);
    }
    void TearDown() override {
        // Must come before the portal context is cleared: a bound status selector's destructor
        // fetches the context to unregister.
        FrameDestroyChildren(m_parent);
        PlCliContextSet(nullptr);
        // The connection flag is not part of the fixture object, so it is reset lest one test's
        // setting reach the next.
        MsCliSetPlayerConnected(false);
        CUiRootTestBase::TearDown();
        if (WantsArt()) {
            UiMaterialCache()->Shutdown();
            m_device.Close();
        }
    }
    virtual bool WantsArt() const { return false; }
    // A frame of the class under the test parent, laid out.
    uint32_t Make(FFrameProc proc, uint32_t style, void* createParam = nullptr, uint32_t childCode = 1) {
        const uint32_t id = FrameCreate(m_parent, style, childCode, proc, createParam);
        FrameSetPosAndSize(id, {100, 300}, {0, 0});
        Advance();
        return id;
    }

    // Googletest builds a new fixture object for each test, so the listeners, requests and serials
    // start afresh.
    CContactsTestPortal m_portal;
    CCtlDialogTestDevice m_device;
};
