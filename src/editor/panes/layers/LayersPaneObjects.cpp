// The layers pane's object menus, object creation (kinds, an image from a file), the object commands and the
// clipboard.
#include "editor/app/IconRegistry.h"
#include "editor/app/RootFolder.h"
#include "editor/app/SceneUndo.h"
#include "editor/app/ThumbnailManager.h"
#include "editor/panes/cast/CastMemberDialog.h"
#include "editor/panes/layers/ImportedAssets.h"
#include "editor/panes/layers/LayerClipboard.h"
#include "editor/panes/layers/LayerNames.h"
#include "editor/panes/layers/LayersPane.h"
#include "editor/panes/layers/ObjectMarkupUndo.h"
#include "editor/inspector/markup/wxEditXMLDialog.h"
#include "editor/panes/layers/wxLayerListBox.h"
#include "engine/assets/hcAssetDefinition.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcShape.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcDebug.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcModifierRegistry.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/scene/hcVideoImage.h"
#include "engine/scene/tesClickableRegion.h"
#include "engine/scene/tesTraitGameStateThumbnail.h"
#include "engine/text/hcSmartText.h"
#include "platform/os/StoredPath.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesDependencyNotifier.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesUndoBatch.h"

#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

// Caps the Shape submenu: the fixed Square entry plus at most 49 named shapes, each of which holds
// one reserved menu id until the next build.
constexpr size_t kMaxShapes = 49;
// Clipboard texts larger than this are refused.
constexpr size_t kMaxClipboardBytes = 8u << 20;

// Broadcasts the selected owner to the property notifier's observers. Null is passed before engine
// objects are removed or replaced, so the change is announced while the old object still exists.
void SelectInInspector(hcPropertyOwner* owner)
{
    hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnOwnerSelected, owner);
}

// The clipboard's text as UTF-8, or false when it holds none (or too much).
bool ReadClipboardText(std::string& text)
{
    // The locker opens the clipboard and closes it again in its destructor, so each return below
    // leaves it closed. It tests false when the clipboard could not be opened.
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return false;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data)) return false;
    text = data.GetText().utf8_string();
    // The size is counted in UTF-8 bytes after conversion, so accented text weighs more than its
    // character count. Exactly 8,388,608 bytes still pass. On refusal the text has already been
    // filled in, so a caller must go by the return value and not by the string.
    if (text.size() > kMaxClipboardBytes) {
        LogWarning(hcDebug::Get(), "Paste: the clipboard text is larger than 8 MiB and was not read");
        return false;
    }
    return true;
}

} // namespace

// ---- Menus ------------------------------------------------------------------------------------------------

wxMenu* LayersPane::BuildCreateMenu()
{
    auto* menu = new wxMenu;
    menu->Append(IdImageFromFile, "Image from file ...")->SetBitmap(IconBitmap(17));
    menu->Append(IdCreateText, "Text object")->SetBitmap(IconBitmap(58));
    menu->Append(IdCreateVideo, "Video object")->SetBitmap(IconBitmap(80));
    menu->Append(IdCreateHotspot, "Hotspot")->SetBitmap(IconBitmap(87));
    menu->Append(IdCreateThumbnail, "Game state thumbnail")->SetBitmap(IconBitmap(36));
    auto* shapes = new wxMenu;
    shapes->Append(IdSquare, "Square");
    std::vector<std::string> names;
    hcAssetManager::Get()->EnumerateAssets("Shape", names);
    // The ids of the previous build are given back before new ones are reserved, so repeated
    // pop-ups don't use up the id range. An older menu's shape entries therefore lose their
    // meaning as soon as another create menu is built.
    for (int id : m_shapeIds) wxIdManager::UnreserveId(id, 1);
    m_shapeIds.clear();
    m_shapeNames.clear();
    for (const std::string& name : names) {
        // The check comes before the reservation, so no id is taken for a shape that isn't listed.
        // With 60 shapes the first 49 names enumerated get an entry.
        if (m_shapeIds.size() == kMaxShapes) break;
        const int id = wxIdManager::ReserveId(1);
        // Ids and names are appended together, so position i in one list belongs to position i in
        // the other. Both must be changed in step.
        m_shapeIds.push_back(id);
        m_shapeNames.push_back(name);
        shapes->Append(id, wxString::FromUTF8(name));
    }
    menu->AppendSubMenu(shapes, "Shape")->SetBitmap(IconBitmap(82));
    menu->AppendSeparator();
    menu->Append(IdNewFromMarkup, "New object from TessivoML ...")->SetBitmap(IconBitmap(120));
    return menu;
}

// Builds one submenu of check items per trait category and refills the id and key lists from
// scratch. A click is later resolved by its position in these lists, see OnToggleTrait, so they
// describe the last menu built and no earlier one.
void LayersPane::AppendTraitsMenu(wxMenu* menu, hcObject* object)
{
    if (menu == nullptr || object == nullptr) return;
    for (int id : m_traitMenuIds) wxIdManager::UnreserveId(id, 1);
    m_traitMenuIds.clear();
    m_traitKeys.clear();
    auto* traits = new wxMenu;
    std::vector<std::string> categories;
    GetTraitCategories(categories);
    for (const std::string& category : categories) {
        std::vector<std::string> ids;
        GetTraitsInCategory(category, ids, object);
        auto* sub = new wxMenu;
        for (const std::string& key : ids) {
            const std::string label = GetTraitDisplayName(key);
            // A trait without a display name is dropped before an id is reserved, which keeps ids
            // and keys the same length and in the same order.
            if (label.empty()) continue;
            const int id = wxIdManager::ReserveId(1);
            m_traitMenuIds.push_back(id);
            m_traitKeys.push_back(key);
            // The check mark shows whether the object carries the trait at this moment; choosing
            // the item reverses that state.
            sub->AppendCheckItem(id, wxString::FromUTF8(label))->Check(object->FindModifier(key) != nullptr);
        }
        // A submenu that is appended belongs to its parent menu. An empty one is not appended, so
        // it has to be deleted here or it would leak.
        if (sub->GetMenuItemCount() == 0)
            delete sub;
        else
            traits->AppendSubMenu(sub, wxString::FromUTF8(category));
    }
    menu->AppendSubMenu(traits, "Traits");
}

