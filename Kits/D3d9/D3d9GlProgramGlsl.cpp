// The writers the program cache uses unless a test stands others in.

#include "Kits/D3d9/D3d9GlProgram.h"

const SD3d9GlGlslWriter& D3d9GlKitGlslWriter() {
    static const SD3d9GlGlslWriter s_writer = {D3dGlslWriteVertex, D3dGlslWritePixel,
                                               D3dGlslWriteFixedVertex, D3dGlslWriteFixedPixel};
    return s_writer;
}
