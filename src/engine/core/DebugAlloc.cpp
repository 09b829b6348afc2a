/*
 * Hands out malloc blocks and keeps a text note for each in one map keyed by block address,
 * created on first use. Freeing erases the note before the block, so the map's size is the live
 * count.
 */
#include "engine/core/DebugAlloc.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {
std::map<const void*, std::string>& Notes()
{
    static std::map<const void*, std::string> notes;
    return notes;
}
} // namespace

void* DebugAlloc(uint32_t size, const char* file, int32_t line)
{
    // A zero size still asks for one byte, so a null result means failure.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) return nullptr;
    char note[512];
    std::snprintf(note, sizeof note, "%s %d", file != nullptr ? file : "", line);
    Notes()[block] = note;
    return block;
}

void DebugFree(void* block)
{
    if (block == nullptr) return;
    // The note goes with the block so that the map lists exactly the live blocks.
    Notes().erase(block);
    std::free(block);
}

std::string DebugAllocNote(const void* block)
{
    const auto found = Notes().find(block);
    return found == Notes().end() ? std::string() : found->second;
}

size_t DebugAllocLiveCount() { return Notes().size(); }