// The menu takes one of three forms by the size of the scene view's selection: nothing selected
// offers creation and paste, one object gets the full set, and several objects get the order,
// clipboard and delete commands with Edit and Traits greyed out.
wxMenu* LayersPane::BuildObjectMenu()
{
    tesSceneManipulator* manipulator = Manipulator();
    const size_t n = manipulator != nullptr ? manipulator->GetSelection().size() : 0;
    auto* menu = new wxMenu;
    if (n == 0) {
        menu->AppendSubMenu(BuildCreateMenu(), "Create...");
        menu->AppendSeparator();
        // The item is enabled when the clipboard holds text of some kind. Whether that text is
        // scene markup is found out by OnPaste when the command runs.
        menu->Append(IdPasteObjects, "Paste object(s)\tCtrl+V")->Enable(CanPaste());
        return menu;
    }
    menu->Append(IdMoveToTop, "Move to top")->SetBitmap(IconBitmap(19));
    menu->Append(IdObjectUp, "Move up")->SetBitmap(IconBitmap(18));
    menu->Append(IdObjectDown, "Move down")->SetBitmap(IconBitmap(6));
    menu->Append(IdMoveToBottom, "Move to bottom")->SetBitmap(IconBitmap(7));
    menu->AppendSeparator();
    // Stays null unless exactly one object is selected, so the type-dependent entries below need
    // just this one test.
    hcObject* engine = n == 1 ? manipulator->GetSingleSelectedObject() : nullptr;
    if (engine != nullptr) {
        // The two entries are ordinary traits under fixed ids; their check marks come from the
        // same modifier lookup as those in the Traits submenu.
        if (engine->IsKindOf("TextBase")) {
            auto* dialog = new wxMenu;
            dialog->AppendCheckItem(IdDialogueTrait, "Display dialogue phrase")
                ->Check(engine->FindModifier("ShowDialogue") != nullptr);
            dialog->AppendCheckItem(IdNameTrait, "Display character name")
                ->Check(engine->FindModifier("ShowName") != nullptr);
            menu->AppendSubMenu(dialog, "Dialog")->SetBitmap(IconBitmap(27));
        }
        if (engine->IsKindOf("Image") || engine->IsKindOf("StateObject"))
            menu->Append(IdCreateActor, "Create new actor...")->SetBitmap(IconBitmap(5));
        auto* edit = new wxMenu;
        edit->Append(IdCenterInScene, "Center in scene");
        edit->Append(IdSizeToScene, "Size to scene");
        edit->Append(IdSetToBackground, "Set to background");
        edit->AppendSeparator();
        edit->Append(IdEditMarkup, "Edit TessivoML source...")->SetBitmap(IconBitmap(120));
        edit->AppendSeparator();
        edit->Append(IdCopyUniqueID, "Copy Unique ID");
        menu->AppendSubMenu(edit, "Edit");
        if (engine->GetTypeName() != "Hotspot") AppendTraitsMenu(menu, engine);
    } else if (n > 1) {
        // Empty disabled submenus keep Edit and Traits visible for a multiple selection, although
        // their commands work on a single object.
        menu->AppendSubMenu(new wxMenu, "Edit")->Enable(false);
        menu->AppendSubMenu(new wxMenu, "Traits")->Enable(false);
    }
    menu->AppendSeparator();
    menu->Append(IdCopyObjects, "Copy object(s)\tCtrl+C");
    menu->Append(IdCutObjects, "Cut object(s)\tCtrl+X");
    menu->Append(IdPasteObjects, "Paste object(s)\tCtrl+V")->Enable(CanPaste());
    menu->AppendSeparator();
    menu->Append(IdDelete, "Delete\tDel")->SetBitmap(IconBitmap(15));
    menu->AppendSeparator();
    menu->AppendSubMenu(BuildCreateMenu(), "Create...");
    return menu;
}

// ---- Creating objects -------------------------------------------------------------------------------------

Vector2 LayersPane::PointerPosition() const
{
    // The input manager's position is relative to the window, while objects are placed in scene
    // coordinates, hence the conversion.
    return m_app->WindowToScene(hcInputManager::Get()->GetMousePosition());
}

// Wraps the engine object in a story object and offers it to the scene. The caller gives up the
// engine object with this call and must not use it after a false result. Null is accepted and
// returns false, which lets OnCreateObject pass on a failed creation unchecked.
bool LayersPane::PlaceNewObject(hcObject* engine)
{
    tesScene* scene = CurrentScene();
    if (engine == nullptr) return false;
    auto* object = new tesObject();
    object->SetEngineObject(engine, false);
    // A missing scene and a refusal by the scene end the same way: the engine object is released
    // through the wrapper first, then the wrapper is deleted, and no undo step or dependency is
    // left behind.
    if (scene == nullptr || !scene->AddObject(object, false)) {
        object->ReleaseEngineObject();
        delete object;
        LogWarning(hcDebug::Get(), "Layers: no unlocked layer takes the new object; nothing was created");
        return false;
    }
    // Dependencies are registered once the scene has accepted the object, so a refused one has
    // nothing to take back.
    tesObjectFactory::Get()->RegisterDependencies(object);
    Push(new tesUndoCreateObject(object, scene));
    if (tesSceneManipulator* manipulator = Manipulator()) manipulator->Select(object, true);
    return true;
}

