#pragma once
// The instance client, as far as it exists: the player is in no instance,
// every state bit is clear and its listeners are never told anything.
// Client context thread only.

#include <cstdint>

namespace InstanceClient {

// What an instance join offer carries, as the instance client keeps it.
struct CJoinOffer;

// Listeners of the instance client; every operation has an empty default.
class IContextNotify {
public:
    // The player reached and left the instance's boundary.
    virtual void OnBoundaryStart() {}
    virtual void OnBoundaryEnd() {}
    // The player is about to be removed from the instance.
    virtual void OnKickNotice() {}
    virtual void OnKickNoticeRepeat() {}
    virtual void OnJoinOffer(const CJoinOffer* offer) {}
    virtual void OnClosingNotice() {}
    virtual void OnPendingNotice() {}

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;
    // Bits 1 and 2: a removal from the instance is pending; bit 3: the
    // boundary notice is wanted.
    virtual bool TestStateBit1() = 0;
    virtual bool TestStateBit2() = 0;
    virtual bool TestStateBit3() = 0;
    // Non-zero while the player is inside an instance.
    virtual uint32_t IsInInstance() = 0;

protected:
    ~IContext() = default;
};

}  // namespace InstanceClient

InstanceClient::IContext* InsCliContextGet();
