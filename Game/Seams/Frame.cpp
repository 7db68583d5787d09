/*
 * Hands out one function-local static frame system, the same on each call.
 */
#include "Game/Seams/Frame.h"

Frame::ISystem* FrameSystemGet() {
    static CSeamFrameSystem s_frameSystem;
    return &s_frameSystem;
}
