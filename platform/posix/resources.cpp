/*
 * Keeps the resources registered before main runs in a fixed table of sixteen entries and finds
 * them by id or by name. Named entries carry id -1 and are seen only by the lookup by name;
 * entries by id are seen only by the lookup by id. Each registration asks the matching lookup
 * first, so a full table or a taken key is refused.
 */
#include <cctype>

#include "platform/platform.h"
#include "platform/posix/resource_table.h"

namespace platform {

namespace {

struct Entry {
    int id;
    const char* name;  // null: known by its id only
    Resource resource;
};

// Zero-initialised before any registration runs, whatever the order of the
// static initialisers.
constexpr int MAX_RESOURCES = 16;
Entry entries[MAX_RESOURCES];
int entryCount;

bool same_name(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        // The cast to unsigned char keeps bytes above 127 in tolower's range.
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    }
    // Equal only when both strings end together: "Song" and "SONG" match, "Song" and "Songs" do
    // not.
    return *a == *b;
}

}  // namespace

bool registerResource(int id, const void* data, std::uint32_t size) {
    if (entryCount == MAX_RESOURCES || findResource(id).data != nullptr) return false;
    entries[entryCount++] = Entry{id, nullptr, Resource{data, size}};
    return true;
}

bool registerResource(const char* name, const void* data, std::uint32_t size) {
    if (entryCount == MAX_RESOURCES || findResource(name).data != nullptr) return false;
    entries[entryCount++] = Entry{-1, name, Resource{data, size}};
    return true;
}

Resource findResource(int id) {
    for (int i = 0; i < entryCount; ++i) {
        if (entries[i].name == nullptr && entries[i].id == id) return entries[i].resource;
    }
    return Resource{nullptr, 0};
}

Resource findResource(const char* name) {
    for (int i = 0; i < entryCount; ++i) {
        if (entries[i].name != nullptr && same_name(entries[i].name, name)) return entries[i].resource;
    }
    return Resource{nullptr, 0};
}

}  // namespace platform
