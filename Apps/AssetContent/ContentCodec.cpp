/*
 * Puts the codec and CRC-32C behind calls on whole byte vectors, where a null old means no
 * dictionary; both directions need the same old data.
 */
#include "Apps/AssetContent/ContentCodec.h"

#include "Services/Compress/CmpApi.h"
#include "Services/Crc/Crc.h"

ContentBytes ContentCompress(const ContentBytes& data, const ContentBytes* old) {
    // The buffer is as long as the data, then cut to the length the codec reports.
    ContentBytes body(data.size());
    unsigned bytes = 0;
    CmpCompress(body.data(), &bytes, data.data(), unsigned(data.size()),
                old ? old->data() : nullptr, old ? unsigned(old->size()) : 0, 0);
    body.resize(bytes);
    return body;
}

bool ContentDecompress(const ContentBytes& body, uint32_t size, const ContentBytes* old,
                       ContentBytes* data) {
    data->assign(size, 0);
    // ContentCompress gives no body longer than its data, so a longer one is refused before
    // decoding.
    if (body.size() > size)
        return false;
    return CmpDecompress(data->data(), size, body.data(), unsigned(body.size()),
                         old ? old->data() : nullptr, old ? unsigned(old->size()) : 0);
}

ContentChecksums ContentChecksumsOf(const ContentBytes& data, uint32_t fileId) {
    // Shifts fix the byte order on any machine: 0x7000 gives 00 70 00 00.
    const uint8_t id[4] = {uint8_t(fileId), uint8_t(fileId >> 8), uint8_t(fileId >> 16),
                           uint8_t(fileId >> 24)};
    ContentChecksums checksums;
    checksums.raw = CrcCompute32C(0, data.data(), data.size());
    checksums.ext = CrcCompute32C(checksums.raw, id, sizeof(id));
    return checksums;
}
