#pragma once
// The contacts widgets' tests: the root frame's fixture (a view context
// whose scene kind the test sets, the frame system, a parent that logs its
// children's notices) with a portal context that has a client user, writes
// the requests it gets ("SetStatus 1", "AddContact Ann") and keeps its
// listeners.

#include "Engine/Controls/CtlDropList.h"
#include "Game/Mission/MsCli.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/UiRootTestUtil.h"

#include <algorithm>
#include <string>
#include <vector>

class CContactsTestUser final : public PortalClient::CTestUser {
public:
    CContactsTestUser(bool local, std::u16string name, uint32_t status)
        : local(local), name(std::move(name)), status(status) {}
    bool IsClient() override { return local; }
    const char16_t* GetName() override { return name.c_str(); }
    uint32_t GetStatus() override { return status; }

    bool local;
    std::u16string name;
    uint32_t status;
};

class CContactsTestPortal final : public PortalClient::CTestContext {
public:
    void AddGroupNotify(PortalClient::IGroupNotify*) override {}
    void RemoveGroupNotify(PortalClient::IGroupNotify*) override {}
    void AddNotify(PortalClient::IContextNotify* notify) override {
        if (std::find(listeners.begin(), listeners.end(), notify) == listeners.end())
            listeners.push_back(notify);
    }
    void RemoveNotify(PortalClient::IContextNotify* notify) override { std::erase(listeners, notify); }
    PortalClient::IUser* GetClientUser() override { return clientUser; }
    uint32_t SetStatus(uint32_t status) override {
        requests.push_back("SetStatus " + std::to_string(status));
        return 1;
    }
    uint32_t AddFriend(const char16_t* name) override {
        requests.push_back("AddFriend " + std::string(name, name + std::char_traits<char16_t>::length(name)));
        return 1;
    }

    // Tells the listeners that the user changed.
    void Changed(PortalClient::IUser* user) {
        for (PortalClient::IContextNotify* notify : std::vector(listeners))
            notify->OnUserStatusChanged(user);
    }
    std::vector<std::string> Take() { return std::exchange(requests, {}); }

    CContactsTestUser own{true, u"Kx2:Ann.1234", PortalClient::PORTAL_STATUS_DEFAULT};
    PortalClient::IUser* clientUser = &own;
    std::vector<PortalClient::IContextNotify*> listeners;
    std::vector<std::string> requests;
};

// A fixture that WantsArt runs on the recording device with the UI
// material cache started, for widgets that take art when they are made.
class CContactsTestBase : public CUiRootTestBase {
protected:
    void SetUp() override {
        if (WantsArt() && !m_device.Open())
            GTEST_SKIP() << "no recording device";
        CUiRootTestBase::SetUp();
        if (WantsArt())
            UiMaterialCache()->Startup();
        PlCliContextSet(&m_portal);
        SetScene(VIEW_GAMEPLAY);
    }
    void TearDown() override {
        FrameDestroyChildren(m_parent);
        PlCliContextSet(nullptr);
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

    CContactsTestPortal m_portal;
    CCtlDialogTestDevice m_device;
};
