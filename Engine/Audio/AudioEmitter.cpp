#include "Engine/Audio/AudioEmitter.h"

#include "Core/Common/Assert.h"

namespace Audio {

bool CSilentRefCount::DropReference() {
    ASSERTMSG(m_refCount, "m_refCount");
    if (!m_refCount)
        return false;
    return --m_refCount == 0;
}

CSilentScript::CSilentScript(const char16_t* name, IEmitter* emitter)
    : m_name(name ? name : u""), m_emitter(emitter) {}

void CSilentScript::Release() {
    if (DropReference())
        delete this;
}

void CSilentScript::OnAnimationSoundEvents(uint32_t count, const Token64* tokens, const float* startTimes,
                                           const float* endTimes) {
    for (uint32_t i = 0; i < count; ++i)
        m_soundEvents.push_back({tokens[i], startTimes[i], endTimes[i]});
}

}  // namespace Audio
