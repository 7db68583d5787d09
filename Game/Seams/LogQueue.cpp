/*
 * Makes a reference-counted queue object that holds no lines, and checks lines with one
 * process-wide validation procedure.
 */
#include "Game/Seams/LogQueue.h"

#include "Core/Common/Assert.h"

#include <atomic>

namespace {

FLogQueueValidate s_validationProc;

class CLogQueue : public ILogQueue {
public:
    // The object starts with one reference and deletes itself when the last one goes, so the
    // caller must not touch it afterwards.
    void Release() override {
        if (--m_refs == 0)
            delete this;
    }

private:
    std::atomic<uint32_t> m_refs{1};
};

}  // namespace

ILogQueue* LogQueueCreate(const void*) {
    return new CLogQueue;
}

void LogQueueSetValidationProc(FLogQueueValidate proc) {
    s_validationProc = proc;
}

bool LogQueueValidate(const char16_t* msg) {
    // Without a procedure every line is valid.
    const bool valid = !s_validationProc || s_validationProc(msg);
    ASSERTMSG(valid, "!s_validationProc || s_validationProc(msg)");
    return valid;
}

void LogQueueCloseExtraFile(uint32_t) {}
