/*
 * Binds pages and chapters of the story model to the script types Page, Chapter and ScreenPage,
 * through free functions that take the object as their first argument. Scripts hold plain pointers
 * into the model: the reference counting does nothing, so a handle never extends the life of what
 * it points to. Page and ScreenPage are both views of tesPage, the second with fewer members. The
 * largest piece of logic is the background change, which can leave the old picture fading out over
 * the new one.
 */
#include "script/ASPage.h"

#include "engine/app/hcApplication.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcColor.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcObjectModAlpha.h"
#include "engine/scene/hcObjectModDestroy.h"
#include "engine/script/ScriptRegistration.h"
#include "script/ASStoryCommon.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesThread.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <cstdio>
#include <string>

using namespace AngelScript;
using namespace asstory;

namespace {

std::string GetName(const tesPage* self) { return self->GetName(); }
tesScene* GetScene(tesPage* self) { return self->GetScene(); }

// A page that belongs to no chapter has no neighbours, so the result is null; otherwise the
// chapter's own order decides.
tesPage* GetNextPage(const tesPage* self)
{
    return self->GetChapter() != nullptr ? self->GetChapter()->GetPageAfter(self) : nullptr;
}

tesPage* GetPreviousPage(const tesPage* self)
{
    return self->GetChapter() != nullptr ? self->GetChapter()->GetPageBefore(self) : nullptr;
}

// The array's old contents are replaced: an array of five strings passed for a page with two
// threads comes back with two. Resizing comes first because At gives null beyond the array's end.
// The cast holds only while the registered declaration says array<string>.
void EnumerateThreads(const tesPage* self, CScriptArray* array)
{
    if (array == nullptr) return;
    const std::vector<tesThread*>& threads = self->GetThreads();
    array->Resize(static_cast<asUINT>(threads.size()));
    for (asUINT i = 0; i < threads.size(); ++i) *static_cast<std::string*>(array->At(i)) = threads[i]->GetName();
}

void EnableBackground(tesPage* self, bool on) { self->GetBackground()->SetHasColor(on); }
hcColor GetColor(tesPage* self) { return self->GetBackground()->GetColor(); }

// Setting a colour also switches it on, so it undoes an earlier EnableBackground(false).
void SetColor(tesPage* self, const hcColor& color)
{
    tesPageBackground* background = self->GetBackground();
    background->SetColor(color);
    background->SetHasColor(true);
}

std::string GetBackgroundImageConst(const tesPage* self)
{
    return const_cast<tesPage*>(self)->GetBackground()->GetTextureName();
}

// Without a running story no page is current, and a background change then takes the path for a
// page that is not on show.
bool IsCurrentPage(const tesPage* page)
{
    const tesStoryManager* story = Story();
    return story != nullptr && story->GetCurrentPage() == page;
}

// The picture the background showed fades out above the new one and then removes itself: an image as large
// and placed as the camera, drawn beneath the camera's other children.
void StartCrossFade(hcTexture* old, float seconds)
{
    hcApplication* app = hcApplication::GetInstance();
    hcContainer* camera = app != nullptr ? app->GetCamera() : nullptr;
    // Without a camera there is nothing to attach the picture to; the new background is already
    // set, so the change just happens without a fade.
    if (camera == nullptr) return;
    auto* image = new hcImage(nullptr, std::string());
    image->SetSize(camera->GetSize());
    image->SetScale(camera->GetScale());
    image->SetPosition(camera->GetPosition());
    image->SetPivot(camera->GetPivot());
    image->SetRotation(camera->GetRotation());
    // Both modifiers get the same duration, so the image removes itself as its alpha arrives at 0.
    // A shorter time for the second would cut the fade off, a longer one would keep an invisible
    // image under the camera.
    image->AddModifier(new hcObjectModAlpha(1.0f, 0.0f, seconds), false, true);
    image->AddModifier(new hcObjectModDestroy(seconds), false, true);
    image->SetTexture(old);
    camera->AddChild(image, true);
}

// Returns false only before anything has been touched: for a duration that is not finite or a name
// with no texture definition in either catalogue. From then on the result is true, whether or not
// a fade was started.
bool SetBackgroundImageFading(tesPage* self, const std::string& name, float seconds)
{
    if (!AllFinite("Page.SetBackgroundImage", {seconds})) return false;
    hcAssetManager* assets = hcAssetManager::Get();
    if (!assets->HasAssetDefinition("Texture", name, hcAssetManager::kBothCatalogues)) return false;
    tesPageBackground* background = self->GetBackground();
    // The old texture has to be fetched before the new name is set, since afterwards the
    // background no longer leads to it.
    hcTexture* old = background->GetTexture();
    // The old picture stays alive until the fading image has taken it over.
    if (old != nullptr) assets->AddRef(old);
    const bool current = IsCurrentPage(self);
    // The current page shows the picture at once; another page takes it up when it is next shown.
    background->SetTextureName(name, current);
    // All three conditions are needed. With 1.5 seconds on the current page and a picture already
    // there, the old one fades; with 0 or a negative duration, no earlier picture, or another
    // page, the background changes without a fade.
    if (seconds > 0 && old != nullptr && current) StartCrossFade(old, seconds);
    // Balances the AddRef above. An early return added between the two would have to release the
    // texture as well.
    if (old != nullptr) assets->Release(old);
    return true;
}

bool SetBackgroundImage(tesPage* self, const std::string& name) { return SetBackgroundImageFading(self, name, 0); }

bool CanSave(const tesPage* self) { return !self->IsSaveDisabled(); }
bool CanLoad(const tesPage* self) { return !self->IsLoadDisabled(); }

// Page "Intro" with UID 42 gives "Intro [Page] (UID = 42)". The longest number, -2147483648, needs
// 12 characters with its terminator, so the buffer of 16 is enough.
std::string Described(tesPage* page, const char* kind)
{
    char uid[16];
    std::snprintf(uid, sizeof uid, "%d", static_cast<int>(page->GetUID()));
    return page->GetName() + " [" + kind + "] (UID = " + uid + ")";
}

std::string PageAsString(const tesPage* self) { return Described(const_cast<tesPage*>(self), "Page"); }
std::string ScreenAsString(const tesPage* self) { return Described(const_cast<tesPage*>(self), "Screen"); }
uint32_t GetUID(tesPage* self) { return self->GetUID(); }
tesChapter* GetChapter(const tesPage* self) { return self->GetChapter(); }

// ---- Chapter ----------------------------------------------------------------------------------------------

std::string GetChapterName(const tesChapter* self) { return self->GetName(); }

// Each slot of an array<Page@> is a bare page pointer, written directly. No reference is taken for
// it, which is correct only because counting on Page does nothing; with real counting every stored
// pointer would need one.
void EnumeratePages(const tesChapter* self, CScriptArray* array)
{
    if (array == nullptr) return;
    const std::vector<tesPage*>& pages = self->GetPages();
    array->Resize(static_cast<asUINT>(pages.size()));
    for (asUINT i = 0; i < pages.size(); ++i) *static_cast<tesPage**>(array->At(i)) = pages[i];
}

tesPage* GetPageAt(const tesChapter* self, uint32_t index) { return self->GetPage(index); }

// Compares names exactly, including case, and returns the first match in chapter order, so a later
// page with the same name cannot be reached this way. No match gives null.
tesPage* GetPageNamed(const tesChapter* self, const std::string& name)
{
    for (tesPage* page : self->GetPages())
        if (page->GetName() == name) return page;
    return nullptr;
}

// A null page gets kInvalidIndex without the chapter being asked, so scripts must compare against
// that value before using the result as an index.
uint32_t GetPageOrder(const tesChapter* self, const tesPage* page)
{
    return page != nullptr ? ToIndex(self->GetPageIndex(page)) : kInvalidIndex;
}

uint32_t GetPageCount(const tesChapter* self) { return static_cast<uint32_t>(self->GetPages().size()); }
// The chapter's own walk treats no page as "before the first"; here it is simply none.
tesPage* GetPageBefore(const tesChapter* self, const tesPage* page) { return page != nullptr ? self->GetPageBefore(page) : nullptr; }
tesPage* GetPageAfter(const tesChapter* self, const tesPage* page) { return page != nullptr ? self->GetPageAfter(page) : nullptr; }
std::string ChapterAsString(const tesChapter* self) { return self->GetName() + " [Chapter]"; }

// A counted reference type must have addref and release behaviours in AngelScript; this fills both
// places and leaves the object alone. A script handle is therefore valid only while the story
// model keeps the page or chapter.
template <typename T>
void NoCount(T*)
{
}

// Must run before any behaviour or method of the same name is registered. The size is 0 because
// scripts only ever hold handles and the engine never allocates such an object itself.
void Type(asIScriptEngine* engine, const char* type)
{
    const int r = engine->RegisterObjectType(type, 0, asOBJ_REF);
    HC_SCRIPT_ASSERT(r);
}

} // namespace

