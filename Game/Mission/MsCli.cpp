#include "Game/Mission/MsCli.h"

namespace {

class CInsCliNoInstance final : public InstanceClient::IContext {
public:
    uint32_t IsInInstance() override { return 0; }
};

}  // namespace

InstanceClient::IContext* InsCliContextGet() {
    static CInsCliNoInstance s_context;
    return &s_context;
}

uint32_t MsCliGetPlayerFlag10() {
    return 0;
}
