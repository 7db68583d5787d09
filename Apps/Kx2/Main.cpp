// The client executable. The memory system and the error reporter are set up
// by the first static initialisers; main hands the arguments to the
// parameters and runs the client's entry.

#include "Core/Platform/Common/Log.h"
#include "Game/Main/Main.h"
#include "Game/Param/Param.h"

int main(int argc, char** argv) {
    LogAddCallback(LogToStderr);
    ParamSetProcessArgs(argc, argv);
    const int result = ClientWinMain();
    LogRemoveCallback(LogToStderr);
    return result;
}
