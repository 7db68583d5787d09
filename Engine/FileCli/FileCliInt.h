#pragma once
// The client state shared by the file client's tasks (FileCliTask.cpp) and
// its start-up and master table (FileCliMaster.cpp). Members and functions
// marked _CS are used with the client lock held.

#include "Core/Platform/Common/Sync.h"

#include <cstdint>

class IFcDeps;
struct IoTimer;
struct PropContext;

struct FileCliShared {
    CCritSect lock;  // the client lock
    uint32_t state = 0;  // FILECLI_STATE_*
    uint32_t serverA = 0;
    uint32_t masterFileId = 0;  // named by the first server
    uint32_t serverC = 0;
    IoTimer* startup = nullptr;  // the one-shot start-up step
    IFcDeps* masterDepTable = nullptr;  // s_masterDepTable
    // The task that fetches the master table, by the context that numbered it.
    PropContext* masterTaskContext = nullptr;
    uint32_t masterTaskSequence = 0;
};

FileCliShared& FileCliState();

// A task of this priority for one file, numbered in the calling thread's
// context; answers its sequence number.
uint32_t FileCliAddTask_CS(unsigned priority, uint32_t fileId, uint32_t baseId);
void FileCliSendRequests_CS();
// Drops every task, file and request (uninstall).
void FileCliClearTasks_CS();