// Creates an engine object by kind, gives it a name, place and size, and hands it to
// PlaceNewObject. The shape name matters for IdSquare alone.
void LayersPane::OnCreateObject(int id, const std::string& shapeName)
{
    // Both selections are emptied up front, so they stay empty if the creation fails further down.
    m_list->DeselectAll();
    if (tesSceneManipulator* manipulator = Manipulator()) manipulator->ClearSelection(true);
    const Vector2 p = PointerPosition();
    hcObject* engine = nullptr;
    switch (id) {
    case IdCreateText: {
        engine = CreateObjectByTag("Text");
        if (auto* text = dynamic_cast<hcSmartText*>(engine)) {
            text->SetName("Text object");
            text->SetPosition(p);
            text->LoadFont("Arial", 2);
            text->SetText("Text object", true);
        }
        break;
    }
    case IdCreateVideo:
        engine = CreateObjectByTag("Video");
        if (engine != nullptr) {
            engine->SetName("Video object");
            engine->SetPosition(p);
            engine->SetSizeXY(640, 480);
            if (auto* video = dynamic_cast<hcVideoImage*>(engine)) video->SetChannel(0);
        }
        break;
    case IdCreateHotspot:
        engine = CreateObjectByTag("Hotspot");
        if (engine != nullptr) {
            engine->SetName("Hotspot");
            // Half the size is subtracted to centre the hotspot on the pointer: at (400, 300) it
            // is placed at (368, 268) and its 64 by 64 area reaches to (432, 332).
            engine->SetPosition(Vector2(p.x - 32, p.y - 32));
            engine->SetSizeXY(64, 64);
            if (auto* region = dynamic_cast<tesClickableRegion*>(engine)) region->SetEditing(true);
        }
        break;
    case IdCreateThumbnail:
        engine = CreateObjectByTag("Image");
        if (auto* image = dynamic_cast<hcImage*>(engine)) {
            image->SetName("Game state thumbnail");
            // Centred like the hotspot: a pointer at (500, 400) gives (372, 304) for the 256 by
            // 192 picture.
            image->SetPosition(Vector2(p.x - 128, p.y - 96));
            image->SetSizeXY(256, 192);
            image->SetTexture(hcAssetManager::GetNullTexture());
            image->AddModifier(new tesTraitGameStateThumbnail(), false, false);
        }
        break;
    // Handles the plain square and the named shapes alike. An empty name means the square, which
    // shows the null texture; otherwise the shape is looked up before anything is created, so
    // returning on an unknown name leaves no object to free.
    case IdSquare: {
        hcShape* shape = nullptr;
        if (!shapeName.empty()) {
            shape = hcAssetManager::Get()->GetShape(shapeName);
            if (shape == nullptr) return;
        }
        engine = CreateObjectByTag("Image");
        if (auto* image = dynamic_cast<hcImage*>(engine)) {
            image->SetName(shapeName.empty() ? "Square" : shapeName);
            image->SetPosition(Vector2(p.x - 50, p.y - 50));
            image->SetSizeXY(100, 100);
            if (shape != nullptr)
                image->SetShape(shape);
            else
                image->SetTexture(hcAssetManager::GetNullTexture());
        }
        break;
    }
    // An unknown id leaves the engine object null, and PlaceNewObject then does nothing.
    default: break;
    }
    PlaceNewObject(engine);
}

