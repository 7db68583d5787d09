#include "Game/Wvw/Cli/WvwCliContext.h"

namespace {

class CWvwCliContext final : public WvwClient::IContext {
public:
    void AddNotify(WvwClient::IWvwContextNotify*) override {}
    void RemoveNotify(WvwClient::IWvwContextNotify*) override {}
};

CWvwCliContext s_wvwCliContext;
bool s_wvwCliAvailable = false;

}  // namespace

WvwClient::IContext* WvwCliContextGet() {
    return &s_wvwCliContext;
}

bool WvwCliIsAvailable() {
    return s_wvwCliAvailable;
}

void WvwCliSetAvailable(bool available) {
    s_wvwCliAvailable = available;
}
