// Reserve, commit, decommit and release of address space.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/MemAllocator.h"

#include <cerrno>
#include <cstdio>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Sizes of the live reservations, so that a release needs only the address.
struct VirtualReservation {
    // Null marks a free entry.
    void* address;
    size_t bytes;
};

// Limits how many reservations can be live at once; one more is a fatal error.
constexpr unsigned VIRTUAL_MAX_RESERVATIONS = 64;
VirtualReservation s_virtualReservations[VIRTUAL_MAX_RESERVATIONS];
pthread_mutex_t s_virtualLock = PTHREAD_MUTEX_INITIALIZER;

// The format must take exactly one unsigned value.
[[noreturn]] void VirtualFail(const char* format, int code) {
    char message[128];
    snprintf(message, sizeof(message), format, static_cast<unsigned>(code));
    ErrorFatal(ERROR_KIND_FATAL, message, __FILE__, __LINE__, "");
    // Keeps the noreturn promise should ErrorFatal come back.
    _exit(1);
}

// The table entry holding `address` (null for a free one); null when none.
VirtualReservation* VirtualFindEntry(const void* address) {
    // Call with s_virtualLock held, and keep it while using the entry.
    for (VirtualReservation& entry : s_virtualReservations)
        if (entry.address == address)
            return &entry;
    return nullptr;
}

}  // namespace

void* MemVirtualReserve(size_t bytes) {
    // The pages allow no access yet, so touching them before MemVirtualCommit faults.
    void* address = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                         -1, 0);
    if (address == MAP_FAILED)
        VirtualFail("Failed to reserve memory from the OS (code %u)", errno);
    pthread_mutex_lock(&s_virtualLock);
    VirtualReservation* entry = VirtualFindEntry(nullptr);
    if (entry)
        *entry = {address, bytes};
    pthread_mutex_unlock(&s_virtualLock);
    // Failure is handled after the unlock, and the unrecorded mapping is removed first.
    if (!entry) {
        munmap(address, bytes);
        VirtualFail("Failed to reserve memory from the OS (code %u)", ENOMEM);
    }
    return address;
}

void MemVirtualCommit(void* address, size_t bytes) {
    // The address must lie on a page boundary, as mprotect demands.
    if (mprotect(address, bytes, PROT_READ | PROT_WRITE))
        VirtualFail("Failed to commit memory from the OS (code %u)", errno);
}

void MemVirtualDecommit(void* address, size_t bytes) {
    if (!bytes)
        return;
    // Dropping the pages gives the memory back; after another commit they read as zero.
    if (madvise(address, bytes, MADV_DONTNEED) || mprotect(address, bytes, PROT_NONE))
        VirtualFail("Failed to decommit memory to the OS (code %u)", errno);
}

void MemVirtualRelease(void* address) {
    size_t bytes = 0;
    pthread_mutex_lock(&s_virtualLock);
    // Null is refused here because the search would match a free entry.
    VirtualReservation* entry = address ? VirtualFindEntry(address) : nullptr;
    if (entry) {
        // The entry is cleared before munmap. Afterwards the system may hand the same address to
        // another reservation, which must not meet a stale entry.
        bytes = entry->bytes;
        *entry = {};
    }
    pthread_mutex_unlock(&s_virtualLock);
    if (!entry)
        VirtualFail("Failed to release memory to the OS (code %u)", EINVAL);
    if (munmap(address, bytes))
        VirtualFail("Failed to release memory to the OS (code %u)", errno);
}
