/*
 * Holds the one shared pointer to the cut-scene context, which starts at a built-in object whose
 * Start logs and returns null, so callers have a context before one is set.
 */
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

CCinemaNoScenes s_cinemaNoScenes;
Cinema::IContext* s_cinemaContext = &s_cinemaNoScenes;

}  // namespace

inline namespace CinemaLeast {

Cinema::IContext* CinemaContextGet() {
    return s_cinemaContext;
}

Cinema::IContext* CinemaContextSet(Cinema::IContext* context) {
    // A caller can hand this null back later to restore the built-in context.
    Cinema::IContext* previous = s_cinemaContext == &s_cinemaNoScenes ? nullptr : s_cinemaContext;
    s_cinemaContext = context ? context : &s_cinemaNoScenes;
    return previous;
}

}  // namespace CinemaLeast
