#include "Services/Compress/CmpApi.h"

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Compress/CmpDict.h"

void CmpCompress(void* outputData, unsigned* outputBytes, const void* sourceData,
                 unsigned sourceBytes, const void* oldSourceData, unsigned oldSourceBytes,
                 unsigned flags, bool* usedDelta) {
    ASSERT(!flags);
    ASSERT(((unsigned_ptr)outputData + sourceBytes <= (unsigned_ptr)sourceData) || ((unsigned_ptr)sourceData + sourceBytes <= (unsigned_ptr)outputData));
    ASSERT(((unsigned_ptr)outputData + sourceBytes <= (unsigned_ptr)oldSourceData) || ((unsigned_ptr)oldSourceData + oldSourceBytes <= (unsigned_ptr)outputData));

    const bool delta = oldSourceData && oldSourceBytes &&
                       uint64_t(oldSourceBytes) * 2 >= sourceBytes &&
                       uint64_t(sourceBytes) * 2 >= oldSourceBytes;
    if (usedDelta)
        *usedDelta = delta;

    auto* output = static_cast<uint8_t*>(outputData);
    const auto* source = static_cast<const uint8_t*>(sourceData);
    CCmpBitWriter writer(output, output + (sourceBytes & ~3u));
    if (delta)
        CmpDictEncodeDelta(&writer, source, sourceBytes, static_cast<const uint8_t*>(oldSourceData),
                           oldSourceBytes);
    else
        CmpDictEncode(&writer, source, sourceBytes);
    *outputBytes = writer.Finish();
    ASSERT(*outputBytes <= sourceBytes);

    if (uint64_t(*outputBytes) + 4 > sourceBytes) {
        MemMove(output, source, sourceBytes);
        *outputBytes = sourceBytes;
    }
}

bool CmpDecompress(void* outputData, unsigned outputBytes, const void* compressedData,
                   unsigned compressedBytes, const void* oldSourceData, unsigned oldSourceBytes) {
    ASSERT(compressedBytes <= outputBytes);
    ASSERT(oldSourceData || !oldSourceBytes);
    ASSERT(((unsigned_ptr)outputData + outputBytes <= (unsigned_ptr)compressedData) || ((unsigned_ptr)compressedData + compressedBytes <= (unsigned_ptr)outputData));
    ASSERT(((unsigned_ptr)outputData + outputBytes <= (unsigned_ptr)oldSourceData) || ((unsigned_ptr)oldSourceData + oldSourceBytes <= (unsigned_ptr)outputData));
    if (compressedBytes > outputBytes || (!oldSourceData && oldSourceBytes))
        return false;

    if (compressedBytes == outputBytes) {
        MemMove(outputData, compressedData, outputBytes);
        return true;
    }
    CCmpBitReader bits;
    bits.input = static_cast<const uint8_t*>(compressedData);
    bits.inputBytes = compressedBytes;
    uint32_t method = 0;
    const bool known = bits.Read(4, &method) &&
                       (method == CMP_METHOD_DICT || method == CMP_METHOD_DELTA);
    if (!known || !CmpDictDecode(static_cast<uint8_t*>(outputData), outputBytes, &bits, method,
                                 static_cast<const uint8_t*>(oldSourceData), oldSourceBytes)) {
        LogMsg(LOG_SEVERITY_ERROR, "CmpDecompress(): corrupt data, Method = %d ", int(method));
        return false;
    }
    return true;
}
