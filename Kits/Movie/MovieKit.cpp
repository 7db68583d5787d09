#include "Kits/Movie/MovieKit.h"

#include <atomic>

namespace {

// No player library exists for this platform: only one installed in the
// process is ever found.
std::atomic<IMovieKit*> s_movieKitInstalled{nullptr};

}  // namespace

void MovieValueClear(MovieValue* value) {
    if (value->type == MOVIE_VALUE_OBJECT && value->object)
        value->object->Release();
    value->type = MOVIE_VALUE_UNDEFINED;
    value->number = 0;
}

IMovieKit* MovieKitLoad() {
    return s_movieKitInstalled.load();
}

void MovieKitInstall(IMovieKit* kit) {
    s_movieKitInstalled.store(kit);
}
