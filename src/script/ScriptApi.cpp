/*
 * Builds the script API on one engine: value types first, then the object types, the function
 * groups, the scene and story types, and finally the global properties that need those types. The
 * installer only hands the registration function to the host class, which calls it with a host and
 * its engine.
 */
#include "script/ScriptApi.h"

#include "engine/script/ASVariant.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script/ScriptValueTypes.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "script/ASGlobal.h"
#include "script/ASButton.h"
#include "script/ASCamera.h"
#include "script/ASDebug.h"
#include "script/ASImage.h"
#include "script/ASImageMask.h"
#include "script/ASKeyboard.h"
#include "script/ASMath.h"
#include "script/ASObject.h"
#include "script/ASScene.h"
#include "script/ASSceneLayer.h"
#include "script/ASStory.h"
#include "script/ASScrollCanvas.h"
#include "script/ASSlider.h"
#include "script/ASStateObject.h"
#include "script/ASText.h"

#include <angelscript.h>

using namespace AngelScript;

void RegisterScriptApi(tesAngelScriptEngine* host, asIScriptEngine* engine)
{
    // Every later declaration may use the types registered before it: the order is fixed.
    RegisterVector2Type(engine);
    // The value types come ahead of the object types so that member declarations can name them in
    // parameters and results.
    RegisterVector3Type(engine);
    RegisterVector4Type(engine);
    RegisterColorType(engine);
    RegisterVariantType(engine);
    RegisterObjectScriptType(engine);
    RegisterMaskScriptType(engine);
    RegisterImageScriptType(engine);
    RegisterVideoScriptType(engine);
    RegisterTextScriptType(engine);
    RegisterSetScriptType(engine);
    RegisterButtonScriptType(engine);
    RegisterSliderScriptType(engine);
    RegisterScrollCanvasScriptType(engine);
    RegisterKeyboardFunctions(engine);
    RegisterDebugFunctions(engine);
    RegisterMathFunctions(engine);
    // Layers precede scenes, and scenes precede the story, so that each declaration finds the
    // narrower types it may name.
    RegisterSceneLayerScriptType(engine);
    RegisterSceneScriptType(engine);
    RegisterStoryScriptType(engine);
    RegisterCameraType(engine);
    RegisterGlobalFunctions(engine);

    // The story and the camera are reached through two global properties of the host's placeholders.
    if (engine->GetTypeInfoByName("__Novel") != nullptr) {
        // The text gives the type, then the name scripts use. The engine keeps the address rather
        // than a copy, so the placeholder must stay alive and in place as long as scripts can run.
        // The type test above avoids a declaration that names an unknown type, which would be
        // refused.
        const int r = engine->RegisterGlobalProperty("__Novel Novel", host->GetStoryPlaceholder());
        HC_SCRIPT_ASSERT(r);
    }
    if (engine->GetTypeInfoByName("__Camera") != nullptr) {
        const int r = engine->RegisterGlobalProperty("__Camera Camera", host->GetCameraPlaceholder());
        HC_SCRIPT_ASSERT(r);
    }
}

// Passes on the function's address alone, so no engine has to exist yet.
void InstallScriptApi() { tesAngelScriptEngine::SetApiRegistration(&RegisterScriptApi); }
