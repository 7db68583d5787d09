/*
 * Holds four process-wide start-up values behind plain setters and getters; of these, the exit
 * code alone is read and written atomically.
 */
#include "Game/Main/MainState.h"

#include "Game/Main/Main.h"
#include "Core/Platform/Common/Sync.h"

namespace {

ILogQueue* s_clientLogQueue;
View::IContext* s_clientView;
uint32_t s_clientExtraLogFile;
volatile int s_clientExitCode;

}  // namespace

void ClientSetLogQueue(ILogQueue* logQueue) {
    s_clientLogQueue = logQueue;
}

ILogQueue* ClientGetLogQueue() {
    return s_clientLogQueue;
}

void ClientSetView(View::IContext* view) {
    s_clientView = view;
}

View::IContext* ClientGetView() {
    return s_clientView;
}

void ClientSetExtraLogFile(uint32_t index) {
    s_clientExtraLogFile = index;
}

uint32_t ClientGetExtraLogFile() {
    return s_clientExtraLogFile;
}

void ClientSetExitCode(int code) {
    // Zero is ignored and only a stored 0 is replaced: after 3, a later 2 changes nothing.
    if (code)
        AtomicCompareExchange(&s_clientExitCode, 0, code);
}

int ClientGetExitCode() {
    // Adding 0 reads the value atomically and leaves it unchanged.
    return AtomicAdd(&s_clientExitCode, 0);
}
