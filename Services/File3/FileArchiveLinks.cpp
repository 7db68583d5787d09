// The rule every writer of base-id links keeps: a stored version belongs to
// one base id.

#include "Services/File3/FileArchive.h"

#include "Core/Platform/Common/Log.h"

namespace {

// The id other than baseId that fileId is linked to, or 0.
uint32_t ArchiveOtherLink(IArchive* archive, uint32_t baseId, uint32_t fileId) {
    uint32_t lowest = 0;
    uint32_t highest = 0;
    if (baseId == fileId || !archive->FindHardLinks(fileId, &lowest, &highest))
        return 0;
    return lowest != baseId && lowest != fileId     ? lowest
           : highest != baseId && highest != fileId ? highest
                                                    : 0;
}

}  // namespace

bool ArchiveMayLink(IArchive* archive, uint32_t baseId, uint32_t fileId) {
    const uint32_t other = ArchiveOtherLink(archive, baseId, fileId);
    if (!other)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Refused to link 0x%08x to 0x%08x, which 0x%08x is linked to.",
           baseId, fileId, other);
    return false;
}
