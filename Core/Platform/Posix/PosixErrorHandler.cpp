// Run-time library hooks of the error reporter: abort and pure virtual calls.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Error.h"

#include <signal.h>
#include <unistd.h>

namespace {

// Reports an abort like any other exception, then ends with exit code 3.
void ErrorAbortHandler(int, siginfo_t* info, void* context) {
    ErrorExceptionPointers pointers{info, static_cast<ucontext_t*>(context)};
    ErrorFilterReport(&pointers);
    _exit(3);
}

}  // namespace

void WinErrorHandlerInstall() {
    struct sigaction action {};
    action.sa_sigaction = ErrorAbortHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, nullptr);
}

// Called by the run-time for a call through a pure virtual slot; there is no
// function to go on with, so the process ends if the assertion returns.
extern "C" void __cxa_pure_virtual() {
    ASSERT_ALWAYS("A pure virtual function is called.");
    _exit(1);
}
