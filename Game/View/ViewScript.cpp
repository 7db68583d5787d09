// The view script: a reference-counted hook object whose hooks do nothing
// in this build.

#include "Game/View/ViewContext.h"

namespace {

class CViewScript final : public TRefCounted<View::IViewScript> {
public:
    void OnConnected() override {}
    void OnDisconnected() override {}
    void OnScriptHook() override {}
    void OnCharacterSelected(const char16_t*) override {}
    void OnViewChanged(uint32_t) override {}
    void OnAdvance(uint32_t) override {}

private:
    ~CViewScript() override = default;
};

}  // namespace

namespace View {

IViewScript* ViewScriptCreate() {
    CViewScript* script = new CViewScript;
    script->AddRef();
    return script;
}

}  // namespace View