void LayersPane::OnImageFromFile()
{
    wxFileDialog dialog(this, "Open image file", wxEmptyString, wxEmptyString,
                        "JPEG and PNG files (*.jpg; *.png)|*.jpg;*.jpeg;*.png;*.JPG;*.JPEG;*.PNG|"
                        "Targa image (*.tga)|*.tga;*.TGA|Windows bitmap (*.bmp)|*.bmp;*.BMP|All files (*.*)|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
    // Cancelling ends the command before anything has changed, including the selection.
    if (dialog.ShowModal() != wxID_OK) return;
    ImportImage(dialog.GetPath().utf8_string());
}

// Takes a picture through checks, copying, registration as a texture and placement as an image
// object. The name, the library and the picture are checked before the first file is written, so a
// refusal at that stage leaves the asset folder as it was. A false result after that point can
// still mean that the texture was imported but no object was placed.
bool LayersPane::ImportImage(const std::string& path)
{
    namespace fs = std::filesystem;
    // Passing an error code selects the non-throwing overloads: a path that can't be queried
    // counts as not being a regular file.
    std::error_code error;
    if (!fs::is_regular_file(fs::path(path), error)) {
        wxMessageBox(wxString::Format("Unable to access %s", wxString::FromUTF8(path)), "Error", wxOK | wxCENTRE, this);
        return false;
    }
    const std::string fileName = fs::path(path).filename().string();
    if (const std::string why = CheckImportFileName(fileName); !why.empty()) {
        ShowError("The picture \"" + fileName + "\" was not imported: " + why + ".", "Error");
        return false;
    }
    const std::string assets = platform::os::JoinPath(GetRootFolder(), "Assets");
    ImportedAssetsLibrary library;
    std::string failure;
    // The library is opened ahead of the copy. If it can't be used, the import stops before a
    // picture is left in the asset folder without an entry.
    if (!library.Open(platform::os::JoinPath(assets, "Imported assets.tml"), failure)) {
        ShowError("Nothing was imported: " + failure + ".", "Error");
        return false;
    }
    const hcTextureMemory limits = hcDirectXDevice::Get()->GetTextureMemory();
    // The limits come from the graphics device, so a picture acceptable on one machine can be
    // refused on another.
    if (const std::string why = CheckImportPicture(path, limits.maxTextureWidth, limits.maxTextureHeight);
        !why.empty()) {
        ShowError("The picture \"" + fileName + "\" was not imported: " + why + ".", "Error");
        return false;
    }
    // The Textures folder is used when it exists, otherwise the Assets folder itself. The recorded
    // source must name the same place as the copy: "cat.png" becomes "Assets\Textures\cat.png" or
    // "Assets\cat.png", relative to the root folder.
    const bool textures = fs::is_directory(fs::path(platform::os::JoinPath(assets, "Textures")), error);
    const std::string folder = textures ? platform::os::JoinPath(assets, "Textures") : assets;
    const std::string source = (textures ? "Assets\\Textures\\" : "Assets\\") + fileName;
    const std::string destination = platform::os::JoinPath(folder, fileName);
    bool copy = true;
    // Answering No skips the copy but not the import. The texture then refers to the file already
    // in the asset folder, whatever picture it holds.
    if (fs::exists(fs::path(destination), error)) {
        copy = wxMessageBox(wxString::Format("'%s' already exists with the same name in the asset folder. Overwrite it?",
                                             wxString::FromUTF8(fileName)),
                            "Copy file", wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, this) == wxYES;
    }
    if (copy && !CopyFileSafely(path, destination, failure)) {
        LogError(hcDebug::Get(), "Layers: %s", failure.c_str());
        wxMessageBox("Unable to copy file", "Error", wxOK | wxICON_ERROR, this);
        return false;
    }
    hcAssetManager* assetsManager = hcAssetManager::Get();
    // The asset name starts from the file name without its extension, "cat" for "cat.png". The
    // callback tells the name maker which texture names are taken in either catalogue, so an
    // existing definition is not replaced.
    const std::string name = MakeUniqueAssetName(
        fs::path(fileName).stem().string(),
        [assetsManager](const std::string& n) { return assetsManager->HasAssetDefinition("Texture", n, hcAssetManager::kBothCatalogues); });
    hcXML element("Texture");
    element.SetString("name", name);
    element.SetString("source", source);
    element.SetString("filter", "Imported");
    hcAssetDefinition definition;
    definition.ReadFromLibrary(&element, platform::os::JoinPath(assets, "Imported assets.tml"), 0);
    // The tests run from left to right: the entry is written to the library file once the
    // definition is complete, the asset manager has taken it and the library has no texture of
    // that name.
    if (definition.IsDefined() && assetsManager->AddDefinition(definition, 0) && !library.HasTexture(name)) {
        library.AppendTexture(element);
        // A failed save is reported but doesn't end the import: the asset manager already knows
        // the texture, so the object can still be placed.
        if (!library.Save(failure)) ShowError("The imported texture was not recorded: " + failure + ".", "Error");
    }
    hcTexture* texture = assetsManager->GetTextureByName(name);
    // From here on the picture is copied, so returning false gives up the object and not the
    // imported file.
    if (CurrentScene() == nullptr || texture == nullptr) return false;
    auto* image = dynamic_cast<hcImage*>(CreateObjectByTag("Image"));
    if (image == nullptr) return false;
    image->SetName(name);
    image->SetTexture(texture);
    const hcPoint size = texture->GetContentSize();
    image->SetSizeXY(float(size.x), float(size.y));
    const Vector2 p = PointerPosition();
    // The image keeps the texture's own size and is centred on the pointer: 800 by 600 at (500,
    // 400) is placed at (100, 100).
    image->SetPosition(Vector2(p.x - float(size.x) / 2, p.y - float(size.y) / 2));
    // The selection is cleared this late so that an import that failed earlier leaves it
    // untouched.
    m_list->DeselectAll();
    if (tesSceneManipulator* manipulator = Manipulator()) manipulator->ClearSelection(true);
    return PlaceNewObject(image);
}

// Builds an object from typed markup. Until PlaceNewObject is called the new engine object belongs
// to this method, which is why it is deleted here when there is no scene.
void LayersPane::OnNewObjectFromMarkup()
{
    wxEditXMLDialog dialog(this, wxID_ANY, wxDefaultPosition, wxSize(600, 300),
                           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxSTAY_ON_TOP);
    hcXML markup;
    if (dialog.ShowModal() != wxID_OK || !dialog.GetMarkup(markup)) return;
    hcObject* engine = tesObjectFactory::Get()->CreateEngineObject(&markup);
    if (engine == nullptr) {
        wxMessageBox("Failed to create object from source", "Error", wxOK | wxICON_ERROR, this);
        return;
    }
    m_list->DeselectAll();
    if (tesSceneManipulator* manipulator = Manipulator()) manipulator->ClearSelection(true);
    if (CurrentScene() == nullptr) {
        delete engine;
        return;
    }
    PlaceNewObject(engine);
}

// ---- Object commands --------------------------------------------------------------------------------------

std::vector<tesObject*> LayersPane::SelectionInSceneOrder() const
{
    // Pairs each selected object with its position in the scene and sorts by it, lowest first. The
    // scene view's selection carries no promise about order, yet the move commands depend on one.
    std::vector<std::pair<int32_t, tesObject*>> ordered;
    tesScene* scene = CurrentScene();
    tesSceneManipulator* manipulator = Manipulator();
    if (scene == nullptr || manipulator == nullptr) return {};
    for (tesObject* object : manipulator->GetSelection()) {
        const int32_t order = scene->GetObjectOrder(object);
        // A negative order means the scene doesn't know the object, and it is left out. Orders 5,
        // 2 and -1 give the objects at 2 and 5.
        if (order >= 0) ordered.emplace_back(order, object);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<tesObject*> objects;
    for (const auto& entry : ordered) objects.push_back(entry.second);
    return objects;
}

void LayersPane::OnDeleteKey()
{
    // An open name editor is closed first, so the deletion doesn't pull the row away from under
    // it.
    m_list->EndRename();
    if (m_list->IsLayerSelected())
        OnDeleteLayer();
    else
        OnDeleteObjects();
}

void LayersPane::OnDeleteRequested()
{
    // From the scene view: the objects selected there, whatever row the list shows.
    m_list->EndRename();
    // With no row selected, OnDeleteObjects can't take its layer branch, so the objects are
    // deleted even if a layer row was highlighted.
    m_list->DeselectAll();
    OnDeleteObjects();
}

// Removes the selected objects as one undo step, or passes on to OnDeleteLayer when a layer row is
// selected. The story objects are not deleted here, because the undo steps refer to them.
void LayersPane::OnDeleteObjects()
{
    if (!SceneIsBuilt()) return;
    m_list->EndRename();
    if (m_list->IsLayerSelected()) return OnDeleteLayer();
    tesSceneManipulator* manipulator = Manipulator();
    if (manipulator == nullptr) return;
    // The selection is held as a separate list, since the scene view's own is cleared before the
    // loop runs.
    const std::vector<tesObject*> selection = manipulator->GetSelection();
    if (selection.empty()) return;
    // A single object is deleted without a question; two or more need a yes. Refusing leaves
    // everything as it was, because nothing has been touched yet.
    if (selection.size() > 1 &&
        !Ask(wxString::Format("Delete these %i objects?", int(selection.size())).utf8_string(), "Confirm", false))
        return;
    tesScene* scene = CurrentScene();
    // The action preview is taken back and the inspector's edits written before the objects' markup is kept.
    scene->UpdateMarkup();
    // The inspector, the list and the scene view let go of the objects before their engine objects
    // are released in the loop.
    SelectInInspector(nullptr);
    m_list->DeselectAll();
    manipulator->ClearSelection(false);
    std::vector<tesUndo*> steps;
    m_batchingObjects = true;
    for (tesObject* object : selection) {
        // Settling the pending edits may have taken an object off its layer. Such an object is
        // skipped and gets no undo step.
        if (object->GetLayer() == nullptr) continue;
        // The order matters: dependencies are released and the undo step is created while the
        // object is still on its layer, the markup is written while the engine object is alive,
        // and the engine object goes last.
        tesObjectFactory::Get()->ReleaseDependencies(object);
        steps.push_back(new tesUndoDestroyObject(object, scene));
        object->UpdateMarkup(false);
        scene->RemoveObject(object, false);
        object->ReleaseEngineObject();
    }
    m_batchingObjects = false;
    // Observers of the dependencies are told once after the loop instead of once per object.
    tesDependencyNotifier::Get()->Notify(2);
    if (!steps.empty()) {
        auto* batch = new tesUndoBatch(steps.size() > 1 ? "Delete objects" : "Delete object");
        for (tesUndo* step : steps) batch->Add(step);
        Push(batch);
    }
    m_list->Update();
    manipulator->ClearSelection(true);
}

// Moves the selected objects one place up or down inside their own layers. A first pass sorts out
// the objects that have no room left, a second moves the rest and records each step.
void LayersPane::MoveObjects(bool up)
{
    if (!SceneIsBuilt()) return;
    tesScene* scene = CurrentScene();
    std::vector<tesObject*> sorted = SelectionInSceneOrder();
    // Objects are handled from the end they move towards. With 1 and 2 selected of five, moving up
    // takes 2 to 3 and then 1 to 2. The other way round, the first move would swap the pair and
    // the second would swap it back.
    if (up) std::reverse(sorted.begin(), sorted.end());
    // A block of selected objects already packed at the end they move towards stays where it is.
    std::vector<tesObject*> moving;
    tesSceneLayer* previous = nullptr;
    uint32_t k = 0;
    for (tesObject* object : sorted) {
        tesSceneLayer* layer = object->GetLayer();
        // The count of packed objects starts again with each layer, because every layer has its
        // own end.
        if (layer != previous) k = 0, previous = layer;
        const int32_t index = layer->GetObjectIndex(object);
        // This is the place the object would have if the block at the end were unbroken. Moving up
        // in a layer of five with 2 and 4 selected, object 4 matches 4 and stays, object 2 is
        // compared with 3 and moves. With 3 and 4 selected both match, and nothing is recorded.
        const int32_t packed = up ? int32_t(layer->GetObjectCount()) - 1 - int32_t(k) : int32_t(k);
        if (index == packed) {
            ++k;
            continue;
        }
        moving.push_back(object);
    }
    auto batch = std::make_unique<tesUndoBatch>("Object order");
    for (tesObject* object : moving) {
        tesSceneLayer* layer = object->GetLayer();
        // The index is read afresh, since an earlier move in the same layer may have shifted it.
        // The bounds tests below keep the target inside the layer.
        const int32_t index = layer->GetObjectIndex(object);
        if (up && index != -1 && index < int32_t(layer->GetObjectCount()) - 1) {
            layer->MoveObject(object, uint32_t(index + 1));
            batch->Add(new tesUndoOrderObject(object, scene, index, index + 1));
        } else if (!up && index > 0) {
            layer->MoveObject(object, uint32_t(index - 1));
            batch->Add(new tesUndoOrderObject(object, scene, index, index - 1));
        }
    }
    // An empty batch is freed by its owner, so a move without effect leaves no undo step.
    if (batch->GetCount() > 0) Push(batch.release());
    // The rows are rebuilt first; after that the scene view's selection can be applied to them
    // again.
    m_list->Update();
    OnSelectionChanged();
}

void LayersPane::MoveObjectsToEnd(bool top)
{
    if (!SceneIsBuilt()) return;
    m_list->EndRename();
    tesScene* scene = CurrentScene();
    auto batch = std::make_unique<tesUndoBatch>(top ? "Move to top" : "Move to bottom");
    for (tesObject* object : SelectionInSceneOrder()) {
        tesSceneLayer* layer = object->GetLayer();
        // Index and target are taken anew for each object, because the moves before it shift its
        // neighbours. Towards the top, B and D of A B C D E give A C D E B and then A C E B D,
        // keeping their order.
        const int32_t index = layer->GetObjectIndex(object);
        const int32_t target = top ? int32_t(layer->GetObjectCount()) - 1 : 0;
        // An object already in its place is skipped, which keeps empty steps out of the batch.
        if (index == target) continue;
        if (top)
            layer->MoveObjectLast(object);
        else
            layer->MoveObjectFirst(object);
        batch->Add(new tesUndoOrderObject(object, scene, index, target));
    }
    if (batch->GetCount() > 0) Push(batch.release());
    m_list->Update();
    OnSelectionChanged();
}

void LayersPane::OnToggleVisible(wxCommandEvent& event)
{
    const int row = event.GetInt();
    const LayerRow* r = m_list->GetRow(row);
    if (r == nullptr) return;
    // Selecting the row may rebuild the rows (a preview taken back on the selection change removes its
    // objects): the clicked object is kept, not its row.
    tesObject* object = r->object;
    if (!m_list->IsSelected(size_t(row))) {
        m_list->SelectRow(row);
        // The selection event is made up by hand and passed straight to OnListSelect, so the scene
        // view follows as it does after a click on the row.
        wxCommandEvent select(wxEVT_LISTBOX, m_list->GetId());
        select.SetInt(row);
        OnListSelect(select);
        if (object != nullptr && !m_list->ListsObject(object)) object = nullptr; // it left the scene
        const LayerRow* now = m_list->GetRow(row);
        if (now == nullptr || now->object != object) OnSelectionChanged(); // rows moved: select them again
    }
    // A row without an object ends here: it has been selected, and there is nothing to show or
    // hide.
    if (object != nullptr && object->GetEngineObject() != nullptr) {
        hcObject* engine = object->GetEngineObject();
        // The markup is brought up to date before the copy is taken and again after the change.
        // Without the first call, undo could also take back earlier changes that hadn't been
        // written yet.
        object->UpdateMarkup(false);
        hcXML before;
        before.AssignFrom(object->GetMarkup());
        engine->SetVisible(!engine->IsVisible());
        object->UpdateMarkup(false);
        // The step is named after the state reached: an object that has just become visible gives
        // "Show object".
        Push(new tesUndoObjectMarkup(object, before, engine->IsVisible() ? "Show object" : "Hide object"));
    }
    m_list->Refresh();
}

// Centres the object on the canvas and, if asked, first scales it to the largest size that fits
// whole. It records nothing; callers take the transform beforehand and push the undo step.
void LayersPane::FitToCanvas(tesObject* object, bool scale)
{
    hcObject* engine = object->GetEngineObject();
    const hcPoint canvas = tesProjectManager::Get()->GetCanvasSize();
    const float W = float(canvas.x), H = float(canvas.y);
    const Vector2 size = engine->GetSize();
    // A size of zero would divide by zero, so scaling and the rotation reset are skipped and the
    // object is just centred.
    if (scale && size.x > 0 && size.y > 0) {
        float s = W / size.x;
        // The width decides unless the height would then reach or exceed the canvas. For 400 by
        // 300 on 1280 by 720 the first factor is 3.2, which gives a height of 960, so 720 / 300 =
        // 2.4 is used and the result is 960 by 720.
        if (H <= s * size.y) s = H / size.y;
        engine->SetScale(s);
        // The factor was worked out for an upright object, so the rotation is set to zero with it.
        engine->SetRotation(0);
    }
    CentreOnCanvas(engine);
    object->UpdateMarkup(false);
}

void LayersPane::OnCenterInScene()
{
    tesSceneManipulator* manipulator = Manipulator();
    tesObject* object = manipulator != nullptr ? manipulator->GetSingleSelection() : nullptr;
    if (object == nullptr || object->GetEngineObject() == nullptr) return;
    // Taken before the object moves, as undo needs the old transform.
    const tesObjectTransform before = object->GetTransform();
    FitToCanvas(object, false);
    Push(new tesUndoTransform(object, before));
}

void LayersPane::OnSizeToScene()
{
    tesSceneManipulator* manipulator = Manipulator();
    tesObject* object = manipulator != nullptr ? manipulator->GetSingleSelection() : nullptr;
    if (object == nullptr || object->GetEngineObject() == nullptr || CurrentScene() == nullptr) return;
    const tesObjectTransform before = object->GetTransform();
    FitToCanvas(object, true);
    Push(new tesUndoTransform(object, before));
}

// Fits the object to the canvas and puts it on the layer named "Background", which is created at
// the first position if the scene has none. All of it goes into one batch, so a single undo takes
// it back.
void LayersPane::OnSetToBackground()
{
    tesSceneManipulator* manipulator = Manipulator();
    tesObject* object = manipulator != nullptr ? manipulator->GetSingleSelection() : nullptr;
    tesScene* scene = CurrentScene();
    if (object == nullptr || object->GetEngineObject() == nullptr || scene == nullptr) return;
    // The page is rebuilt from the stored markup below: pending edits are written first.
    scene->UpdateMarkup();
    // Read after the pending edits are settled, so a preview's position isn't recorded as the old
    // one.
    const tesObjectTransform before = object->GetTransform();
    auto* batch = new tesUndoBatch("Make background");
    FitToCanvas(object, true);
    batch->Add(new tesUndoTransform(object, before));
    tesSceneLayer* background = scene->FindLayer("Background");
    bool created = false;
    if (background == nullptr) {
        background = new tesSceneLayer("Background");
        scene->AddLayer(background);
        batch->Add(new tesUndoCreateLayer(scene, background));
        // Counted after the layer was added, so n - 1 is the last index, where the new layer is
        // taken to stand. With three layers before, n is 4 and the step records a move from 3 to
        // 0.
        const int32_t n = int32_t(scene->GetLayerCount());
        scene->MoveLayerFirst(background);
        batch->Add(new tesUndoOrderLayer(scene, background, n - 1, 0));
        background->SetLocked(true);
        created = true;
    }
    if (object->GetLayer() != background) {
        tesSceneLayer* from = object->GetLayer();
        // The old index must be read before the removal, because the undo step needs it to put the
        // object back in its place.
        const int32_t index = from->GetObjectIndex(object);
        from->RemoveObject(object, false);
        background->AddObject(object);
        batch->Add(new tesUndoChangeLayer(object, scene, from, index));
    }
    Push(batch);
    manipulator->ClearSelection(true);
    // A new layer needs the page reloaded, and the reload works from the stored markup, so that is
    // written first. With an existing layer, refreshing the list is enough.
    if (created) {
        scene->UpdateMarkup();
        ReloadPage();
    }
    RefreshLayers();
}

// Lets the user edit one object's markup and swaps in an engine object built from the result. The
// story object stays the same, so the undo step can hold on to it.
void LayersPane::OnEditMarkup()
{
    tesSceneManipulator* manipulator = Manipulator();
    tesObject* object = manipulator != nullptr ? manipulator->GetSingleSelection() : nullptr;
    hcObject* engine = object != nullptr ? object->GetEngineObject() : nullptr;
    tesScene* scene = CurrentScene();
    if (engine == nullptr || scene == nullptr) return;
    // The source shown is the object as it stands once pending edits and the action preview are settled.
    scene->UpdateMarkup();
    hcXML source(engine->GetTypeName());
    engine->Save(&source, 0);
    wxEditXMLDialog dialog(this, wxID_ANY, wxDefaultPosition, wxSize(600, 250),
                           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxSTAY_ON_TOP);
    dialog.SetMarkup(&source);
    hcXML edited;
    if (dialog.ShowModal() != wxID_OK || !dialog.GetMarkup(edited)) return;
    // The replacement is built before the old object is touched, so markup that yields no object
    // leaves the scene as it was.
    hcObject* fresh = tesObjectFactory::Get()->CreateEngineObject(&edited);
    if (fresh == nullptr) {
        wxMessageBox("Failed to modify object source", "Error", wxOK | wxICON_ERROR, this);
        return;
    }
    hcXML before;
    before.AssignFrom(object->GetMarkup());
    // The inspector and the scene view drop the old engine object before it is replaced.
    SelectInInspector(nullptr);
    manipulator->ClearSelection(true);
    // The new object takes the old one's place in its container, which owns it from now on.
    if (hcObject* parent = engine->GetParent()) parent->ReplaceChild(engine, fresh);
    // Dependencies are released while the old engine object is still attached and registered again
    // for the new one, so the swap has to stay between the two calls.
    tesObjectFactory::Get()->ReleaseDependencies(object);
    object->SetEngineObject(fresh, true);
    tesObjectFactory::Get()->RegisterDependencies(object);
    // The new markup must be stored before the undo step is made and the page reloaded, since the
    // page is rebuilt from it.
    scene->UpdateMarkup();
    Push(new tesUndoObjectMarkup(object, before, "Edit object markup"));
    ReloadPage();
    RefreshLayers();
}

void LayersPane::OnCopyUniqueID()
{
    tesSceneManipulator* manipulator = Manipulator();
    tesObject* object = manipulator != nullptr ? manipulator->GetSingleSelection() : nullptr;
    if (object == nullptr) return;
    PutText(std::to_string(object->GetUID()));
}

// Makes a cast member from the selected object and adds it once the dialog is confirmed.
void LayersPane::OnCreateActor()
{
    tesSceneManipulator* manipulator = Manipulator();
    tesObject* object = manipulator != nullptr ? manipulator->GetSingleSelection() : nullptr;
    tesScene* scene = CurrentScene();
    if (object == nullptr || object->GetEngineObject() == nullptr || scene == nullptr) return;
    m_list->EndRename();
    // The actor looks like the object as it stands once pending edits and the action preview are settled.
    scene->UpdateMarkup();
    tesCastMember actor(object->GetName(), object->GetEngineObject());
    CastMemberDialog dialog(this, &actor, "Add actor to cast");
    if (dialog.ShowModal() != wxID_OK) return;
    // The name is read from the actor after the dialog, so a name changed there is the one used.
    // The id returned by the cast manager goes into the log.
    const std::string id = m_app->GetStoryManager().GetCastManager().AddMember(actor.m_name, actor);
    LogInfo(hcDebug::Get(), "Cast: actor \"%s\" added from object \"%s\"", id.c_str(), object->GetName().c_str());
    // No undo step is pushed for a new actor, so the project is marked modified directly.
    m_app->MarkProjectModified();
}

// Adds the trait if the object lacks it and removes it otherwise. Undo works on the object's whole
// markup, so a removed trait returns with the settings stored there.
void LayersPane::OnToggleNamedTrait(const std::string& key)
{
    tesSceneManipulator* manipulator = Manipulator();
    tesObject* object = manipulator != nullptr ? manipulator->GetSingleSelection() : nullptr;
    hcObject* engine = object != nullptr ? object->GetEngineObject() : nullptr;
    if (engine == nullptr) return;
    object->UpdateMarkup(false);
    hcXML before;
    before.AssignFrom(object->GetMarkup());
    if (engine->FindModifier(key) != nullptr) {
        engine->RemoveModifier(key);
    } else if (hcObjectModifier* trait = hcModifierRegistry::Get()->Create(key)) {
        engine->AddModifier(trait, false, false);
    }
    object->UpdateMarkup(false);
    Push(new tesUndoObjectMarkup(object, before, "Change traits"));
    // The traits were changed without going through the inspector, so its observers are told to
    // read the properties again.
    hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnPropertiesChanged);
}

void LayersPane::OnToggleTrait(size_t n)
{
    // The number is a position in the key list of the last traits menu; one beyond its end is
    // ignored.
    if (CurrentPage() == nullptr || n >= m_traitKeys.size()) return;
    OnToggleNamedTrait(m_traitKeys[n]);
}

// ---- Clipboard --------------------------------------------------------------------------------------------

bool LayersPane::PutText(const std::string& text)
{
    wxClipboardLocker lock;
    if (!lock) return false;
    if (!wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)))) {
        LogWarning(hcDebug::Get(), "Copy: the clipboard did not take the text");
        return false;
    }
    return true;
}

