// The song sources load_song reads through: a memory block, a resource of
// this program (a memory block found by id) and a file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "music/module_player.h"

namespace music {

extern const SongSource MEMORY_SOURCE;  // sourceBase/sourceSize set by the caller
extern const SongSource FILE_SOURCE;    // sourcePath set by the caller

// Points the player's source at `size` bytes at `bytes`, which must outlive
// the load (below 2 GB: the caller checks).
void use_memory(ModulePlayer& player, const void* bytes, std::size_t size);

// Sets the read position absolutely or relative to the current one; a target
// below 0 or beyond the source's size is ignored.
void source_seek(ModulePlayer& player, std::int64_t offset, bool relative);

// Points the player's source at raw-data resource `id` of this program.
// False when there is no such resource; the source then reads as no data at
// all, which the loader refuses.
bool use_resource(ModulePlayer& player, int id);
// The same for the resource called `name`.
bool use_resource(ModulePlayer& player, const char* name);

// Points the player's source at the file at `path`, which must outlive the load.
void use_file(ModulePlayer& player, const char* path);

}  // namespace music
