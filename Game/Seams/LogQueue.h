#pragma once
// The log queue, until it exists: an object with its validation procedure
// and the extra log files; it queues nothing.

#include <cstdint>

using FLogQueueValidate = bool (*)(const char16_t* text);

class ILogQueue {
public:
    virtual void Release() = 0;

protected:
    virtual ~ILogQueue() = default;
};

// One reference; setup may be null.
ILogQueue* LogQueueCreate(const void* setup);
// Every queued line must pass it ("!s_validationProc || s_validationProc(msg)").
void LogQueueSetValidationProc(FLogQueueValidate proc);
// Whether a line may be queued.
bool LogQueueValidate(const char16_t* text);
void LogQueueCloseExtraFile(uint32_t index);
