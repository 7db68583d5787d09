#pragma once
// The byte-order functions of the custom records PackVertexType and
// PackGrannyMirrorSpecType: the pack writer calls them when it writes a chunk
// for target platform 4 or 5 (big-endian); for other platforms they change
// nothing. The client reads only its own byte order.

#include <cstdint>

// Reverses the fields of every vertex of format fvf in the bytes: words of
// positions, weights, groups, normals, tangents, frames and coordinate sets;
// the colour's bytes 0 and 2 exchanged for platform 5, all four reversed for
// platform 4. Asserts when the format has both kinds of coordinate sets, or
// when its vertices do not fill the bytes exactly (the bytes past the last
// whole vertex stay).
void ModelFileReverseVertices(uint32_t fvf, uint8_t* vertices, unsigned bytes, uint32_t platform);

// Reverses the four header words {0, bone count n, offset of the mirror
// bones, offset of the flags} and the n 16-bit mirror bones; the flags stay.
// A blob shorter than its header stays; bones outside the blob stay.
void ModelFileReverseMirrorSpec(uint8_t* blob, unsigned bytes, uint32_t platform);

// The byte-order functions named by the definitions (record: a native
// PackVertexType or PackGrannyMirrorSpecType whose bytes may be changed).
void ModelFileVertexByteOrder(void* record, uint32_t platform);
void ModelFileMirrorSpecByteOrder(void* record, uint32_t platform);
