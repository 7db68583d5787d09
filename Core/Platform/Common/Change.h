#pragma once
// File change monitors: an owner registers interest in one file and is told
// when the file changes. On Linux one process-wide thread, "ChangeMonitor",
// watches the files' directories with inotify and calls the owners' sinks.

#include "Core/Platform/Common/Thread.h"

#include <cstdint>

// Implemented by the owner; called on the ChangeMonitor thread (or, for
// OnMonitorClosed, on the closing thread) with no lock held.
class IChangeNotify {
public:
    // The file was written and closed, replaced, created or removed;
    // lastWriteTime is its 64-bit last-write file time (0 when it is gone).
    virtual void OnFileChanged(const char16_t* path, uint64_t lastWriteTime) = 0;
    // Called once when the monitor is closed or released for good; nothing
    // follows it.
    virtual void OnMonitorClosed() = 0;
    virtual ~IChangeNotify() = default;
};

class IChangeMonitor : public IRefCount {
public:
    // Asks for a check: the changes made before the call are reported, and
    // so is a last-write time that differs from the one last reported (or
    // seen at creation). With wait it returns once that is done, unless it
    // runs on the ChangeMonitor thread.
    virtual void Check(bool wait) = 0;
    // From any other thread: returns once OnFileChanged is not running and
    // will not be called again, and OnMonitorClosed has been called. On the
    // ChangeMonitor thread (from OnFileChanged) it returns at once, and
    // OnMonitorClosed follows when the callback has returned.
    virtual void Close() = 0;
};

// Monitors path (made full; at most 259 characters are kept) for sink; the
// caller gets one reference. The last release closes a monitor that was not
// closed.
void ChangeMonitorCreate(const char16_t* path, IChangeNotify* sink, IChangeMonitor** monitor);

// Platform shut-down step: finishes the closes still pending, asserts that
// every monitor has been released, and stops the ChangeMonitor thread.
void ChangeMonitorShutdown();
