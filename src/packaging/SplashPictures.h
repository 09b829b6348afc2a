#pragma once
// The pictures of the splash pages that every game package carries: PNG data drawn by the build
// (data/generator/EditorPictures.cpp --splash).
#include <cstddef>

struct SplashPicture
{
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// The logo (277 x 75), the line above it (92 x 13) and the line at the bottom edge (164 x 21).
extern const SplashPicture kSplashLogo;
extern const SplashPicture kSplashCreated;
extern const SplashPicture kSplashBottom;
