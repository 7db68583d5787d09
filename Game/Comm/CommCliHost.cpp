#include "Game/Comm/CommCliHost.h"

#include "Core/Common/Guid.h"
#include "Engine/Model/ModelInt.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Mission/MsCli.h"
#include "Game/Mission/MsnState.h"
#include "Game/Net/GcTrans.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Services/Url/Url.h"

namespace {

constexpr uint32_t COMM_ACCOUNT_KIND_STAFF = 1;

// The thread's contexts. What the chat and portal contexts do not offer
// yet answers "none".
class CCommCliHost final : public ICommCliHost {
public:
    bool IsStaffAccount() override { return GcGetAccountKind() == COMM_ACCOUNT_KIND_STAFF; }
    uint32_t GetSelectionAgentId() override {
        IAgentSelection* selection = AgentSelectionContextGet();
        if (!selection)
            return 0;
        IAgent* agent = selection->GetLockedSelection();
        if (!agent)
            agent = selection->GetInteractionSelection();
        if (!agent)
            agent = selection->GetAutoSelection();
        return agent ? agent->GetAgentId() : 0;
    }
    bool GetSelectedPlayerUser(Guid*) override { return false; }
    bool IsPvpMap() override { return MsnIsPvpMap(); }
    bool IsPvpLobby() override { return MsnIsPvpLobby(); }

    void AddLine(uint32_t channel, uint32_t displayType, const char16_t* codedText) override {
        CtCliContextGet()->AddLine(channel, displayType, codedText, nullptr, nullptr);
    }
    void SendChannel(uint32_t channel, const char16_t* text) override { CtCliContextGet()->SendChannel(channel, text); }
    const char16_t* GetChannelLine(uint32_t, uint32_t) override { return nullptr; }
    const char16_t* GetChannelName(uint32_t) override { return u""; }

    void InviteToParty(const char16_t*) override {}
    void InviteToParty(const Guid&) override {}
    void JoinParty(const char16_t*) override {}
    void JoinParty(const Guid&) override {}
    void LeaveParty() override {}
    bool GetStatus(uint32_t* status) override {
        PortalClient::IUser* user = PlCliContextGet()->GetClientUser();
        if (!user)
            return false;
        *status = user->GetStatus();
        return true;
    }
    void SetStatus(uint32_t status) override { PlCliContextGet()->SetStatus(status); }
    void DebugCommand(const char16_t*, char16_t* out, uint32_t chars) override {
        if (chars)
            out[0] = 0;
    }
    void EnumRemovable(uint32_t, FRemovable, void*) override {}

    void OpenBugReport() override {}
    void OpenAddress(const char* address) override { UrlOpenAddress(address); }
    void ToggleLod() override { NModel::ModelSetLodEnabled(!NModel::ModelIsLodEnabled()); }
    void Return() override {}
};

ICommCliHost* s_commTestHost = nullptr;

}  // namespace

ICommCliHost* CommCliHostGet() {
    static CCommCliHost s_host;
    return s_commTestHost ? s_commTestHost : &s_host;
}

void CommCliHostSet(ICommCliHost* host) {
    s_commTestHost = host;
}
