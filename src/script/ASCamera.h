#pragma once
// The camera of the script API (the global Camera, of type __Camera): pan, rotation and zoom of the view,
// set at once or animated, on the story application's camera object.
namespace AngelScript {
class asIScriptEngine;
}

void RegisterCameraType(AngelScript::asIScriptEngine* engine);
