/*
 * Turns the options collected between Prepare and Show into clickable buttons under the camera.
 * Show first looks for a menu that WarmUp has kept for the same template and expanded captions,
 * and falls back on Build when there is none. The calls go Prepare, AddOption for each choice,
 * then Show; Close drops the options and the ready flag, so the next menu starts again at Prepare.
 * Kept menus survive Close and go when Show takes them, in ForgetPrepared or with the runtime.
 */
#include "story/player/InteractiveMenuRuntime.h"

#include "engine/app/hcApplication.h"
#include "engine/assets/hcAssetDefinition.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"
#include "engine/dynamic/ExpandVariables.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/input/hcInputManager.h"
#include "platform/gfx/Device.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/tesButton.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"

namespace {

// Made by the first Get and null again after Destroy. Exists lets a caller such as the page change
// ask without creating one.
InteractiveMenuRuntime* g_runtime = nullptr;

// Both catalogues: the project's and the global library.
constexpr int kBothCatalogues = 3;

bool IsPlaying()
{
    tesStoryManager* story = tesStoryManager::Get();
    tesStoryPlayer* player = story != nullptr ? story->GetStoryPlayer() : nullptr;
    return player != nullptr && player->IsPlaying();
}

// Catalogue 0 is searched before catalogue 1, so a definition in 0 hides one of the same kind and
// name in 1. The caller does not own the result; null means neither has it.
const hcAssetDefinition* FindDefinition(const std::string& kind, const std::string& name)
{
    hcAssetManager* assets = hcAssetManager::Get();
    for (int catalogue = 0; catalogue < 2; ++catalogue) {
        const hcAssetDefinition& definition = assets->FindAssetDefinition(kind, name, catalogue);
        if (definition.IsDefined()) return &definition;
    }
    return nullptr;
}

} // namespace

InteractiveMenuRuntime* InteractiveMenuRuntime::Get()
{
    if (g_runtime == nullptr) g_runtime = new InteractiveMenuRuntime();
    return g_runtime;
}

bool InteractiveMenuRuntime::Exists() { return g_runtime != nullptr; }

void InteractiveMenuRuntime::Destroy()
{
    delete g_runtime;
    g_runtime = nullptr;
}

// A menu is either shown or kept, never both, since TakePrepared erases the entry it hands out.
// The two calls therefore delete different menus.
InteractiveMenuRuntime::~InteractiveMenuRuntime()
{
    Close();
    ForgetPrepared();
}

bool InteractiveMenuRuntime::Prepare(const std::string& templateName)
{
    if (!IsPlaying()) return false;
    // The old options go even when the template turns out to be missing, but a call outside play
    // leaves them as they were. A menu still on screen is not removed here; Show or Close does
    // that.
    m_options.clear();
    m_ready = false;
    if (hcAssetManager::Get()->HasAssetDefinition("Menu", templateName, kBothCatalogues)) {
        m_template = templateName;
        m_ready = true;
    }
    m_open = false;
    return m_ready;
}

void InteractiveMenuRuntime::AddOption(const std::string& phrase, const tesActionEvent& event)
{
    // The position in this list is what later ties an option to its button, so the order of the
    // calls is the order on screen.
    m_options.push_back(Option{phrase, event});
}

bool InteractiveMenuRuntime::Show()
{
    // These early returns keep the options and the ready flag, so Show can be tried again. A
    // failed build further down calls Close, and then Prepare is needed first.
    if (!m_ready || m_options.empty() || !IsPlaying()) return false;
    hcApplication* app = hcApplication::GetInstance();
    hcContainer* camera = app != nullptr ? app->GetCamera() : nullptr;
    if (camera == nullptr) return false;

    if (m_menu != nullptr) {
        // Detached before it is deleted, so that the parent is not left with a pointer to a dead
        // child.
        if (hcObject* parent = m_menu->GetParent()) parent->RemoveChild(m_menu, false);
        delete m_menu;
        m_menu = nullptr;
    }
    m_buttons.clear();
    std::vector<std::string> captions;
    // Variables are expanded at the moment of showing. The expanded texts are also what
    // TakePrepared compares, so WarmUp finds its use here only if it was given captions already
    // expanded.
    for (const Option& option : m_options) captions.push_back(ExpandVariables(option.phrase));
    std::vector<tesButton*> buttons;
    m_menu = TakePrepared(camera, m_template, captions, buttons);
    if (m_menu == nullptr) m_menu = Build(camera, m_template, captions, buttons);
    if (m_menu == nullptr) {
        Close();
        return false;
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The list runs parallel to m_options, with null holding the place of an object that is no
        // story button. With a null at index 1, the third button still gets m_options[2].
        if (buttons[i] == nullptr) continue;
        buttons[i]->GetClickEvent() = m_options[i].event;
        buttons[i]->SetClickCallback(&InteractiveMenuRuntime::OnButtonClicked, this);
        m_buttons.push_back(buttons[i]);
    }
    m_open = true;
    ++m_shownCount;
    return true;
}

