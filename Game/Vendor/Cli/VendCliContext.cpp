/*
 * Answers the vendor client lookup with a context that ignores listeners and has no active vendor,
 * unless VendCliContextSet has put another in its place.
 */
#include "Game/Vendor/Cli/VendCliContext.h"

namespace {

class CVendCliContext final : public VendorClient::IContext {
public:
    void AddNotify(VendorClient::IVendorContextNotify*) override {}
    void RemoveNotify(VendorClient::IVendorContextNotify*) override {}
};

CVendCliContext s_vendCliContext;
// Borrowed: it must stay alive until it is replaced or reset to null.
VendorClient::IContext* s_vendCliTestContext = nullptr;

}  // namespace

VendorClient::IContext* VendCliContextGet() {
    return s_vendCliTestContext ? s_vendCliTestContext : &s_vendCliContext;
}

void VendCliContextSet(VendorClient::IContext* context) {
    s_vendCliTestContext = context;
}
