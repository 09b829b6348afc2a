/*
 * Implements the global functions that scripts call and registers them with the engine. Most are
 * thin adapters: they check the script's arguments, find the manager or scene concerned and pass
 * the call on, returning null, false or the unchanged input when something is absent. Functions
 * that receive an object handle own one reference to it and release it before they return, and
 * handles given to a script must carry a reference for it. RegisterGlobalFunctions ties each C++
 * function to its script declaration, so the two must change together.
 */
#include "script/ASGlobal.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcAudio.h"
#include "engine/audio/tesAudioManager.h"
#include "engine/audio/tesPlayableAudio.h"
#include "engine/core/hcColor.h"
#include "engine/graphics/tesCursorNotifier.h"
#include "engine/graphics/tesUserInputNotifier.h"
#include "engine/scene/SceneTruncation.h"
#include "engine/scene/hcObject.h"
#include "engine/script/ASVariant.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "engine/video/VideoChannelSet.h"
#include "script/ASStoryCommon.h"
#include "story/actions/tesActVideo.h"
#include "story/app/tesApplication.h"
#include "story/model/ASObject.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesVariableTable.h"

#include <angelscript.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace AngelScript;

namespace {

// ---- Print: the text goes to the host's observers (the console) at level 0, never to the log. -----------

void Send(const std::string& text)
{
    // Without a script host there is nobody to notify, and the text is dropped.
    if (tesAngelScriptEngine* host = tesAngelScriptEngine::Instance()) host->NotifyWithMessage(0, text);
}

void PrintText(const std::string& text) { Send(text); }
// Numbers print as a one-number variant does: through a single-precision float.
void PrintInt(const int& value) { Send(ASVariant(static_cast<float>(value)).GetText()); }
void PrintFloat(const float& value) { Send(ASVariant(value).GetText()); }
// The narrowing costs digits: 16777217.0 reaches the variant as 16777216, since a float holds
// whole numbers exactly only up to 2 to the power of 24.
void PrintDouble(const double& value) { Send(ASVariant(static_cast<float>(value)).GetText()); }
void PrintBool(const bool& value) { Send(value ? "True" : "False"); }
// Shorter vectors are filled up with zeros, so a Vector2 of (3, 4) is given to the variant exactly
// as a Vector4 of (3, 4, 0, 0) would be.
void PrintVector(float x, float y, float z, float w)
{
    ASVariant variant;
    variant.SetVector(x, y, z, w);
    Send(variant.GetText());
}
void PrintVector2(const Vector2& v) { PrintVector(v.x, v.y, 0, 0); }
void PrintVector3(const Vector3& v) { PrintVector(v.x, v.y, v.z, 0); }
void PrintVector4(const Vector4& v) { PrintVector(v.x, v.y, v.z, v.w); }
void PrintVariant(const ASVariant& variant) { Send(variant.GetText()); }

Vector2 GetMousePosition()
{
    tesAngelScriptEngine* host = tesAngelScriptEngine::Instance();
    if (host == nullptr) return {};
    return {static_cast<float>(host->GetMouseX()), static_cast<float>(host->GetMouseY())};
}

// ---- Objects of the current scene ------------------------------------------------------------------------

tesScene* CurrentScene()
{
    // Looked up again on each call, because the current scene can change between two calls of a
    // script. Null without a story manager.
    tesStoryManager* story = tesStoryManager::Get();
    return story != nullptr ? story->GetCurrentScene() : nullptr;
}

ASObject* GetObjectByName(const std::string& name)
{
    tesScene* scene = CurrentScene();
    if (scene == nullptr || name.empty()) return nullptr;
    // The script releases the handle it receives, so the result of HandleOf has to carry a
    // reference for it.
    return asstory::HandleOf(scene->FindObject(name));
}

ASObject* GetObjectByUID(uint32_t uid)
{
    tesScene* scene = CurrentScene();
    // This number is the script constant INVALID_INDEX. It is turned away before the cast below,
    // which would make it -1.
    if (scene == nullptr || uid == 0xFFFFFFFFu) return nullptr;
    return asstory::HandleOf(scene->FindObjectByUID(static_cast<int32_t>(uid)));
}

// ---- A line of text from the reader -------------------------------------------------------------------------

std::string UserInput(const std::string& prompt, const std::string& defaultText, uint32_t maxLength, bool allowEmpty)
{
    // The request holds a pointer to this local string, so whoever answers must write it before
    // RequestInput returns. If nobody does, the script gets an empty text.
    std::string answer;
    UserInputRequest request;
    request.Message = prompt;
    request.DefaultText = defaultText;
    request.AllowEmpty = allowEmpty ? 1 : 0;
    request.MaxLength = maxLength;
    request.Answer = &answer;
    // The script's time does not run while the reader types.
    tesAngelScriptEngine* host = tesAngelScriptEngine::Instance();
    const uint32_t left = host != nullptr ? host->StopClock() : 0;
    tesUserInputNotifier::RequestInput(request);
    // Counterpart of StopClock and given the value it returned. Both calls depend on the same host
    // pointer, so the clock is never restarted without having been stopped here.
    if (host != nullptr) host->RestartClock(left);
    return answer;
}

// The short form asks with an empty default text, a maximum length of 0 and empty answers not
// allowed.
std::string UserInputPrompt(const std::string& prompt) { return UserInput(prompt, std::string(), 0, false); }

// Texts returned by value go through the generic convention: the engine's return slot is aligned to 4 bytes
// only, and the engine copies the text into it itself.
const std::string& TextArgument(asIScriptGeneric* generic, asUINT index)
{
    // The reference points at the engine's argument, which lives only as long as the current call;
    // it must not be kept.
    return *static_cast<const std::string*>(generic->GetArgAddress(index));
}
void UserInputGeneric(asIScriptGeneric* generic)
{
    // The indices follow the script declaration: prompt, default text, maximum length, allow-empty
    // flag. A script bool is one byte wide, hence GetArgByte for the last one.
    std::string answer = UserInput(TextArgument(generic, 0), TextArgument(generic, 1), generic->GetArgDWord(2),
                                   generic->GetArgByte(3) != 0);
    generic->SetReturnObject(&answer);
}
void UserInputPromptGeneric(asIScriptGeneric* generic)
{
    std::string answer = UserInputPrompt(TextArgument(generic, 0));
    generic->SetReturnObject(&answer);
}

// ---- Music and sound effects ----------------------------------------------------------------------------

// True only when the stream started.
bool PlayAudio(const std::string& name, int group, float volume, float pan, int flags)
{
    // An empty name never reaches the asset manager. The dynamic_cast turns both a missing asset
    // and one that is not playable into null, so a single test covers all three cases.
    auto* audio = name.empty() ? nullptr : dynamic_cast<tesPlayableAudio*>(hcAssetManager::Get()->GetAudio(name));
    if (audio == nullptr) return false;
    return tesAudioManager::Get()->Play(audio, group, volume, pan, flags);
}

bool PlayBGM(const std::string& name, float volume, float pan, bool loop)
{
    // Cross-fading is set for every piece of music started from a script; looping is the caller's
    // choice.
    return PlayAudio(name, tesAudioManager::kMusic, volume, pan, tesAudioManager::kCrossFade | (loop ? tesAudioManager::kLoop : 0));
}
// Defaults of the short form: volume 1, pan 0, looping.
bool PlayBGMDefault(const std::string& name) { return PlayBGM(name, 1.0f, 0.0f, true); }
void StopBGM(float seconds)
{
    // A number that AllFinite refuses leaves the music playing. StopBGMNow also comes through
    // here, with 0 seconds.
    if (asstory::AllFinite("StopBGM", {seconds})) tesAudioManager::Get()->StopMusic(seconds);
}
void StopBGMNow() { StopBGM(0); }
// Effects pass no flags, so unlike music they are started with neither the loop nor the cross-fade
// flag.
bool PlaySound(const std::string& name, float volume, float pan) { return PlayAudio(name, tesAudioManager::kEffects, volume, pan, 0); }
bool PlaySoundDefault(const std::string& name) { return PlaySound(name, 1.0f, 0.0f); }
void StopAllSounds() { tesAudioManager::Get()->StopGroup(tesAudioManager::kEffects); }

// ---- Video channels -----------------------------------------------------------------------------------------

hcVideoPlayer* VideoChannel(uint32_t channel)
{
    // The comparison is made on the unsigned number before the cast. A script's -1 arrives as
    // 4294967295 and is refused instead of becoming a negative channel.
    return channel < VideoChannelSet::kChannels ? VideoChannelSet::Get()->GetChannel(static_cast<int>(channel)) : nullptr;
}

// The path is resolved inside the root folder as the video action resolves it.
bool PlayVideo(uint32_t channel, const std::string& path, float volume, bool loop)
{
    hcVideoPlayer* player = VideoChannel(channel);
    if (player == nullptr) return false;
    const std::string file = ResolveVideoPath(path);
    // An empty result from the path resolution ends the call before the player is touched. Loop
    // and volume are set only after a successful Open, so a failed call does not change them here.
    if (file.empty() || !player->Open(file, true)) return false;
    player->SetLoop(loop);
    player->SetVolume(PlayableVideoVolume(volume));
    return true;
}
bool PlayVideoDefault(uint32_t channel, const std::string& path) { return PlayVideo(channel, path, 1.0f, true); }

void StopVideo(uint32_t channel)
{
    // A channel number out of range is ignored without a message.
    if (hcVideoPlayer* player = VideoChannel(channel)) player->Stop();
}
void StopAllVideos() { VideoChannelSet::Get()->StopAll(false); }

bool SeekVideo(uint32_t channel, double seconds)
{
    hcVideoPlayer* player = VideoChannel(channel);
    // False covers both a missing player and a seek that the player refused.
    return player != nullptr && player->Seek(seconds);
}

// ---- Game variables -----------------------------------------------------------------------------------------

tesGameMemoryManager* Memory() { return tesProjectManager::Get()->GetGameMemory(); }

// The variable itself, with a reference for the script, which gives it back when it is done with it.
ASVariant* Handed(ASVariant* variable)
{
    // The script releases the handle when it is done. Without this extra reference that release
    // would take away one that belongs to the variable's owner.
    if (variable != nullptr) variable->AddRef();
    return variable;
}

ASVariant* Variable(const std::string& name) { return Handed(Memory()->GetVariable(name, true)); }

// AngelScript passes an object handle with a reference that the called function must give back.
// The early return needs no release, as a null handle carries none.
ASVariant* ObjectVariable(ASObject* handle, const std::string& name)
{
    if (handle == nullptr) return nullptr;
    // The variable gets its own reference before the object handle is released, so it stays valid
    // even if that release is the handle's last.
    ASVariant* variable = Handed(handle->GetVariable(name, true));
    handle->Release();
    return variable;
}

bool VariableExists(const std::string& name) { return Memory()->GetVariable(name, false) != nullptr; }

bool ObjectVariableExists(ASObject* handle, const std::string& name)
{
    if (handle == nullptr) return false;
    // The answer is reduced to a bool before the release, so nothing obtained from the handle is
    // used afterwards.
    const bool exists = handle->GetVariable(name, false) != nullptr;
    handle->Release();
    return exists;
}

void EraseObjects() { Memory()->ClearObjectVariables(); }
void EraseAll() { Memory()->Reset(); }
void EraseVariable(const std::string& name) { Memory()->RemoveVariable(name); }

void EraseObject(ASObject* handle)
{
    if (handle == nullptr) return;
    // The key is read from the handle, so the release has to come after this call. The last
    // argument is true here and false in EraseObjectVariable, which names a single variable.
    Memory()->RemoveObjectVariable(handle->GetVariableKey(), std::string(), true);
    handle->Release();
}

// The name is a non-const reference because the script declaration says "string& in" without
// const; the engine passes a copy, so the script's own string is not exposed.
void EraseObjectVariable(ASObject* handle, std::string& name)
{
    if (handle == nullptr) return;
    Memory()->RemoveObjectVariable(handle->GetVariableKey(), name, false);
    handle->Release();
}

// ---- Coordinates, cursor, colours ---------------------------------------------------------------------------

Vector2 Floored(const Vector2& point) { return {std::floor(point.x), std::floor(point.y)}; }

Vector2 ToObjectCoord(ASObject* handle, float x, float y)
{
    // A null handle returns the point as it came, without rounding down; so does a handle whose
    // engine object is absent.
    if (handle == nullptr) return {x, y};
    hcObject* object = handle->GetObject();
    // Rounding goes down, not towards zero: a local point of (12.7, -0.3) becomes (12, -1).
    const Vector2 local = object != nullptr ? Floored(object->ScreenToLocal(x, y)) : Vector2(x, y);
    handle->Release();
    return local;
}

// The handle's reference passes on to ToObjectCoord, which releases it; a release here as well
// would be one too many.
Vector2 ToObjectCoordVector(ASObject* handle, const Vector2& point) { return ToObjectCoord(handle, point.x, point.y); }

// Window pixels, truncated (saturating; NaN is 0), to the canvas through the view's pan and zoom.
Vector2 ToSceneCoord(float x, float y)
{
    // Two roundings take place: the pixel is cut towards zero, so -3.7 becomes -3, and the scene
    // point is rounded down after the conversion. Without an application the cut pixel itself is
    // returned.
    const hcPoint pixel{TruncateToInt32(x), TruncateToInt32(y)};
    tesApplication* app = tesApplication::Get();
    if (app == nullptr) return {float(pixel.x), float(pixel.y)};
    return Floored(app->WindowToScene(pixel));
}

Vector2 ToSceneCoordVector(const Vector2& point) { return ToSceneCoord(point.x, point.y); }

void HideCursor(bool hide) { tesCursorNotifier::Get()->NotifyCursorChanged(hide ? 1 : 0); }

// Hue, saturation and lightness (each within 0..1; NaN counts as 0) to an opaque colour. A hue of 1 falls in
// no sextant and gives the grey of the lightness.
hcColor ColorFromHSL(double h, double s, double l)
{
    // NaN needs its own test because std::clamp would let it through, and it would then reach the
    // cast to int.
    auto unit = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    h = unit(h);
    s = unit(s);
    l = unit(l);
    // Starts as the grey of the lightness, which stands if no branch below assigns the channels.
    double r = l, g = l, b = l;
    const double v = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    // v is the largest channel and is 0 only for lightness 0. The test keeps the division below
    // from dividing by zero and leaves black as it is.
    if (v > 0) {
        // m is the smallest channel, and v * sv is the span v - m. For h 0.25, s 1, l 0.5: v = 1,
        // m = 0, h6 = 1.5, sextant 1, vsf = 0.5, so mid2 = 0.5 and the colour is (0.5, 1, 0).
        const double m = 2 * l - v;
        const double sv = (v - m) / v;
        const double h6 = 6 * h;
        const int sextant = static_cast<int>(h6);
        const double vsf = v * sv * (h6 - sextant);
        const double mid1 = m + vsf, mid2 = v - vsf;
        switch (sextant) {
        case 0: r = v, g = mid1, b = m; break;
        case 1: r = mid2, g = v, b = m; break;
        case 2: r = m, g = v, b = mid1; break;
        case 3: r = m, g = mid2, b = v; break;
        case 4: r = mid1, g = m, b = v; break;
        case 5: r = v, g = m, b = mid2; break;
        default: break;
        }
    }
    return hcColor(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1.0f);
}

// Needs static storage, because the engine keeps the address of a registered property instead of
// copying its value.
const uint32_t kInvalidIndex = 0xFFFFFFFFu;

void Function(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function,
              asECallConvTypes convention = asCALL_CDECL)
{
    // AngelScript reports a failed registration, such as a declaration with an unknown type, as a
    // negative number.
    const int r = engine->RegisterGlobalFunction(declaration, function, convention);
    HC_SCRIPT_ASSERT(r);
}

} // namespace

