#pragma once
// The portal glue's tests: posted records as the tests saw them, unpacked
// with the definitions the glue packs them with.

#include "Game/Net/GcPortalBodies.h"

#include "Core/Basics/GuidText.h"
#include "Services/Msg/MsgPackBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

struct GcPortalTestPost {
    uint32_t code;
    std::vector<uint8_t> data;
};

// Posts gathered into one vector each.
class CGcPortalTestPoster final : public IGcPortalPost {
public:
    void Post(uint32_t code, uint32_t count, const uint32_t bytes[], const void* const data[]) override {
        GcPortalTestPost post{code, {}};
        for (uint32_t i = 0; i < count; ++i) {
            const auto* piece = static_cast<const uint8_t*>(data[i]);
            post.data.insert(post.data.end(), piece, piece + bytes[i]);
        }
        m_posts.push_back(std::move(post));
    }
    std::vector<uint32_t> Codes() const {
        std::vector<uint32_t> codes;
        for (const GcPortalTestPost& post : m_posts)
            codes.push_back(post.code);
        return codes;
    }
    const std::vector<GcPortalTestPost>& Posts() const { return m_posts; }

private:
    std::vector<GcPortalTestPost> m_posts;
};

// A copy of a field of a packed record, which a reference may not bind to
// where it lies unaligned.
template <class T>
T GcPortalTestValue(T value) {
    return value;
}

// A text of an unpacked record (it may lie unaligned in the packed bytes).
inline std::u16string GcPortalTestText(const char16_t* text) {
    std::u16string out;
    for (const auto* bytes = reinterpret_cast<const uint8_t*>(text); bytes; bytes += 2) {
        char16_t c;
        std::memcpy(&c, bytes, sizeof(c));
        if (!c)
            break;
        out += c;
    }
    return out;
}

inline std::string GcPortalTestGuid(const uint8_t bytes[16]) {
    Guid guid;
    std::memcpy(&guid, bytes, sizeof(guid));
    char text[40];
    GuidFormat(text, sizeof(text), guid);
    return text;
}

// The record packed into bytes (after skip bytes of head), or null.
template <class T>
const T* GcPortalTestUnpack(CMsgPackBuffer* buffer, MsgFieldDef* def, const std::vector<uint8_t>& bytes,
                            size_t skip = 0) {
    if (bytes.size() <= skip)
        return nullptr;
    return static_cast<const T*>(buffer->Unpack(def, bytes.data() + skip, unsigned(bytes.size() - skip)));
}
