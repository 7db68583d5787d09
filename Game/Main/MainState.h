#pragma once
// Start-up state kept until shut-down: set on the main thread before the
// client context thread starts, read by its handlers.

#include <cstdint>

class ILogQueue;
namespace View {
class IContext;
}

void ClientSetLogQueue(ILogQueue* logQueue);
void ClientSetView(View::IContext* view);
// The index of the extra log file; 0 when none is open.
void ClientSetExtraLogFile(uint32_t index);
uint32_t ClientGetExtraLogFile();
// The process's exit code: 0 unless the client ends because it cannot run
// (no display, data it could not bring up to date). The first non-zero code
// set stays; the main thread returns it after the shut-down.
void ClientSetExitCode(int code);
enum : int {
    CLIENT_EXIT_PATCH_FAILED = 2,
    // No game window without a display; also a second client that finds the
    // first running and cannot show its "Already Running" box.
    CLIENT_EXIT_NO_DISPLAY = 3,
};
int ClientGetExitCode();