bool LayersPane::CanPaste() const
{
    wxClipboardLocker lock;
    return !!lock && wxTheClipboard->IsSupported(wxDF_UNICODETEXT);
}

void LayersPane::OnCopyObjects()
{
    tesSceneManipulator* manipulator = Manipulator();
    tesScene* scene = CurrentScene();
    if (manipulator == nullptr || scene == nullptr || manipulator->GetSelection().empty()) return;
    tesActionNotifier::Get()->CommitEdits();
    PutText(CopyObjectsMarkup(*scene, manipulator->GetSelection()));
}

void LayersPane::OnCutObjects()
{
    tesSceneManipulator* manipulator = Manipulator();
    tesScene* scene = CurrentScene();
    if (manipulator == nullptr || scene == nullptr || manipulator->GetSelection().empty()) return;
    tesActionNotifier::Get()->CommitEdits();
    // Nothing is removed unless the copy reached the clipboard.
    if (!PutText(CopyObjectsMarkup(*scene, manipulator->GetSelection()))) return;
    m_list->EndRename();
    m_list->DeselectAll();
    OnDeleteObjects();
}

void LayersPane::OnCopyRequested() { OnCopyObjects(); }
void LayersPane::OnCutRequested() { OnCutObjects(); }
void LayersPane::OnPasteRequested() { OnPaste(); }

