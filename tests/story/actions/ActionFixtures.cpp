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
    std::string text = xml.ToString();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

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
