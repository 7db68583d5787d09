#pragma once
// What the glue's files share: the posts to the client context, the sign-in
// chain and the glue's sign-in state.

#include "Game/Net/GcPortal.h"
#include "Game/Net/GcPortalBodies.h"
#include "Services/PortalCli/PortalCliAuth.h"

#include <atomic>

// Posts an EVENT_QUEUED record (source 0) to the portal context; nothing
// when the glue is not started.
void GcPortalPost(uint32_t code, const void* data, uint32_t bytes);
// The poster of the body conversions.
IGcPortalPost* GcPortalPoster();
// Code 95.
void GcPortalPostCookie(uint32_t cookie, const StsErrorPacked& result);

namespace Gc {

// One sign-in: the sign-in request, the game accounts, the game token. It
// lives across its requests and is deleted when the last one finished.
class CPortalLoginTransNotify final : public IPortalCliLoginNotify,
                                      public IPortalCliListGameAccountsNotify,
                                      public IPortalCliRequestGameTokenNotify {
public:
    enum EState : uint32_t {
        STATE_SIGNING_IN = 0,
        STATE_LISTING = 1,
        STATE_REQUESTING_TOKEN = 2,
        STATE_DONE = 3,
        STATE_FAILED = 4,
    };

    // The maker passes the chain to its first request.
    CPortalLoginTransNotify(EState state, uint32_t datacenterBits);

    void OnTransFinished() override;
    void OnTransResult(const StsErrorPacked& result) override;
    void OnLoginSucceeded(const Guid& userId) override;
    void OnLoginKey(unsigned srpVersion, const uint8_t* credential, unsigned credentialBytes) override;
    void OnLoginChallenge(unsigned secondFactor) override;
    void OnGameAccounts(const char16_t* aliases) override;
    void OnGameToken(const Guid& token) override;

    // Asks for the accounts or a token as the chain's next request.
    void ListGameAccounts();
    void RequestGameToken(const char16_t* alias);
    // A cancel came after the chain was made: it ends (a quiet failure)
    // instead of going on. True when it ended.
    bool EndIfCancelled();

    EState State() const { return m_state; }

private:
    ~CPortalLoginTransNotify() override = default;
    void Fail(const StsErrorPacked& error);

    std::atomic<EState> m_state;
    std::atomic<uint32_t> m_requests{1};
    uint32_t m_datacenterBits;
    uint32_t m_cancels;  // GcPortalCancelLogin's count when made
};

}  // namespace Gc
