#pragma once
// What the script types of the story (Novel, Page, ScreenPage, Chapter, Scene, SceneLayer) share: the running
// story, the misuse report to the script host's observers, and the generic wrappers through which members
// return texts (the script engine keeps value returns on its own stack, aligned to 4 bytes only, so it copies
// the text into place itself).
#include <angelscript.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace AngelScript {
class CScriptArray;
}
class ASObject;
class tesObject;
class tesStoryManager;
class tesStoryPlayer;

namespace asstory {

constexpr uint32_t kInvalidIndex = 0xFFFFFFFFu;

// The running application's story manager and its player, or none.
tesStoryManager* Story();
tesStoryPlayer* Player();
bool IsPlaying();
// Sends "Script error (label): text" to the script host's observers as an error.
void ReportError(const std::string& label, const std::string& text);
// True when every number is finite. Otherwise a NaN or an infinity given as a coordinate, size, time or zoom
// is reported as a misuse of the member (label) and the caller changes nothing: such a value would spread
// through the scene (every comparison with it fails, every sum with it is NaN).
bool AllFinite(const char* label, std::initializer_list<float> values);
// A position or count as the script's unsigned index; a negative one is INVALID_INDEX.
uint32_t ToIndex(int32_t index);
// A new handle of the wrapper for the script, or null for none.
ASObject* HandleOf(tesObject* object);
// Refills a script array of Object@ with one new handle per wrapper.
void FillObjectArray(AngelScript::CScriptArray* array, const std::vector<tesObject*>& objects);
// Gives back the reference a native function receives with a handle argument.
void ReleaseHandle(ASObject* handle);

template <typename Self, std::string (*Read)(const Self*)>
void TextOf(AngelScript::asIScriptGeneric* generic)
{
    std::string text = Read(static_cast<const Self*>(generic->GetObject()));
    generic->SetReturnObject(&text);
}

// Registers one method; a refused declaration stops the program.
void Method(AngelScript::asIScriptEngine* engine, const char* type, const char* declaration,
            const AngelScript::asSFuncPtr& function,
            AngelScript::asECallConvTypes convention = AngelScript::asCALL_CDECL_OBJFIRST);
// Registers the add-reference and release behaviours.
void Counting(AngelScript::asIScriptEngine* engine, const char* type, const AngelScript::asSFuncPtr& addRef,
              const AngelScript::asSFuncPtr& release);

} // namespace asstory
