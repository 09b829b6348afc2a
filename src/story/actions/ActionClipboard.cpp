/*
 * Turns actions into clipboard text and back, and finds which names in pasted actions have no
 * counterpart in the current story. Reading goes from cheap checks on the raw text to parsing,
 * then creates one action per element through the registry and notes its references as it goes.
 * Those references can then be passed to the lookup together with the list that receives the
 * actions.
 */
#include "story/actions/ActionClipboard.h"

#include "engine/core/hcXML.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/StoryLookups.h"
#include "story/actions/tesAction.h"
#include "story/actions/tesActionList.h"
#include "story/app/ClipboardText.h"
#include "story/app/tesApplication.h"
#include "story/model/tesPage.h"
#include "story/model/tesPageUID.h"
#include "story/model/tesScene.h"
#include "story/model/tesStoryManager.h"

#include <algorithm>
#include <cctype>

// Defined here, where tesAction is a complete type: the header only declares it, and destroying
// the owned actions needs its destructor.
ActionClipboardContent::ActionClipboardContent() = default;
ActionClipboardContent::~ActionClipboardContent() = default;
ActionClipboardContent::ActionClipboardContent(ActionClipboardContent&&) noexcept = default;
ActionClipboardContent& ActionClipboardContent::operator=(ActionClipboardContent&&) noexcept = default;

namespace {

constexpr const char* kRoot = "Tessivo";

// The names an "Action" element refers to, by the attributes the action kinds write them under.
void CollectReferences(const hcXML& xml, size_t action, std::vector<ActionReference>& out)
{
    if (xml.HasAttribute("page-uid")) {
        const uint32_t uid = tesPageUID::Read(xml, "page-uid");
        // The uid is kept as decimal text so that every kind of reference shares one value field;
        // 12 becomes "12" and is turned back into a number at lookup.
        if (tesPageUID::IsUsable(uid)) out.push_back({ActionReference::Kind::Page, std::to_string(uid), action});
    }
    struct Named
    {
        const char* attribute;
        ActionReference::Kind kind;
    };
    static const Named kNamed[] = {{"thread", ActionReference::Kind::Thread},
                                   {"label", ActionReference::Kind::Label},
                                   {"who", ActionReference::Kind::CastMember},
                                   {"actor", ActionReference::Kind::CastMember},
                                   {"object", ActionReference::Kind::Object}};
    // One element can give several references. If the third action read has both a thread and a
    // "who", two entries with index 2 result. A missing or empty attribute refers to nothing.
    for (const Named& named : kNamed) {
        const std::string value = xml.GetString(named.attribute);
        if (!value.empty()) out.push_back({named.kind, value, action});
    }
}

} // namespace

std::string WriteActionClipboard(const std::vector<tesAction*>& actions, int32_t projectUid)
{
    hcXML xml(kRoot);
    ClipboardText::WriteSourceProject(xml, projectUid);
    for (tesAction* action : actions) {
        if (action == nullptr) continue;
        xml.AddChild("Action");
        xml.SetString("type", action->GetTypeName());
        action->Save(&xml);
        // Returns to the root element; without it the next "Action" would be nested inside this
        // one, and reading, which walks siblings, would not find it.
        xml.Leave();
    }
    return xml.ToString();
}

ActionClipboardContent ReadActionClipboard(const std::string& text)
{
    ActionClipboardContent content;
    // Exactly 8388608 bytes still pass; one more is refused.
    if (text.size() > kActionClipboardCap) {
        content.error = "the clipboard text is larger than 8 MiB";
        return content;
    }
    // Tested on the raw text, ahead of the parser, because a document type can declare entities
    // that a parser would expand.
    if (ClipboardText::DeclaresDocumentType(text)) {
        content.error = "the clipboard text declares a document type";
        return content;
    }
    hcXML xml;
    if (!xml.ParseBody("Clipboard", text)) {
        content.error = "the clipboard text is not a list of actions";
        return content;
    }
    if (!xml.EnterChild(kRoot)) {
        content.error = "the clipboard text holds no actions";
        return content;
    }
    // Must be read while the root is the current element, before the step into the first "Action".
    content.hasSourceProject = ClipboardText::ReadSourceProject(xml, content.sourceProject);
    if (!xml.EnterChild("Action")) {
        content.error = "the clipboard text holds no actions";
        return content;
    }
    ActionRegistry* registry = ActionRegistry::Get();
    do {
        // Owned from the moment of creation, so an action that refuses its element is freed on the
        // way to the next one.
        std::unique_ptr<tesAction> action(registry->Create(xml.GetString("type")));
        if (action == nullptr || !action->Load(&xml)) {
            ++content.skipped;
            // In a do-while loop this jumps to the condition, so the step to the next sibling
            // still happens.
            continue;
        }
        // The size before the push is the index this action is about to get. Skipped elements take
        // none: if the second of three is refused, the third gets index 1.
        CollectReferences(xml, content.actions.size(), content.references);
        content.actions.push_back(std::move(action));
    } while (xml.NextSibling("Action"));
    // The error stays empty even if every element was skipped, so a caller has to look at the
    // actions and the skipped count too.
    return content;
}

std::vector<std::string> UnresolvedReferences(const std::vector<ActionReference>& references,
                                              const tesActionList& target)
{
    // Without an application there is no story, and every page reference then counts as missing; a
    // missing page or scene does the same for threads or objects.
    tesStoryManager* story = tesApplication::Get() != nullptr ? &tesApplication::Get()->GetStoryManager() : nullptr;
    tesPage* page = CurrentPage();
    tesScene* scene = CurrentScene();
    std::vector<std::string> missing;
    for (const ActionReference& reference : references) {
        std::string entry;
        switch (reference.kind) {
        case ActionReference::Kind::Page: {
            // The stored text came from an unsigned number, so it parses back; ToReference then
            // gives the signed form that the page lookup takes.
            const int32_t uid = tesPageUID::ToReference(static_cast<uint32_t>(std::stoul(reference.value)));
            if (story == nullptr || story->GetPageByUID(uid) == nullptr) entry = "page " + reference.value;
            break;
        }
        case ActionReference::Kind::Thread:
            if (page == nullptr || page->FindThread(reference.value) == nullptr)
                entry = "thread \"" + reference.value + "\"";
            break;
        case ActionReference::Kind::Label:
            // Only the target list is searched, so a label copied along with the action that names
            // it is found only if it is already in that list.
            if (!target.HasLabel(reference.value)) entry = "label \"" + reference.value + "\"";
            break;
        case ActionReference::Kind::CastMember:
            if (FindCastMember(reference.value) == nullptr) entry = "cast member \"" + reference.value + "\"";
            break;
        case ActionReference::Kind::Object:
            if (scene == nullptr || scene->FindObject(reference.value) == nullptr)
                entry = "object \"" + reference.value + "\"";
            break;
        }
        // An empty entry means the reference resolved. The kind is part of the text, so a cast
        // member "A" and an object "A" stay two entries, while the same label used twice gives
        // one.
        if (!entry.empty() && std::find(missing.begin(), missing.end(), entry) == missing.end())
            missing.push_back(entry);
    }
    return missing;
}
