#pragma once
// The on-demand file client: fetches the game files that the archive lacks
// from a file server while the game runs. A file is named by a base id (its
// line of versions) and a file id (one version). Callers group files into
// tasks and learn by a sync mark on their event context (the task's
// sequence number) when every file of a task is in the archive. Requests go
// out in batches to the one server chosen among the candidates (FcServer.h);
// the writer stores each file as received (FcArchive.h).
//
// Nothing starts the client by itself: a host installs its archive
// (FileCliInstall) and adds candidate servers (FcServerAdd).

#include <cstdint>

class IArchive;

enum : uint32_t {
    FILECLI_MEM_CATEGORY       = 121,  // "FileCli"
    FILECLI_PRIORITY_SINGLE    = 2,    // the priority of FileCliRequestFile
    FILECLI_MASTER_TABLE_BASE  = 0x1001,
    FILECLI_MAX_OUTSTANDING    = 32,   // requests sent and not answered
    FILECLI_MAX_PENDING_WRITES = 512,  // no more requests while this many wait
};

// State bits (FileCliGetState).
enum : uint32_t {
    FILECLI_STATE_CONNECTED         = 0x1,
    FILECLI_STATE_SERVER_SEEN       = 0x2,
    FILECLI_STATE_INSTALLED         = 0x4,
    FILECLI_STATE_STARTUP_SCHEDULED = 0x8,
    FILECLI_STATE_MASTER_LOADED     = 0x10,
    FILECLI_STATE_MASTER_LOADING    = 0x40,
};

// Host wiring: the archive that receives the files (a reference is kept).
void FileCliInstall(IArchive* archive);
// Closes the server connections and drops every task, file and record.
void FileCliUninstall();

// A task of priority 2 for one file; answers its sequence number in the
// calling thread's context. A file the archive holds is not added: the
// task then ends at the next task check.
uint32_t FileCliRequestFile(uint32_t fileId, uint32_t baseId);

// The chosen server's hello answer. a non-zero: connected (the first answer
// names the master table b); the first also schedules the start-up step.
// a zero: the server is lost; every outstanding request is dropped and the
// tasks are kept for the next server.
void FileCliSetServer(uint32_t a, uint32_t b, uint32_t c);

// A file received; data (compressedBytes, arena Default) is taken in every
// case. True when the file was wanted and went to the writer.
bool FileCliDeliver(uint32_t fileId, uint32_t version, uint32_t outputBytes,
                    uint32_t compressedBytes, void* data);

// Ends the tasks whose files are all in the archive. Each task's files are
// considered up to the larger of its progress and minProgress.
void FileCliCheckTasks(unsigned minProgress);

// Deletes every task numbered by the calling thread's context.
void FileCliReleaseContextTasks();

// The server dropped the outstanding requests from this file's on; they go
// out again with the next requests.
void FileCliDropRequestsFrom(uint32_t fileId);

// Loads the master dependency table stored as fileId (base 0x1001), or
// requests it. A damaged table ends the program after its entries are
// removed: "File %#x:%#x corrupt (%u)".
void FileCliLoadMasterTable(uint32_t fileId);

uint32_t FileCliGetState();
// Files received since the program started.
unsigned FileCliFilesReceived();
