#include "Kits/Win32/Win32Tablet.h"

#include <atomic>

namespace {

// No tablet library exists for this platform: only one installed in the
// process is ever found.
std::atomic<const WinTabLibrary*> s_winTabInstalled{nullptr};

}  // namespace

const WinTabLibrary* WinTabLoad() {
    return s_winTabInstalled.load();
}

void WinTabInstall(const WinTabLibrary* library) {
    s_winTabInstalled.store(library);
}
