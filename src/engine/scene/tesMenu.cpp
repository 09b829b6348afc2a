#include "engine/scene/tesMenu.h"

#include "engine/app/hcApplication.h"
#include "engine/scene/hcContainer.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/text/hcTextBase.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
const char* const kPreviewCaptions[] = {"Option 1", "Option 2", "Option 3"};

// The size of the running story application's scene root, or 800 by 600.
Vector2 SceneRootSize()
{
    hcApplication* application = hcApplication::GetInstance();
    if (application != nullptr && application->GetSceneRoot() != nullptr) return application->GetSceneRoot()->GetSize();
    return {800, 600};
}

// The button assets whose preview copies are being made, outermost first. A button template may hold a menu
// naming that button again (directly or through other buttons): its preview would build it for ever.
thread_local std::vector<std::string> g_previewButtons;

hcTextBase* FindFirstText(hcObject* object)
{
    for (hcObject* child : object->GetChildren()) {
        if (child == nullptr) continue;
        if (child->IsKindOf("TextBase")) return static_cast<hcTextBase*>(child);
        if (hcTextBase* text = FindFirstText(child)) return text;
    }
    return nullptr;
}
} // namespace

tesMenu::tesMenu() : hcContainer(nullptr, "") {}

tesMenu::~tesMenu() = default;

bool tesMenu::IsKindOf(const std::string& typeName) const { return typeName == "Menu" || hcContainer::IsKindOf(typeName); }

bool tesMenu::LoadTemplate(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    const Vector2 rootSize = SceneRootSize();
    SetSize(rootSize);
    if (!hcContainer::Load(xml)) return false;
    // The scene-object load leaves a size it was not given at 0 by 0; the root's size stands then.
    if (!xml->HasAttribute("size")) SetSize(rootSize);
    m_template = std::make_unique<hcXML>(*xml);
    return true;
}

bool tesMenu::Load(hcXML* xml)
{
    if (!LoadTemplate(xml)) return false;
    BuildPreview();
    return true;
}

void tesMenu::SetButtonCaption(hcObject* button, const std::string& caption)
{
    if (button == nullptr) return;
    if (hcTextBase* text = FindFirstText(button)) text->SetText(caption, true);
}

void tesMenu::BuildPreview()
{
    Vector2 buttonSize{640, 64};
    float spacing = 0;
    std::string buttonName;
    if (m_template != nullptr && m_template->EnterChild("Buttons")) {
        if (m_template->HasAttribute("size")) buttonSize = m_template->GetVector2("size", {0, 0});
        buttonName = m_template->GetString("button");
        spacing = m_template->GetFloat("spacing", 0);
        m_template->Leave();
    }
    if (buttonName.empty()) return;
    if (std::find(g_previewButtons.begin(), g_previewButtons.end(), buttonName) != g_previewButtons.end()) {
        LogWarning(hcDebug::Get(), "Menu '%s': the button asset '%s' holds a menu that uses it again; no preview is built",
                   m_name.c_str(), buttonName.c_str());
        return;
    }
    g_previewButtons.push_back(buttonName);
    struct Building
    {
        ~Building() { g_previewButtons.pop_back(); }
    } building;

    const float x = m_size.x * 0.5f - buttonSize.x * 0.5f;
    float y = m_size.y * 0.5f - (buttonSize.y * 3 + spacing * 2) * 0.5f;
    for (const char* caption : kPreviewCaptions) {
        hcObject* button = hcAssetManager::Get()->CreateObjectFromAsset("Button", buttonName);
        if (button == nullptr) {
            LogWarning(hcDebug::Get(), "Menu '%s': the button asset '%s' could not be created; the preview stops",
                       m_name.c_str(), buttonName.c_str());
            return;
        }
        button->SetPositionXY(x, y);
        button->SetSize(buttonSize);
        SetButtonCaption(button, caption);
        AddChild(button, false);
        y += spacing + buttonSize.y;
    }
}

bool tesMenu::Save(hcXML* xml, int flag)
{
    (void)flag;
    if (xml == nullptr || !xml->HasDocument()) return false;
    // Written back exactly as loaded: neither the preview buttons nor later changes belong to the template.
    if (m_template != nullptr) {
        xml->ReplaceCurrentWith(*m_template);
        return true;
    }
    xml->SetString("name", m_name);
    return true;
}

hcObject* CreateMenu() { return new tesMenu(); }
