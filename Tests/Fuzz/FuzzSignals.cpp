// Linked into every fuzz program: gives the fatal signals back to the
// fuzzer, which installs its own handlers only where none is set and saves
// the input that crashed. The program's error reporter installs its handlers
// in the first static initialiser, so this one runs after it.

#include <initializer_list>
#include <signal.h>

namespace {

struct CFuzzSignalReset {
    CFuzzSignalReset() {
        for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
            struct sigaction action {};
            action.sa_handler = SIG_DFL;
            sigemptyset(&action.sa_mask);
            sigaction(signal, &action, nullptr);
        }
    }
};

CFuzzSignalReset s_fuzzSignalReset;

}  // namespace
