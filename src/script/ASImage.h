#pragma once
// The script types "Image" and "Video": the common Object members plus the image members (flip, mirror,
// texture, clipping, shape, animations, mask, tiling), which RegisterImageMembers puts on both.
namespace AngelScript {
class asIScriptEngine;
}

// The common Object members, then the 18 image members, on an already registered handle type.
void RegisterImageMembers(AngelScript::asIScriptEngine* engine, const char* typeName);
void RegisterImageScriptType(AngelScript::asIScriptEngine* engine);
void RegisterVideoScriptType(AngelScript::asIScriptEngine* engine);
