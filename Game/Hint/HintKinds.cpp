// The hint kinds the context makes, by kind.

#include "Game/Hint/HintKind.h"

namespace HintClient {

CHintKind* HintKindCreate(EHintKind kind, CContext* context) {
    switch (kind) {
    default:
        return nullptr;
    }
}

}  // namespace HintClient
