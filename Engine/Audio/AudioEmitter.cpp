/*
 * Counts references for silent objects; a silent emitter deletes itself when Release drops the
 * last one.
 */
#include "Engine/Audio/AudioEmitter.h"

#include "Core/Common/Assert.h"

namespace Audio {

bool CSilentRefCount::DropReference() {
    ASSERTMSG(m_refCount, "m_refCount");
    if (!m_refCount)
        return false;
    return --m_refCount == 0;
}

void CSilentEmitter::Release() {
    if (DropReference())
        delete this;
}

}  // namespace Audio
