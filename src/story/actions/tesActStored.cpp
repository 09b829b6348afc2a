#include "story/actions/tesActStored.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/StoryLookups.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Kinds that wait for the reader or change the page's flow may not stand in a screen's list.
bool AllowedOnScreens(const std::string& type)
{
    static const std::array<const char*, 9> kPageOnly = {"say",  "menu", "actor-enter", "actor-leave", "if",
                                                         "goto", "thread", "exit",      "actor-rename"};
    return std::none_of(kPageOnly.begin(), kPageOnly.end(), [&](const char* id) { return type == id; });
}

// A dialogue line stands for the reader's pace: until its kind is built it holds the page until the reader
// asks to go on, so the story still advances click by click.
int32_t WaitKindOf(const std::string& type) { return type == "say" ? 2 : 0; }

} // namespace

tesActStored::tesActStored(std::string type) : tesAction(WaitKindOf(type)), m_type(std::move(type))
{
    SetAllowedOnScreens(AllowedOnScreens(m_type) ? 1 : 0);
}

bool tesActStored::Load(hcXML* xml)
{
    m_markup.ReadElement(xml);
    return true;
}

bool tesActStored::Save(hcXML* xml)
{
    // The kept element carries "type" first, as it was read.
    m_markup.WriteElement(xml);
    return true;
}

void tesActStored::Execute()
{
    if (GetWaitKind() == 0) {
        LogWarning(hcDebug::Get(), "Action \"%s\" is not supported by this version and is skipped", m_type.c_str());
        SetDone();
        return;
    }
    LogWarning(hcDebug::Get(), "Action \"%s\" is not supported by this version; it waits for the reader", m_type.c_str());
    ClearDone();
    SetWaitingForReader(true);
}

void tesActStored::OnContinue()
{
    if (GetWaitKind() == 0 || IsDone()) return;
    SetDone();
    SetWaitingForReader(false);
}

std::string tesActStored::GetDescription() const
{
    return ActionRegistry::Get()->GetInfo(m_type).description;
}

std::string tesActStored::GetDisplayName() const
{
    return ActionRegistry::Get()->GetInfo(m_type).name;
}

void tesActStored::CollectDependencies(hcAssetDependencySet& set)
{
    if (m_markup.GetXML().HasCursor()) set.AddFromMarkup(&m_markup.GetXML());
}