// The types named in the declarations, among them Vector2, Variant, Object, UID and Color, must be
// registered before this runs, or their functions cannot be parsed.
void RegisterGlobalFunctions(asIScriptEngine* engine)
{
    Function(engine, "void Print(const string& in)", asFUNCTION(PrintText));
    // Each "& in" argument reaches C++ as a reference, so the print functions take even plain
    // numbers by const reference.
    Function(engine, "void Print(const int& in)", asFUNCTION(PrintInt));
    Function(engine, "void Print(const float& in)", asFUNCTION(PrintFloat));
    Function(engine, "void Print(const double& in)", asFUNCTION(PrintDouble));
    Function(engine, "void Print(const bool& in)", asFUNCTION(PrintBool));
    Function(engine, "void Print(const Vector2& in)", asFUNCTION(PrintVector2));
    Function(engine, "void Print(const Vector3& in)", asFUNCTION(PrintVector3));
    Function(engine, "void Print(const Vector4& in)", asFUNCTION(PrintVector4));
    Function(engine, "void Print(const Variant& in)", asFUNCTION(PrintVariant));
    Function(engine, "Vector2 GetMousePosition()", asFUNCTION(GetMousePosition));
    Function(engine, "Object@ GetObject(const string &in)", asFUNCTION(GetObjectByName));
    Function(engine, "Object@ GetObject(UID)", asFUNCTION(GetObjectByUID));
    Function(engine, "string UserInput(const string& in, const string& in, uint, bool)", asFUNCTION(UserInputGeneric),
             asCALL_GENERIC);
    Function(engine, "string UserInput(const string& in)", asFUNCTION(UserInputPromptGeneric), asCALL_GENERIC);
    Function(engine, "bool PlayBGM(const string& in, float, float, bool)", asFUNCTION(PlayBGM));
    Function(engine, "bool PlayBGM(const string& in)", asFUNCTION(PlayBGMDefault));
    Function(engine, "void StopBGM(float)", asFUNCTION(StopBGM));
    Function(engine, "void StopBGM()", asFUNCTION(StopBGMNow));
    Function(engine, "bool PlaySound(const string& in, float, float)", asFUNCTION(PlaySound));
    Function(engine, "bool PlaySound(const string& in)", asFUNCTION(PlaySoundDefault));
    Function(engine, "void StopAllSounds()", asFUNCTION(StopAllSounds));
    Function(engine, "bool PlayVideo(uint, const string& in, float, bool)", asFUNCTION(PlayVideo));
    Function(engine, "bool PlayVideo(uint, const string& in)", asFUNCTION(PlayVideoDefault));
    Function(engine, "void StopVideo(uint)", asFUNCTION(StopVideo));
    // Overloads may lead to quite different functions: without a channel number this one stops
    // every channel.
    Function(engine, "void StopVideo()", asFUNCTION(StopAllVideos));
    Function(engine, "bool SeekVideo(uint, double)", asFUNCTION(SeekVideo));

    // The variables are handed out as handles, so that the script gives back every reference it took.
    Function(engine, "Variant@ _VAR(Object@ obj, const string& in)", asFUNCTION(ObjectVariable));
    // This overload and the one with an object differ only in the leading handle; the engine picks
    // one by the arguments given.
    Function(engine, "Variant@ _VAR(const string& in)", asFUNCTION(Variable));
    Function(engine, "bool _VAR_EXISTS(Object@ obj, const string& in)", asFUNCTION(ObjectVariableExists));
    Function(engine, "bool _VAR_EXISTS(const string& in)", asFUNCTION(VariableExists));
    Function(engine, "void _VAR_ERASE_OBJECTS()", asFUNCTION(EraseObjects));
    Function(engine, "void _VAR_ERASE_ALL()", asFUNCTION(EraseAll));
    Function(engine, "void _VAR_ERASE(const string& in)", asFUNCTION(EraseVariable));
    Function(engine, "void _VAR_ERASE(Object@ obj)", asFUNCTION(EraseObject));
    Function(engine, "void _VAR_ERASE(Object@ obj, string& in)", asFUNCTION(EraseObjectVariable));

    Function(engine, "Vector2 TransformToObjectCoord(Object@, float, float)", asFUNCTION(ToObjectCoord));
    Function(engine, "Vector2 TransformToObjectCoord(Object@, const Vector2& in)", asFUNCTION(ToObjectCoordVector));
    Function(engine, "Vector2 TransformToSceneCoord(float, float)", asFUNCTION(ToSceneCoord));
    Function(engine, "Vector2 TransformToSceneCoord(const Vector2& in)", asFUNCTION(ToSceneCoordVector));

    int r = engine->RegisterEnum("MouseButton");
    HC_SCRIPT_ASSERT(r);
    // The values start at 1, so 0 matches no named button.
    r = engine->RegisterEnumValue("MouseButton", "MB_LEFT", 1);
    HC_SCRIPT_ASSERT(r);
    r = engine->RegisterEnumValue("MouseButton", "MB_MIDDLE", 2);
    HC_SCRIPT_ASSERT(r);
    r = engine->RegisterEnumValue("MouseButton", "MB_RIGHT", 3);
    HC_SCRIPT_ASSERT(r);
    Function(engine, "void HideCursor(bool)", asFUNCTION(HideCursor));
    // The engine's interface takes a plain void pointer, hence the const_cast. The const in the
    // declaration is what keeps scripts from writing to the constant.
    r = engine->RegisterGlobalProperty("const uint INVALID_INDEX", const_cast<uint32_t*>(&kInvalidIndex));
    HC_SCRIPT_ASSERT(r);
    Function(engine, "Color ColorFromHSL(double, double, double)", asFUNCTION(ColorFromHSL));
}
