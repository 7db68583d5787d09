#include "Game/Main/MainState.h"

#include "Game/Main/Main.h"

namespace {

ILogQueue* s_clientLogQueue;
View::IContext* s_clientView;
uint32_t s_clientExtraLogFile;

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
