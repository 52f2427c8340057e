// Raw-data resources of the running program (linked in from a .rc file).
#include <windows.h>

#include "platform/platform.h"

namespace platform {

// Looks up raw data (RT_RCDATA) by numeric id in the running program's own module; a missing
// resource gives a null pointer and size zero.
Resource findResource(int id) {
    const HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_RCDATA);
    if (found == nullptr) return {nullptr, 0};
    const DWORD size = SizeofResource(nullptr, found);
    const HGLOBAL loaded = LoadResource(nullptr, found);
    return {LockResource(loaded), size};
}

// The same lookup, by the resource's name instead of its number.
Resource findResource(const char* name) {
    const HRSRC found = FindResourceA(nullptr, name, RT_RCDATA);
    if (found == nullptr) return {nullptr, 0};
    const DWORD size = SizeofResource(nullptr, found);
    const HGLOBAL loaded = LoadResource(nullptr, found);
    return {LockResource(loaded), size};
}

}  // namespace platform
