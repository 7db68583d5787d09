#pragma once
// Shared inside the manifest and multi-archive modules: scoped reader-writer
// locks.

#include "Core/Platform/Common/Sync.h"
#include "Services/Packfile/PackFile.h"

#include <cstdint>

// Releases Local.dat and empties the local cache (MultiArchiveShutdown).
void MultiArchiveLocalShutdown();

// Whether a manifest may name the base id: 0 names no file, and a local
// client file lives in Local.dat alone. Records and listings that name
// another are refused.
bool AssetManifestAcceptsBaseId(uint32_t baseId);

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
