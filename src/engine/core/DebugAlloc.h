#pragma once
// Raw byte buffers passed between subsystems are allocated here, each noted with the file and line that asked
// for it, so that a leaked block can be traced in a debugger.
#include <cstddef>
#include <cstdint>
#include <string>

void* DebugAlloc(uint32_t size, const char* file, int32_t line);
void DebugFree(void* block);

// The note kept for a live block ("file line"), or empty when the block is unknown.
std::string DebugAllocNote(const void* block);
size_t DebugAllocLiveCount();
