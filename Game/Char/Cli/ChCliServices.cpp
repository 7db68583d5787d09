/*
 * Forwards the view's start, frame and end calls to the character context. One shared object
 * serves all callers and holds no state, as the context is looked up anew on each call.
 */
#include "Game/Char/Cli/ChCliServices.h"

#include "Game/Char/Cli/ChCliContext.h"

namespace {

// The view's calls, answered by the calling thread's context.
class CChCliServices final : public CharClient::IServices {
public:
    void CharInit() override { Context()->SubscribePrefs(); }
    void CharAdvance(uint32_t ms) override { Context()->RefreshHealth(ms); }
    bool HasControlledCharacter() override { return Context()->GetControlledCharacter() != nullptr; }
    void CharClientReady() override { Context()->SendClientReady(); }
    void CharStop() override { Context()->UnsubscribePrefs(); }
    void CharDisconnect() override { Context()->DestroyAll(); }

private:
    // Used without a null check, so a context must exist before any call.
    static CharClient::CContext* Context() { return CharClientContext(); }
};

}  // namespace

CharClient::IServices* CharClientServicesGet() {
    static CChCliServices s_chCliServices;
    return &s_chCliServices;
}
