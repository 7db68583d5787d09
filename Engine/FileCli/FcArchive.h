#pragma once
// The file client's side of the archive: a work record per file being
// fetched (by file id, with a priority that only rises), and the writer that
// stores received files as archive entries (FcEntry.h) on the I/O timer
// thread, highest priority first. A file is stored under its file id first
// and only then named by its base id, so that an interrupted write leaves
// either the old version or the new one.

#include "Core/Collections/Array.h"

#include <cstdint>

class IArchive;
class IFcDeps;

enum : unsigned {
    FILECLI_NUM_PRIORITY = 3,
    // Records at or above this priority wake the writer at once; the
    // others are written within FC_WRITER_LAZY_MS.
    FC_WRITER_PRIORITY = 1,
    FC_WRITER_LAZY_MS = 250,
};

// Called on the writer's thread, with no lock held, after it stored files.
using FFcArchiveWritten = void (*)();

// Starts with the archive (a reference is kept) and the callback.
void FcArchiveInstall(IArchive* archive, FFcArchiveWritten written);
// Writes what is held, stops the writer, drops every record and releases
// the archive.
void FcArchiveUninstall();

// The master table whose dependencies follow a file's priority (or null);
// the caller keeps it alive until it is replaced.
void FcArchiveSetDepTable(IFcDeps* table);

// Whether the archive holds fileId under baseId. Otherwise the file gets a
// work record (raised to priority, with its dependencies), *deltaBase the
// older version of the base stored, and *pending whether its data is
// already here (received, or stored but not yet named by its base).
// A file id that another base id is linked to is never linked to baseId nor
// written (a stored version belongs to one base id): the refusal is logged
// and the answer is true, as there is nothing to fetch.
bool FcArchiveQuery(unsigned priority, uint32_t fileId, uint32_t baseId, uint32_t* deltaBase,
                    bool* pending);
// Hands a received file to its work record for the writer; data (arena
// Default) is taken in every case. False, with the data freed, when the
// file has no empty record.
bool FcArchiveWrite(uint32_t fileId, uint32_t baseId, uint32_t version, uint32_t outputBytes,
                    uint32_t compressedBytes, void* data);
// Received files not yet written.
unsigned FcArchivePendingWrites();

// The whole entry stored under fileId; false when there is none.
bool FcArchiveReadEntry(uint32_t fileId, TFArray<uint8_t>* entry);
// Removes a file and its base name and commits at once.
void FcArchiveDeleteAndFlush(uint32_t fileId, uint32_t baseId);
