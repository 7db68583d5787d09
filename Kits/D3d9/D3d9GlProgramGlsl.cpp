// The writers the program cache uses unless a test stands others in.

#include "Kits/D3d9/D3d9GlProgram.h"

const SD3d9GlGlslWriter& D3d9GlKitGlslWriter() {
    // The translator is not in the kit yet: every program fails to write.
    static const SD3d9GlGlslWriter s_writer = {nullptr, nullptr, nullptr, nullptr};
    return s_writer;
}
