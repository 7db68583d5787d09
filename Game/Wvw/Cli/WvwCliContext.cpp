#include "Game/Wvw/Cli/WvwCliContext.h"

namespace {

class CWvwCliContext final : public WvwClient::IContext {
public:
    void AddNotify(WvwClient::IWvwContextNotify*) override {}
    void RemoveNotify(WvwClient::IWvwContextNotify*) override {}
};

CWvwCliContext s_wvwCliContext;

}  // namespace

WvwClient::IContext* WvwCliContextGet() {
    return &s_wvwCliContext;
}
