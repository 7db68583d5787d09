#pragma once
// A content that speaks the voice lines of text content: the model content
// takes a voice and starts it with its lip-sync.

#include "Services/Token/Token.h"

namespace Audio {
class IScript;
}

namespace Cinema {

class ICinSpeaker {
public:
    virtual Token64 GetActorToken() const = 0;
    // The speaker takes a reference of its own and starts the voice.
    virtual void AttachVoice(Audio::IScript* voice) = 0;

protected:
    ~ICinSpeaker() = default;
};

}  // namespace Cinema
