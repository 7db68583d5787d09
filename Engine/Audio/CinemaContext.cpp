#include "Engine/Audio/CinemaContext.h"

#include "Core/Platform/Common/Log.h"

namespace {

class CCinemaNoScenes final : public Cinema::IContext {
public:
    Cinema::IScene* Start(const char16_t*, Cinema::INotify*) override {
        LogMsg(LOG_SEVERITY_DEBUG, "Cut-scene not started: no cut-scenes.");
        return nullptr;
    }
};

}  // namespace

Cinema::IContext* CinemaContextGet() {
    static CCinemaNoScenes s_context;
    return &s_context;
}
