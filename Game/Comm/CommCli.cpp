#include "Game/Comm/CommCli.h"

namespace {

class CCommCliContext final : public CommClient::IContext {
public:
    void AddNotify(ICommNotify*) override {}
    void RemoveNotify(ICommNotify*) override {}
};

CCommCliContext s_commCliContext;

}  // namespace

CommClient::IContext* CommCliContextGet() {
    return &s_commCliContext;
}
