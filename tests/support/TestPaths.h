#pragma once

// TESSIVO_FIXTURES_DIR (tests/fixtures of the source tree) and TESSIVO_ROOT_DIR (the root folder the build
// stages) as string literals. They come from a header the build writes, so that only the test files that
// include this one depend on where the clone lies.
#include "TessivoTestPaths.h"
