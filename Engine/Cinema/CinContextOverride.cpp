/*
 * Chooses the context callers get: the replacement while one is set, otherwise the cinema's own.
 * The replacement is not owned.
 */
#include "Engine/Cinema/CinContextOverride.h"

#include "Engine/Cinema/CinContext.h"

namespace {

Cinema::IContext* s_cinemaOverride = nullptr;

}  // namespace

Cinema::IContext* CinemaContextInUse() {
    return s_cinemaOverride ? s_cinemaOverride : CinemaContextGet();
}

Cinema::IContext* CinemaContextOverride(Cinema::IContext* context) {
    Cinema::IContext* previous = s_cinemaOverride;
    s_cinemaOverride = context;
    return previous;
}