void RegisterPageScriptType(asIScriptEngine* engine)
{
    const char* type = "Page";
    Type(engine, type);
    Counting(engine, type, asFUNCTION(NoCount<tesPage>), asFUNCTION(NoCount<tesPage>));
    // The inner parentheses keep the comma between the template arguments from splitting the
    // argument of the asFUNCTION macro. Functions returning text are bound with asCALL_GENERIC
    // through TextOf, unlike the direct bindings around them.
    Method(engine, type, "string get_name() const", asFUNCTION((TextOf<tesPage, GetName>)), asCALL_GENERIC);
    Method(engine, type, "__Scene@ GetScene()", asFUNCTION(GetScene));
    // A returned handle normally needs an added reference; GetNextPage gives the bare pointer,
    // which works because releasing a Page does nothing.
    Method(engine, type, "Page@ GetNextPage() const", asFUNCTION(GetNextPage));
    Method(engine, type, "Page@ GetPreviousPage() const", asFUNCTION(GetPreviousPage));
    Method(engine, type, "void EnumerateThreads(array<string>& inout) const", asFUNCTION(EnumerateThreads));
    Method(engine, type, "void EnableBackground(bool)", asFUNCTION(EnableBackground));
    Method(engine, type, "Color GetColor() const", asFUNCTION(GetColor));
    Method(engine, type, "void SetColor(const Color& in)", asFUNCTION(SetColor));
    Method(engine, type, "string GetBackgroundImage() const", asFUNCTION((TextOf<tesPage, GetBackgroundImageConst>)),
           asCALL_GENERIC);
    Method(engine, type, "bool SetBackgroundImage(const string& in)", asFUNCTION(SetBackgroundImage));
    // The two script overloads lead to C++ functions with different names, so asFUNCTION can take
    // each address without having to choose between overloads.
    Method(engine, type, "bool SetBackgroundImage(const string& in, float)", asFUNCTION(SetBackgroundImageFading));
    Method(engine, type, "bool CanSave() const", asFUNCTION(CanSave));
    Method(engine, type, "bool CanLoad() const", asFUNCTION(CanLoad));
    Method(engine, type, "string AsString()", asFUNCTION((TextOf<tesPage, PageAsString>)), asCALL_GENERIC);
    Method(engine, type, "UID GetUID() const", asFUNCTION(GetUID));
}

