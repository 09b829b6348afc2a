#pragma once
// The script types of the story's parts: "Page", "Chapter" (with the page's chapter accessor, registered once
// Chapter exists) and "ScreenPage". They are the story's own objects, handed over without counting: a handle
// is valid while the story keeps the object, which it does for the whole of a play.
namespace AngelScript {
class asIScriptEngine;
}

void RegisterPageScriptType(AngelScript::asIScriptEngine* engine);
void RegisterChapterScriptType(AngelScript::asIScriptEngine* engine);
void RegisterPageChapterAccessor(AngelScript::asIScriptEngine* engine);
void RegisterScreenPageScriptType(AngelScript::asIScriptEngine* engine);
