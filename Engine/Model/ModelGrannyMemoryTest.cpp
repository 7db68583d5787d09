// The kit's allocator callbacks of the model subsystem.

#include "Engine/Model/ModelInt.h"
#include "Kits/Anim/Anim.h"
#include "Tests/AssertCatcher.h"

#include "Core/Platform/Common/Mem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace NModel;

namespace {

void* ModelGrannyTestBlockStart(void* memory) {
    void* start = nullptr;
    std::memcpy(&start, static_cast<uint8_t*>(memory) - sizeof(void*), sizeof(start));
    return start;
}

}  // namespace

// Each alignment gives an aligned block inside its allocation, whose
// preceding word holds the allocation's start; the memory is usable to its
// last byte and comes from the animation arena under "Model Granny".
TEST(ModelGrannyMemory, AlignedBlocksRememberTheirStart) {
    for (size_t alignment : {size_t(0), size_t(1), size_t(4), size_t(16), size_t(64), size_t(128)}) {
        for (size_t bytes : {size_t(1), size_t(7), size_t(1000)}) {
            SCOPED_TRACE(std::to_string(alignment) + " " + std::to_string(bytes));
            CAssertCatcher asserts;
            void* memory = ModelGrannyAllocate(__FILE__, __LINE__, alignment, bytes);
            ASSERT_NE(memory, nullptr);
            if (alignment) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % alignment, 0u);
            }
            void* start = ModelGrannyTestBlockStart(memory);
            EXPECT_LE(static_cast<uint8_t*>(start) + sizeof(void*), static_cast<uint8_t*>(memory));
            EXPECT_GE(MemSize(start), bytes + alignment + sizeof(void*));
            EXPECT_GE(static_cast<uint8_t*>(start) + MemSize(start), static_cast<uint8_t*>(memory) + bytes);
            std::memset(memory, 0xA5, bytes);
            ModelGrannyFree(__FILE__, __LINE__, memory);
            EXPECT_EQ(asserts.Count(), 0u);
        }
    }
    ModelGrannyFree(__FILE__, __LINE__, nullptr);
}

// Sizes outside 1 .. 16 MB - 1 and alignments above 128 assert; the block
// is still served where it fits the arena, and never when it would wrap.
TEST(ModelGrannyMemory, OutOfRangeRequestsAssert) {
    const std::string sizeText = "bytes > 0 && bytes < TO_MB(16)";
    const struct {
        size_t alignment;
        size_t bytes;
        std::vector<std::string> asserts;
        bool served;
    } cases[] = {
        {16, (size_t(16) << 20) - 1, {}, true},
        {16, size_t(16) << 20, {sizeText}, true},
        {16, 0, {sizeText}, true},
        {256, 64, {"align <= 128"}, true},
        {16, size_t(MAX_ALLOC), {sizeText}, false},
        {size_t(MAX_ALLOC), 64, {"align <= 128"}, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::to_string(item.alignment) + " " + std::to_string(item.bytes));
        CAssertCatcher asserts;
        void* memory = ModelGrannyAllocate(__FILE__, __LINE__, item.alignment, item.bytes);
        EXPECT_EQ(asserts.Texts(), item.asserts);
        EXPECT_EQ(memory != nullptr, item.served);
        if (memory) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % item.alignment, 0u);
        }
        ModelGrannyFree(__FILE__, __LINE__, memory);
    }
}

// The kit allocates through the callbacks from start-up on: its blocks
// carry the start word.
TEST(ModelGrannyMemory, TheKitUsesTheCallbacks) {
    Granny::WorldPose* pose = Granny::NewWorldPose(4);
    ASSERT_NE(pose, nullptr);
    auto* block = reinterpret_cast<uint8_t*>(pose);
    auto* start = static_cast<uint8_t*>(ModelGrannyTestBlockStart(pose));
    EXPECT_GE(block - start, ptrdiff_t(sizeof(void*)));
    EXPECT_LE(block - start, ptrdiff_t(16 + sizeof(void*)));
    Granny::FreeWorldPose(pose);
}