void LayersPane::OnCopyLayer()
{
    tesScene* scene = CurrentScene();
    tesSceneLayer* layer = m_list->IsLayerSelected() ? m_list->GetSelectedLayer() : nullptr;
    if (scene == nullptr || layer == nullptr) return;
    scene->UpdateMarkup();
    PutText(CopyLayerMarkup(*layer));
}

void LayersPane::OnCutLayer()
{
    tesScene* scene = CurrentScene();
    tesSceneLayer* layer = m_list->IsLayerSelected() ? m_list->GetSelectedLayer() : nullptr;
    if (scene == nullptr || layer == nullptr) return;
    scene->UpdateMarkup();
    if (!PutText(CopyLayerMarkup(*layer))) return;
    OnDeleteLayer();
}

void LayersPane::OnPaste()
{
    tesScene* scene = CurrentScene();
    if (scene == nullptr) return;
    std::string text;
    if (!ReadClipboardText(text)) return;
    hcXML document;
    if (!ParseClipboardMarkup(text, document)) {
        LogWarning(hcDebug::Get(), "Paste: the clipboard text is not scene markup");
        return;
    }
    ThumbnailManager* thumbnails = ThumbnailManager::Get();
    const bool ready = thumbnails->IsReady();
    thumbnails->SetReady(false);
    // Pending inspector edits and the action preview are settled first. Pasted layers rebuild the scene from
    // the stored markup, so then every object's markup must also follow its live object.
    const bool rebuilds = document.CountChildren("Layer") > 0;
    if (rebuilds)
        scene->UpdateMarkup();
    else
        tesActionNotifier::Get()->CommitEdits();
    m_list->DeselectAll();
    tesSceneManipulator* manipulator = Manipulator();
    if (manipulator != nullptr) manipulator->ClearSelection(true);
    m_batchingObjects = true;
    LayerPasteResult result;
    {
        wxWindowUpdateLocker freeze(m_list);
        result = PasteClipboardMarkup(*scene, document);
        if (result.skipped > 0)
            LogWarning(hcDebug::Get(), "Paste: %d elements skipped (no object kind of that name)", result.skipped);
        if (!result.layers.empty()) scene->Rebuild();
    }
    m_batchingObjects = false;
    if (result.batch != nullptr) Push(result.batch.release());
    if (manipulator != nullptr) {
        m_ignoreManipulatorSelection = true;
        for (size_t i = 0; i < result.objects.size(); ++i)
            if (result.objects[i]->GetLayer() != nullptr) manipulator->AddToSelection(result.objects[i], false);
        m_ignoreManipulatorSelection = false;
        SelectInInspector(manipulator->GetSingleSelectedObject());
    }
    RefreshLayers();
    OnSelectionChanged();
    thumbnails->SetReady(ready);
}