hcContainer* InteractiveMenuRuntime::Build(hcContainer* camera, const std::string& templateName,
                                           const std::vector<std::string>& captions, std::vector<tesButton*>& buttons)
{
    // Everything that can be checked from the markup is checked before the container is created,
    // so these early returns have nothing to undo.
    const hcAssetDefinition* menuAsset = FindDefinition("Menu", templateName);
    if (menuAsset == nullptr) return nullptr;
    hcXML markup;
    if (!markup.Parse(menuAsset->GetMarkup().ToString())) return nullptr;
    Vector2 buttonSize(640, 64);
    float spacing = 0;
    std::string buttonName;
    if (markup.EnterChild("Buttons")) {
        if (markup.HasAttribute("size")) buttonSize = markup.GetVector2("size");
        buttonName = markup.GetString("button");
        spacing = markup.GetFloat("spacing", 0);
        // Leaves the "Buttons" element again, so that the container's Load below starts from the
        // root of the template.
        markup.Leave();
    }
    if (buttonName.empty() || FindDefinition("Button", buttonName) == nullptr) return nullptr;

    auto* menu = new hcContainer(nullptr, "");
    camera->AddChild(menu);
    menu->Load(&markup);
    menu->SetSize(camera->GetSize());

    const Vector2 area = camera->GetSize();
    const float n = float(captions.size());
    // Centres the column. With a camera of 1280 x 720, three captions, buttons of 640 x 64 and
    // spacing 16, x is 640 - 320 = 320, the column is 2 * 16 + 3 * 64 = 224 high and y starts at
    // 360 - 112 = 248; the next buttons stand at 328 and 408.
    Vector2 position(area.x * 0.5f - buttonSize.x * 0.5f, area.y * 0.5f - ((n - 1) * spacing + n * buttonSize.y) * 0.5f);
    buttons.clear();
    for (const std::string& caption : captions) {
        hcObject* object = hcAssetManager::Get()->CreateObjectFromAsset("Button", buttonName);
        if (object == nullptr) {
            camera->RemoveChild(menu, false);
            delete menu;
            // The caller must not be left with pointers to buttons of a menu that was given up.
            buttons.clear();
            return nullptr;
        }
        // Only a story button carries an event and a click callback: anything else offers nothing.
        auto* button = dynamic_cast<tesButton*>(object);
        // Pushed before the null test to keep the list in step with the captions. A null entry
        // does not move the position on, so it leaves no gap in the column.
        buttons.push_back(button);
        if (button == nullptr) {
            delete object;
            continue;
        }
        button->SetPosition(position);
        button->SetSize(buttonSize);
        button->SetCaption(caption);
        menu->AddChild(button);
        position.y += spacing + buttonSize.y;
    }
    return menu;
}

bool InteractiveMenuRuntime::WarmUp(const std::string& templateName, const std::vector<std::string>& captions)
{
    hcApplication* app = hcApplication::GetInstance();
    hcContainer* camera = app != nullptr ? app->GetCamera() : nullptr;
    gfx::Device* device = hcDirectXDevice::Exists() ? hcDirectXDevice::Get()->GetD3DDevice() : nullptr;
    // A render target being set would mean drawing somewhere other than the back buffer, so
    // warming up is refused then.
    if (camera == nullptr || device == nullptr || captions.empty() || device->GetRenderTarget() != nullptr) return false;
    Prepared prepared;
    prepared.templateName = templateName;
    prepared.captions = captions;
    prepared.menu = Build(camera, templateName, captions, prepared.buttons);
    if (prepared.menu == nullptr) return false;
    // Drawn where the screen is drawn, as the frame draws it: the driver prepares a draw by its state and the
    // kind of target. The next frame drawn clears the back buffer before it draws, and nothing is shown before.
    const bool began = device->BeginScene();
    prepared.menu->Render();
    device->Flush();
    // Ends only a scene that was begun here; if BeginScene failed, there is none of ours to end.
    if (began) device->EndScene();
    // Kept off screen for Show; its buttons heed the mouse only once shown.
    camera->RemoveChild(prepared.menu, false);
    for (tesButton* button : prepared.buttons)
        if (button != nullptr) hcInputManager::Get()->RemoveMouseListener(button);
    // Warming up the same template and captions twice keeps two menus, and each Show uses up one
    // of them.
    m_prepared.push_back(std::move(prepared));
    return true;
}

hcContainer* InteractiveMenuRuntime::TakePrepared(hcContainer* camera, const std::string& templateName,
                                                  const std::vector<std::string>& captions, std::vector<tesButton*>& buttons)
{
    for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it) {
        // The captions must match in number, order and text; a changed variable value in one of
        // them makes Show build a new menu.
        if (it->templateName != templateName || it->captions != captions) continue;
        hcContainer* menu = it->menu;
        // Menu and buttons are taken out before the erase, which destroys the entry.
        buttons = std::move(it->buttons);
        m_prepared.erase(it);
        camera->AddChild(menu);
        menu->SetSize(camera->GetSize());
        for (tesButton* button : buttons)
            if (button != nullptr) hcInputManager::Get()->AddMouseListener(button);
        return menu;
    }
    return nullptr;
}

void InteractiveMenuRuntime::ForgetPrepared()
{
    // Kept menus were detached from the camera by WarmUp, so there is no parent to remove them
    // from.
    for (Prepared& prepared : m_prepared) delete prepared.menu;
    m_prepared.clear();
}

void InteractiveMenuRuntime::Close()
{
    // Can be called with no menu open, as at a page change; it then just resets the state.
    if (m_menu != nullptr) {
        if (hcObject* parent = m_menu->GetParent()) parent->RemoveChild(m_menu, false);
        delete m_menu;
        m_menu = nullptr;
    }
    m_buttons.clear();
    m_options.clear();
    m_ready = false;
    m_open = false;
}

void InteractiveMenuRuntime::OnButtonClicked(hcButton* button, void* runtime)
{
    auto* self = static_cast<InteractiveMenuRuntime*>(runtime);
    auto* story = dynamic_cast<tesButton*>(button);
    if (self == nullptr || story == nullptr) return;
    // Closing deletes the button: the event is copied first and performed last.
    const tesActionEvent event(story->GetClickEvent());
    // Closing before the event runs also lets the event prepare and show another menu, which a
    // later Close would wipe out.
    self->Close();
    event.Execute();
}
