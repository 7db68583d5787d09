/*
 * Lists the fields of the waveform record for the pack file library, in the order in which the
 * packed structs declare them. A change to either struct needs the same change here, since each
 * table ends in an entry with its struct's name and size.
 */
#include "Engine/Audio/AuSoundFormat.h"

using namespace NPackFile;

namespace Audio {

namespace {

// Four numbers of 4 bytes make up the 16 bytes given in the terminator.
const PackTypeDef s_waveformReservedDataDef[] = {
    {PACK_TYPE_DWORD, "reserved1", nullptr, 0},
    {PACK_TYPE_DWORD, "reserved2", nullptr, 0},
    {PACK_TYPE_DWORD, "reserved3", nullptr, 0},
    {PACK_TYPE_DWORD, "reserved4", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "WaveformReservedData", nullptr, sizeof(WaveformReservedData)},
};

}  // namespace

// The floats, numbers and single bytes take 8 + 28 + 8 = 44 of the record's 64 bytes, which leaves
// 20 for the pointer and the two arrays.
const PackTypeDef g_waveformDataDef[] = {
    {PACK_TYPE_FLOAT, "length", nullptr, 0},
    {PACK_TYPE_FLOAT, "offset", nullptr, 0},
    {PACK_TYPE_POINTER, "reservedData", s_waveformReservedDataDef, 0},
    {PACK_TYPE_DWORD, "reserved1", nullptr, 0},
    {PACK_TYPE_DWORD, "reserved2", nullptr, 0},
    {PACK_TYPE_DWORD, "crc", nullptr, 0},
    {PACK_TYPE_DWORD, "numSamples", nullptr, 0},
    {PACK_TYPE_DWORD, "loopStart", nullptr, 0},
    {PACK_TYPE_DWORD, "loopEnd", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_BYTE, "format", nullptr, 0},
    {PACK_TYPE_BYTE, "reserved3", nullptr, 0},
    {PACK_TYPE_BYTE, "reserved4", nullptr, 0},
    {PACK_TYPE_BYTE, "reserved5", nullptr, 0},
    {PACK_TYPE_BYTE, "numChannels", nullptr, 0},
    {PACK_TYPE_BYTE, "reserved6", nullptr, 0},
    {PACK_TYPE_BYTE, "reserved7", nullptr, 0},
    {PACK_TYPE_BYTE, "reserved8", nullptr, 0},
    {PACK_TYPE_ARRAY, "audioData", PackDefByte, 0},
    {PACK_TYPE_ARRAY, "otherData", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "WaveformData", nullptr, sizeof(WaveformData)},
};

}  // namespace Audio
