#pragma once
// The script type "Mask": the mask part of an image. A Mask handle is counted and holds its image weakly, so
// a handle kept after its image has gone (a page change, a destroy) reads the defaults and changes nothing.
#include "engine/core/hcLifeToken.h"

#include <cstdint>

namespace AngelScript {
class asIScriptEngine;
}
class hcImage;
class hcImageMask;

class ASImageMask
{
public:
    // A handle of the image's mask part; one reference.
    explicit ASImageMask(hcImage* image);
    ASImageMask(const ASImageMask&) = delete;
    ASImageMask& operator=(const ASImageMask&) = delete;

    void AddRef() { ++m_refCount; }
    void Release();
    // The mask part while its image lives, else none.
    hcImageMask* GetMask() const;

private:
    ~ASImageMask() = default;

    hcImage* m_image = nullptr;
    hcLifeToken::Weak m_life;
    int32_t m_refCount = 1;
};

void RegisterMaskScriptType(AngelScript::asIScriptEngine* engine);
