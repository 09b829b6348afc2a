#pragma once
// What every fuzz target shares: a quiet log, the engine's kinds registered once, and the input as text.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Registers the resource kinds, object tags and text kinds, builds the colour names and sends the log to a
// file in the temporary folder (the loaders log every fault they meet). Safe to call on every input.
void InitEngine();
// Starts the engine's graphics device on an off-screen surface once (for loaders that make textures).
bool InitDevice();
std::string AsText(const uint8_t* data, size_t size);
// An empty folder of this process in the temporary folder: the root for relative paths the input names.
const std::string& ScratchFolder();

} // namespace fuzz