// Page has to be registered by now, because the declarations below use Page@ and array<Page@>, and
// the engine rejects unknown type names.
void RegisterChapterScriptType(asIScriptEngine* engine)
{
    const char* type = "Chapter";
    Type(engine, type);
    Counting(engine, type, asFUNCTION(NoCount<tesChapter>), asFUNCTION(NoCount<tesChapter>));
    Method(engine, type, "string get_name() const", asFUNCTION((TextOf<tesChapter, GetChapterName>)), asCALL_GENERIC);
    Method(engine, type, "void EnumeratePages(array<Page@>& inout) const", asFUNCTION(EnumeratePages));
    Method(engine, type, "Page@ GetPage(uint) const", asFUNCTION(GetPageAt));
    Method(engine, type, "Page@ GetPage(const string& in) const", asFUNCTION(GetPageNamed));
    // A Page@ argument arrives with a reference that the called function should release.
    // GetPageOrder can ignore it only as long as Page is not counted.
    Method(engine, type, "uint GetPageOrder(Page@) const", asFUNCTION(GetPageOrder));
    Method(engine, type, "uint GetPageCount() const", asFUNCTION(GetPageCount));
    Method(engine, type, "Page@ GetPageBefore(const Page@) const", asFUNCTION(GetPageBefore));
    Method(engine, type, "Page@ GetPageAfter(const Page@) const", asFUNCTION(GetPageAfter));
    Method(engine, type, "string AsString() const", asFUNCTION((TextOf<tesChapter, ChapterAsString>)), asCALL_GENERIC);
}

// Page and Chapter name each other, so this one method waits until both types exist: Page first,
// then Chapter, then this call.
void RegisterPageChapterAccessor(asIScriptEngine* engine)
{
    Method(engine, "Page", "Chapter@ GetChapter() const", asFUNCTION(GetChapter));
}

// Reuses the functions of Page on the same C++ class, but as a separate script type: no conversion
// to or from Page is registered, and neighbours, background and chapter are not offered. The text
// form says "Screen" where a Page says "Page".
void RegisterScreenPageScriptType(asIScriptEngine* engine)
{
    const char* type = "ScreenPage";
    Type(engine, type);
    Counting(engine, type, asFUNCTION(NoCount<tesPage>), asFUNCTION(NoCount<tesPage>));
    Method(engine, type, "string get_name() const", asFUNCTION((TextOf<tesPage, GetName>)), asCALL_GENERIC);
    Method(engine, type, "__Scene@ GetScene()", asFUNCTION(GetScene));
    Method(engine, type, "string AsString()", asFUNCTION((TextOf<tesPage, ScreenAsString>)), asCALL_GENERIC);
    Method(engine, type, "UID GetUID()", asFUNCTION(GetUID));
}
