/*
 * Turns a text with variable references into the text to display and keeps it current during play.
 * SetText stores the source, drops the owner's old subscriptions, then replaces the references
 * from left to right and subscribes to each variable found. A change only sets a flag through
 * MarkForRefresh; the next Refresh clears it and has the owner set its text again.
 */
#include "engine/dynamic/tesDynamicTextBase.h"

#include "engine/dynamic/tesStoryAccess.h"
#include "engine/dynamic/tesVariableSubscriber.h"
#include "engine/scene/hcObject.h"
#include "engine/script/ASVariant.h"

namespace {

bool HasWhitespace(const std::string& text, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (text[i] == ' ' || text[i] == '\r' || text[i] == '\t' || text[i] == '\n') return true;
    return false;
}

} // namespace

void tesDynamicTextBase::SetText(std::string& text, hcObject* owner)
{
    // Must precede the expansion, which overwrites text in place and would lose the references.
    m_dynamicSource = text;
    tesStoryAccess* story = tesStoryAccess::Get();
    const bool playing = story != nullptr && story->IsPlaying();
    // One call is not enough, since the owner holds a modifier for each reference. Without this,
    // every refresh would add another set.
    if (owner != nullptr)
        while (owner->RemoveModifier(tesVariableSubscriber::kTypeKey)) {}

    size_t pos = text.find('[');
    while (pos != std::string::npos) {
        size_t next = pos + 1;
        if (pos + 2 < text.size() && text[pos + 1] == '$') {
            const size_t close = text.find(']', pos);
            // A reference that is not closed, or that holds white space, ends the expansion: what follows may
            // be prose with a stray bracket, so nothing after it is taken for a reference.
            if (close == std::string::npos || HasWhitespace(text, pos, close)) break;
            const std::string name = text.substr(pos + 2, close - pos - 2);
            std::string replacement = "[#FFE000][$" + name + "][/#]";
            // During play a missing variable is created, so that it can be watched; otherwise it
            // stays missing and the highlighted reference is shown.
            ASVariant* variable = story != nullptr ? story->GetVariable(name, playing) : nullptr;
            if (variable != nullptr) {
                replacement = variable->GetText();
                Subscribe(variable, owner);
            }
            text.replace(pos, close - pos + 1, replacement);
            // Skipping the whole replacement is essential: the highlighted form contains "[$name]"
            // itself and would be expanded without end.
            next = pos + replacement.size();
        }
        pos = text.find('[', next);
    }
}

void tesDynamicTextBase::Subscribe(ASVariant* variable, hcObject* owner)
{
    if (variable == nullptr || owner == nullptr) return;
    const tesStoryAccess* story = tesStoryAccess::Get();
    if (story == nullptr || !story->IsPlaying()) return;
    owner->AddModifier(new tesVariableSubscriber(variable), false, false);
}

void tesDynamicTextBase::Refresh()
{
    if (!m_refreshPending) return;
    // Cleared before the call, so that a change marked while RefreshText runs stays pending for
    // the next Refresh.
    m_refreshPending = false;
    RefreshText();
}
