/*
 * Tests the POSIX platform layer through its public calls: a heap that gives zeroed, aligned
 * blocks and frees them all at once, file reads after seeks, a thread started with an argument,
 * and a resource table searched by number or by name. The resource tests register into one table
 * shared by the whole process. Each first checks that its id or name is still unused, so each key
 * can be registered only once per run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/resource_table.h"

namespace {

TEST(Heap, GivesZeroedAlignedMemoryOfAnySizeAndDropsItAtOnce) {
    platform::Heap* heap = platform::heapCreate();
    ASSERT_NE(heap, nullptr);
    std::vector<unsigned char*> blocks;
    // Small blocks fill a chunk, large ones get their own, and the mix of
    // both must never hand out overlapping memory.
    for (std::size_t size : {1u, 7u, 4096u, 300000u, 16u, 2000000u, 5u, 100000u}) {
        auto* block = static_cast<unsigned char*>(platform::heapAllocZeroed(heap, size));
        ASSERT_NE(block, nullptr);
        // Every block, even one of a single byte, must start on the strictest fundamental
        // alignment.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(block[i], 0) << size;
        std::memset(block, 0xAB, size);
        blocks.push_back(block);
    }
    // The blocks are never freed one at a time; destroying the heap releases all of them.
    platform::heapDestroy(heap);
}

TEST(Heap, RefusesImpossibleSizes) {
    platform::Heap* heap = platform::heapCreate();
    // No heap can serve a size this close to SIZE_MAX; the call must return nullptr rather than a
    // block.
    EXPECT_EQ(platform::heapAllocZeroed(heap, SIZE_MAX - 8), nullptr);
    platform::heapDestroy(heap);
}

TEST(Files, ReadSeekAndShortReads) {
    const std::string path = (std::filesystem::temp_directory_path() / "whitepine_files_test.bin").string();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // Byte i holds the value i, so each byte read shows the offset it came from.
    for (int i = 0; i < 100; ++i) std::fputc(i, out);
    std::fclose(out);

    platform::File* file = platform::fileOpen(path.c_str());
    ASSERT_NE(file, nullptr);
    unsigned char bytes[16] = {};
    platform::fileSeek(file, 90);
    // Ten bytes remain after offset 90 of 100, so a read of 16 returns 10.
    EXPECT_EQ(platform::fileRead(file, bytes, 16), 10u);
    EXPECT_EQ(bytes[0], 90);
    EXPECT_EQ(bytes[9], 99);
    platform::fileSeek(file, 3);
    EXPECT_EQ(platform::fileRead(file, bytes, 2), 2u);
    EXPECT_EQ(bytes[0], 3);
    // A seek past the end is allowed, and the read after it returns 0.
    platform::fileSeek(file, 1000);
    EXPECT_EQ(platform::fileRead(file, bytes, 4), 0u);
    platform::fileClose(file);
    std::filesystem::remove(path);

    EXPECT_EQ(platform::fileOpen("/nonexistent/whitepine"), nullptr);
}

TEST(Threads, RunTheEntryWithItsArgument) {
    int value = 0;
    platform::Thread* thread = platform::threadStart([](void* argument) { *static_cast<int*>(argument) = 42; }, &value);
    ASSERT_NE(thread, nullptr);
    platform::threadJoin(thread);
    EXPECT_EQ(value, 42);
}

TEST(Resources, AreFoundByIdOnce) {
    static const char bytes[] = "abc";
    EXPECT_EQ(platform::findResource(7001).data, nullptr);
    EXPECT_TRUE(platform::registerResource(7001, bytes, 3));
    // A second registration under a taken id is refused and keeps the first entry, which still has
    // size 3.
    EXPECT_FALSE(platform::registerResource(7001, bytes, 1));
    const platform::Resource found = platform::findResource(7001);
    EXPECT_EQ(found.data, bytes);
    EXPECT_EQ(found.size, 3u);
}

TEST(Resources, AreFoundByNameOnceWhateverTheCase) {
    static const char bytes[] = "abc";
    EXPECT_EQ(platform::findResource("Snow").data, nullptr);
    EXPECT_TRUE(platform::registerResource("Snow", bytes, 3));
    // Names compare without regard to case, so "SNOW" collides with "Snow".
    EXPECT_FALSE(platform::registerResource("SNOW", bytes, 1));
    EXPECT_EQ(platform::findResource("sNoW").data, bytes);
    // A longer name or a prefix of the name does not match; the whole name must be equal.
    EXPECT_EQ(platform::findResource("Snowfall").data, nullptr);
    EXPECT_EQ(platform::findResource("Sno").data, nullptr);
}

TEST(Resources, EmbeddedFileKeepsItsBytes) {
    std::FILE* in = std::fopen(EMBEDDED_SOURCE_PATH, "rb");
    ASSERT_NE(in, nullptr);
    std::vector<char> expected(1 << 16);
    // At most 64 KiB are read, so the source file must fit for the comparison to cover all of it.
    expected.resize(std::fread(expected.data(), 1, expected.size(), in));
    std::fclose(in);

    // The same bytes must be reachable both by number 7100 and by the name.
    for (const platform::Resource found : {platform::findResource(7100), platform::findResource("POSIX_TEST_SOURCE")}) {
        ASSERT_NE(found.data, nullptr);
        ASSERT_EQ(found.size, expected.size());
        EXPECT_EQ(std::memcmp(found.data, expected.data(), expected.size()), 0);
    }
}

}  // namespace
