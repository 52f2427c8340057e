// The memory and file song sources, the seek they share, and the lookup of
// a song among this program's resources.
#include "music/source.h"

#include <algorithm>
#include <cstring>

namespace music {
namespace {

// Base and size were set by the caller; a missing resource or an empty
// block is nothing to read.
bool memory_open(ModulePlayer& player) { return player.sourceBase != nullptr && player.sourceSize > 0; }

// Copies only what lies between the position and the end of the block and leaves the rest of
// `destination` untouched. The position still advances by the full request, capped at INT32_MAX.
// E.g. size 100, position 90, 16 bytes: 10 are copied and the position becomes 106.
void memory_read(ModulePlayer& player, void* destination, std::uint32_t bytes) {
    std::int64_t position = player.readPosition;
    std::int64_t available = std::int64_t{player.sourceSize} - position;
    if (position >= 0 && available > 0 && player.sourceBase) {
        std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(available, bytes));
        std::memcpy(destination, player.sourceBase + position, count);
    }
    player.readPosition = static_cast<std::int32_t>(std::min<std::int64_t>(position + bytes, INT32_MAX));
}

void close_nothing(ModulePlayer&) {}

// The file source uses the player's mix buffer as its block cache, so that buffer has to hold
// SOURCE_CACHE_BYTES.
unsigned char* file_cache(ModulePlayer& player) { return reinterpret_cast<unsigned char*>(player.mixBuffer); }

bool file_open(ModulePlayer& player) {
    player.file = player.sourcePath ? platform::fileOpen(player.sourcePath) : nullptr;
    // Size -1 lets source_seek accept any target; the file's real length goes to sourceBytes
    // instead.
    player.sourceSize = -1;
    player.sourceBytes = player.file ? platform::fileSize(player.file) : 0;
    // A cacheBase of -1 marks the cache as empty, so the first read always loads a block.
    player.cacheBase = -1;
    player.cacheFill = 0;
    return player.file != nullptr;
}

// Reads through a cache of the 8 KB-aligned block around the position; reads
// of whole blocks go straight to the destination. Bytes past the end of the
// file are not delivered.
void file_read(ModulePlayer& player, void* destination, std::uint32_t bytes) {
    auto* out = static_cast<unsigned char*>(destination);
    std::int64_t position = player.readPosition;
    std::int64_t wanted = bytes;
    const std::int64_t block = SOURCE_CACHE_BYTES;
    while (wanted > 0 && player.file && position >= 0 && position < INT32_MAX) {
        std::int64_t inCache = position - player.cacheBase;
        // Cache hit: serve up to the end of the cached block.
        if (player.cacheBase >= 0 && inCache >= 0 && inCache < block) {
            std::int64_t count = std::min(wanted, block - inCache);
            // Bytes beyond what the file filled in (its end) are skipped but still counted as
            // delivered. E.g. fill 100, offset 90, count 20: 10 are copied and 20 are consumed.
            std::int64_t valid = std::clamp<std::int64_t>(std::int64_t{player.cacheFill} - inCache, 0, count);
            std::memcpy(out, file_cache(player) + inCache, static_cast<std::size_t>(valid));
            out += count;
            position += count;
            wanted -= count;
            continue;
        }
        // Reads everything up to the last block boundary inside the request straight into the
        // destination. E.g. with 8 KB blocks, position 100 and 20000 wanted: 20100 / 8192 × 8192 −
        // 100 = 16284 bytes direct, and the remaining 3716 come from the block at 16384.
        std::int64_t direct = (position + wanted) / block * block - position;
        if (direct > 0) {
            platform::fileSeek(player.file, static_cast<std::uint32_t>(position));
            platform::fileRead(player.file, out, static_cast<std::uint32_t>(direct));
            out += direct;
            position += direct;
            wanted -= direct;
        }
        // Loads the block holding the new position, then loops to copy from it. cacheFill records
        // how much of it the file actually had.
        player.cacheBase = static_cast<std::int32_t>(position / block * block);
        platform::fileSeek(player.file, static_cast<std::uint32_t>(player.cacheBase));
        player.cacheFill = platform::fileRead(player.file, file_cache(player), SOURCE_CACHE_BYTES);
    }
    // Advances from the stored position by the whole request, even when the loop stopped early for
    // a missing file or a bad position.
    player.readPosition =
        static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{player.readPosition} + bytes, INT32_MAX));
}

void file_close(ModulePlayer& player) {
    if (player.file) platform::fileClose(player.file);
    player.file = nullptr;
}

}  // namespace

const SongSource MEMORY_SOURCE{memory_open, memory_read, close_nothing};
const SongSource FILE_SOURCE{file_open, file_read, file_close};

void source_seek(ModulePlayer& player, std::int64_t offset, bool relative) {
    std::int64_t target = relative ? player.readPosition + offset : offset;
    // The file source's size is -1: taken as unsigned, it admits every target.
    std::uint64_t size = static_cast<std::uint32_t>(player.sourceSize);
    // For a memory block of 100 bytes, target 100 (the end) is accepted and 101 is ignored.
    if (target < 0 || static_cast<std::uint64_t>(target) > size || target > INT32_MAX) return;
    player.readPosition = static_cast<std::int32_t>(target);
}

namespace {

// Installs the memory source even when nothing was found. The null base then makes memory_open
// fail.
bool use_found(ModulePlayer& player, const platform::Resource& resource) {
    use_memory(player, resource.data, resource.size);
    return resource.data != nullptr;
}

}  // namespace

void use_memory(ModulePlayer& player, const void* bytes, std::size_t size) {
    player.source = MEMORY_SOURCE;
    player.sourceBase = static_cast<const std::uint8_t*>(bytes);
    player.sourceSize = static_cast<std::int32_t>(size);
    player.sourceBytes = size;
}

bool use_resource(ModulePlayer& player, int id) { return use_found(player, platform::findResource(id)); }

bool use_resource(ModulePlayer& player, const char* name) { return use_found(player, platform::findResource(name)); }

// Stores only the path; file_open opens the file and resets the cache and sizes.
void use_file(ModulePlayer& player, const char* path) {
    player.source = FILE_SOURCE;
    player.sourcePath = path;
}

}  // namespace music
