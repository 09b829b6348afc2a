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

// One frame on the device, as the application draws it: the scene is begun and the target cleared when the
// object is made; the scene is ended, the frame presented and its drawing finished by the driver when it
// goes, so that the driver holds no texture deleted since.
class Frame
{
public:
    Frame();
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

private:
    bool m_begun = false;
};
// An empty folder of this process in the temporary folder: the root for relative paths the input names.
const std::string& ScratchFolder();

} // namespace fuzz
