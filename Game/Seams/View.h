#pragma once
// The view context, until it exists: the display "starts" without a device,
// the login view is an empty frame that takes the 16 ms a presented frame
// would, and shut-down only undoes that.

#include <cstdint>

class ILogQueue;

namespace View {

class CContext {
public:
    virtual ~CContext() = default;
    // Creates the display; safeMode starts it in its safe mode. False on
    // failure.
    virtual bool CreateDevice(uint32_t safeMode);
    // Starts the login view with the login record (copied); non-zero on
    // success.
    virtual uint32_t Initialize(ILogQueue* logQueue, const void* loginRecord);
    virtual void Shutdown();
};

}  // namespace View

enum : uint32_t { VIEW_KIND_DEFAULT = 0 };

View::CContext* ViewContextCreate(uint32_t kind);
void ViewContextDestroy(View::CContext* context);
