/*
 * Paces the event loop by sleeping in an advance handler, which Initialize adds and Shutdown
 * removes.
 */
#include "Game/Seams/View.h"

#include "Core/Platform/Common/Thread.h"
#include "Engine/Event/Evt.h"

namespace {

enum : uint32_t { VIEW_FRAME_MS = 16 };

void ViewFrame(const EvtRecord*, const void*) {
    ThreadSleep(VIEW_FRAME_MS);
}

}  // namespace

namespace View {

bool CContext::CreateDevice(uint32_t) {
    return true;
}

uint32_t CContext::Initialize(ILogQueue*, const void*) {
    EvtAddHandler(EVENT_ADVANCE, ViewFrame, 0);
    return 1;
}

void CContext::Shutdown() {
    // Names the same event and function as Initialize, so the two must change together.
    EvtRemoveHandler(EVENT_ADVANCE, ViewFrame);
}

}  // namespace View

View::CContext* ViewContextCreate(uint32_t) {
    return new View::CContext;
}

void ViewContextDestroy(View::CContext* context) {
    delete context;
}
