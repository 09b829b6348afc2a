/*
 * Turns markup into single actions and back, stands in for a running story, and drives a headless
 * application for tests that need a scene. FakeStory borrows two pieces of shared state, the
 * installed story access and the project's game memory, and gives both back when it is destroyed.
 * A stage goes the other way and starts the application itself: after Started returns true,
 * ShowScene supplies a scene, Run hands actions to the runner, and Frame moves both on.
 */
#include "ActionFixtures.h"

#include "engine/core/hcXML.h"
#include "engine/script/ASVariant.h"
#include "story/actions/ActionRegistry.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesProjectManager.h"

std::unique_ptr<tesAction> ReadAction(const std::string& markup)
{
    hcXML xml;
    if (!xml.Parse(markup)) return nullptr;
    std::unique_ptr<tesAction> action(ActionRegistry::Get()->Create(xml.GetString("type")));
    if (action != nullptr) action->Load(&xml);
    return action;
}

std::string WriteAction(tesAction& action)
{
    hcXML xml("Action");
    xml.SetString("type", action.GetTypeName());
    action.Save(&xml);
    // The trailing line end is trimmed below, so tests can compare the bare element.
    std::string text = xml.ToString();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// The previous access is read in the initialiser list, before the body installs this one. Fakes
// that overlap must therefore be destroyed in reverse order.
FakeStory::FakeStory(bool playing) : playing(playing), m_previous(tesStoryAccess::Get())
{
    tesProjectManager::Get()->GetGameMemory()->Reset();
    tesStoryAccess::Install(this);
}

FakeStory::~FakeStory()
{
    tesStoryAccess::Install(m_previous);
    tesProjectManager::Get()->GetGameMemory()->Reset();
}

ASVariant* FakeStory::GetVariable(const std::string& name, bool create)
{
    return tesProjectManager::Get()->GetGameMemory()->GetVariable(name, create);
}

std::string FakeStory::Text(const std::string& name)
{
    ASVariant* v = tesProjectManager::Get()->GetGameMemory()->GetVariable(name, false);
    return v != nullptr ? v->GetText() : "<none>";
}

void FakeStory::Set(const std::string& name, const std::string& text)
{
    tesProjectManager::Get()->GetGameMemory()->GetVariable(name, true)->SetString(text);
}

#include "platform/gfx/SurfaceHost.h"
#include "story/model/tesChapter.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesScene.h"
#include "story/model/tesStoryManager.h"

namespace {
class StageApplication : public tesApplication
{
public:
    using tesApplication::Update;
};
} // namespace

HeadlessStage::HeadlessStage(bool editorView)
{
    std::string error;
    m_window = gfx::CreateHeadlessHost({800, 600}, &error);
    // Without a window m_app stays null and Started returns false, so Camera, App and Frame must
    // not be used.
    if (!m_window) return;
    tesProjectManager::Get()->SetCanvasSize({800, 600});
    m_app = std::make_unique<StageApplication>();
    EngineSettings settings;
    settings.width = 800;
    settings.height = 600;
    m_app->SetViewportSize(800, 600);
    settings.editorView = editorView;
    m_started = m_app->Init(m_window.get(), settings, false, false);
}

HeadlessStage::~HeadlessStage()
{
    // The runner was started with a pointer to m_list, so it lets go before the list is cleared.
    // The application goes while its window still exists.
    m_runner.Clear();
    m_list.Clear();
    m_app.reset();
}

bool HeadlessStage::Run(const std::string& actions)
{
    hcXML xml;
    // The wrapper gives several sibling actions the single root that XML requires.
    if (!xml.Parse("<Page>" + actions + "</Page>") || !m_list.Read(&xml)) return false;
    m_runner.Start(&m_list, 1);
    return true;
}

void HeadlessStage::Frame(float seconds)
{
    // The downcast is valid because the constructor creates m_app as a StageApplication.
    static_cast<StageApplication&>(*m_app).Update(seconds);
    m_runner.Update(seconds);
}

bool HeadlessStage::ShowScene(const std::string& layers)
{
    tesStoryManager* story = tesStoryManager::Get();
    if (story == nullptr) return false;
    tesChapter* chapter = story->AddChapter("Chapter");
    m_page = new tesPage("Page");
    if (chapter == nullptr || !chapter->AddPage(m_page, false)) return false;
    hcXML xml;
    if (!xml.Parse("<Scene>" + layers + "</Scene>") || !m_page->GetScene()->Load(&xml)) return false;
    story->SelectPage(m_page, nullptr);
    return story->GetCurrentScene() == m_page->GetScene();
}

hcObject* HeadlessStage::Object(const std::string& name)
{
    tesStoryManager* story = tesStoryManager::Get();
    tesScene* scene = story != nullptr ? story->GetCurrentScene() : nullptr;
    tesObject* wrapper = scene != nullptr ? scene->FindObject(name) : nullptr;
    return wrapper != nullptr ? wrapper->GetEngineObject() : nullptr;
}
