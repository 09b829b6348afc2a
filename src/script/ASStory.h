#pragma once
// The script type "__Novel", reached only through the global property "Novel": the story's structure, moving
// through it (queued with the story player, carried out at the end of its next update), threads and labels
// (at once), saved games and the game variables by name. Registers Page, Chapter and ScreenPage first, since
// its declarations name them.
namespace AngelScript {
class asIScriptEngine;
}

void RegisterStoryScriptType(AngelScript::asIScriptEngine* engine);
