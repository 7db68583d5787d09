#include "Game/Instance/Cli/InsCliContext.h"

namespace {

class CInsCliContext final : public InstanceClient::IContext {
public:
    void AddNotify(InstanceClient::IContextNotify*) override {}
    void RemoveNotify(InstanceClient::IContextNotify*) override {}
    bool TestStateBit1() override { return false; }
    bool TestStateBit2() override { return false; }
    bool TestStateBit3() override { return false; }
    uint32_t IsInInstance() override { return 0; }
};

CInsCliContext s_insCliContext;

}  // namespace

InstanceClient::IContext* InsCliContextGet() {
    return &s_insCliContext;
}
