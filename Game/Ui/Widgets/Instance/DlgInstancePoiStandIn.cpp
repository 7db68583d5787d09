// Until the point-of-interest client is in this build, the kick dialog
// asks a stand-in that knows no travel destinations and can be replaced
// by a test's context. The client's own definitions replace these weak
// ones as soon as they are linked.

#include "Game/PointOfInterest/Cli/PoiCliContext.h"

namespace {

PointOfInterestClient::IContext* s_dlgInstancePoiContext = nullptr;

}  // namespace

__attribute__((weak)) PointOfInterestClient::IContext* PoiCliContextGet() {
    return s_dlgInstancePoiContext;
}

__attribute__((weak)) void PoiCliContextSet(PointOfInterestClient::IContext* context) {
    s_dlgInstancePoiContext = context;
}
