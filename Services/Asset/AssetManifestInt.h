#pragma once
// Shared inside the manifest and multi-archive modules: reading a manifest
// chunk safely and scoped reader-writer locks.

#include "Core/Platform/Common/Sync.h"
#include "Services/Packfile/PackFile.h"

#include <cstdint>

// Locks the chunk when it is at version and its records lie wholly inside
// it (checked against def); null otherwise. Unlock with UnlockChunk.
const void* AssetManifestLockChunk(IPackFile* packFile, uint32_t fourcc, uint32_t version,
                                   const NPackFile::PackTypeDef* def);

// Releases Local.dat and empties the local cache (MultiArchiveShutdown).
void MultiArchiveLocalShutdown();

namespace Asset::MultiArchive {

// Holds a reader-writer lock for a scope.
template <void (CLock::*Lock)(), void (CLock::*Unlock)()>
class TLockScope {
public:
    explicit TLockScope(CLock& lock) : m_lock(lock) { (m_lock.*Lock)(); }
    ~TLockScope() { (m_lock.*Unlock)(); }
    TLockScope(const TLockScope&) = delete;
    TLockScope& operator=(const TLockScope&) = delete;

private:
    CLock& m_lock;
};
using CReadScope = TLockScope<&CLock::ReadLock, &CLock::ReadUnlock>;
using CWriteScope = TLockScope<&CLock::WriteLock, &CLock::WriteUnlock>;

}  // namespace Asset::MultiArchive
