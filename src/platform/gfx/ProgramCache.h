#pragma once
// Where drawing devices keep the shader programs they build, as the driver's binaries, so that later runs
// load them in place of compiling (the first compile of a run is a large part of a game's start-up on a
// software renderer). One setting for the process; devices read it when they build a program.
#include <string>

namespace gfx {

// Empty (the default): every program is compiled.
void SetProgramCacheFolder(const std::string& folder);
// Shader programs compiled from source in this process; those loaded from the cache are not counted.
int CompiledProgramCount();

} // namespace gfx
