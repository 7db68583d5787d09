// The view script: a reference-counted hook object whose hooks do nothing
// in this build.

#include "Game/View/ViewContext.h"

#include "Core/Common/Assert.h"

namespace {

class CViewScript final : public View::IViewScript {
public:
    void Release() override {
        ASSERTMSG(m_refCount, "m_refCount.count");
        if (m_refCount && !--m_refCount)
            delete this;
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }
    void OnConnected() override {}
    void OnDisconnected() override {}
    void OnScriptHook() override {}
    void OnCharacterSelected(const char16_t*) override {}
    void OnViewChanged(uint32_t) override {}
    void OnAdvance(uint32_t) override {}

private:
    ~CViewScript() override = default;

    uint32_t m_refCount = 1;
};

}  // namespace

namespace View {

IViewScript* ViewScriptCreate() {
    return new CViewScript;
}

}  // namespace View
