#include "Game/Vendor/Cli/VendCliContext.h"

namespace {

class CVendCliContext final : public VendorClient::IContext {
public:
    void AddNotify(VendorClient::IVendorContextNotify*) override {}
    void RemoveNotify(VendorClient::IVendorContextNotify*) override {}
};

CVendCliContext s_vendCliContext;

}  // namespace

VendorClient::IContext* VendCliContextGet() {
    return &s_vendCliContext;
}
