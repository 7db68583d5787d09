/*
 * Scans to the terminating zero, failing at the first low character: 9 fails, 10 passes, and an
 * empty text passes.
 */
#include "Game/Seams/Text.h"

bool TextValidateLiteral(const char16_t* text) {
    for (; *text; ++text) {
        if (*text < 10)
            return false;
    }
    return true;
}
