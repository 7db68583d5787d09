#pragma once
// The vendor client, as far as it exists: no vendor ever opens, so its
// listeners are never told anything. Client context thread only.

namespace VendorClient {

// Listeners of the vendor client; every operation has an empty default.
class IVendorContextNotify {
public:
    virtual void OnVendorOpened() {}

protected:
    ~IVendorContextNotify() = default;
};

class IContext {
public:
    virtual void AddNotify(IVendorContextNotify* notify) = 0;
    virtual void RemoveNotify(IVendorContextNotify* notify) = 0;

protected:
    ~IContext() = default;
};

}  // namespace VendorClient

VendorClient::IContext* VendCliContextGet();
