#pragma once
// Shared inside the manifest and multi-archive modules: scoped reader-writer
// locks.

#include "Core/Platform/Common/Sync.h"
#include "Services/Packfile/PackFile.h"

#include <cstdint>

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
