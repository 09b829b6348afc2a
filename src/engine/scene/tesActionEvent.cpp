/*
 * Holds one action that a scene event can trigger, such as changing the page, setting a variable
 * or playing a sound, and loads, saves, edits, describes and runs it. A type number selects the
 * action, and the same number indexes the table of markup words and editor texts, so table order
 * and type values must agree. Loading reads the fields of all types, while saving writes just
 * those of the chosen one. Running goes mostly through the host, and only while a story plays; the
 * editor rows also take their pages, threads, labels and screens from it.
 */
#include "engine/scene/tesActionEvent.h"

#include "engine/assets/hcAssetDefinition.h"
#include "engine/core/CutUtf8.h"
#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcAudio.h"
#include "engine/audio/tesAudioManager.h"
#include "engine/audio/tesPlayableAudio.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/dynamic/tesPropDynamic.h"
#include "engine/dynamic/tesPropDynamicTreeProviders.h"
#include "engine/scene/tesActionEventHost.h"
#include "engine/script/ASVariant.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"

#include <array>
#include <vector>

namespace {

// The texts of one action type; its position in kTypes is the type's number.
struct TypeTexts
{
    // Written by Save and matched by ParseType, which lowercases the markup's text first, so this
    // must be lower case.
    const char* word;
    // The older numeric form that reading still accepts, or null.
    const char* number;
    // The text offered in the editor's type row.
    const char* choice;
};

// Inserting or reordering entries shifts the type numbers, so new ones need a matching change to
// the type constants.
constexpr std::array<TypeTexts, 12> kTypes = {{
    {"nothing", nullptr, "Do nothing"},
    {"goto", "1", "Change page"},
    {"thread", "2", "Play thread"},
    {"label", "3", "Go to label"},
    {"setvar", "4", "Set variable"},
    {"script", "5", "Run script"},
    {"sound", "6", "Play sound"},
    {"load", nullptr, "Load game"},
    {"save", nullptr, "Save game"},
    {"exit", "7", "End novel"},
    {"open-screen", "8", "Open screen"},
    {"close-screen", "9", "Close screen"},
}};

// The operator arrays share one index, the operator's number: 2 is "-", "Subtract" and the joining
// word "from".
constexpr std::array<const char*, 6> kOperatorSymbols = {"=", "+", "-", "*", "/", "&"};
constexpr std::array<const char*, 6> kOperatorChoices = {"Assign", "Add", "Subtract", "Multiply", "Divide", "Append"};
// Each phrase opens a "#LINE[" that the entry of the same index in kOperatorJoins closes with
// "]#END".
constexpr std::array<const char*, 6> kOperatorPhrases = {"Assign #LINE[", "Add #LINE[",    "Subtract #LINE[",
                                                         "Multiply #LINE[", "Divide #LINE[", "Append #LINE["};
constexpr std::array<const char*, 6> kOperatorJoins = {"]#END to ", "]#END to ", "]#END from ",
                                                       "]#END to ", "]#END from ", "]#END to "};
// The first rows of the page list. Their positions 0 to 3 are also stored as the page reference,
// so their order is part of the saved format.
constexpr const char* kFixedPageChoices[] = {"(Not set)", "Next page", "Next chapter", "Preceding page"};
// Must equal the length of kFixedPageChoices: it is the offset at which the real pages begin in
// the row.
constexpr int32_t kFixedPageChoiceCount = 4;
// The set-variable summary is kept within what the editor's row has always held.
constexpr size_t kSummaryLimit = 254;

// Guards the casts to size_t, where a negative type would become a huge index.
bool IsValidType(int32_t type) { return type >= 0 && type < static_cast<int32_t>(kTypes.size()); }

bool IsValidOperator(int32_t op) { return op >= 0 && op < static_cast<int32_t>(kOperatorSymbols.size()); }

// Changes ASCII letters only, so the result does not depend on the locale and the bytes of UTF-8
// text stay as they are.
std::string LowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Accepts the word in any case or the older number: "GoTo" and "1" both give type 1. Unknown or
// empty text gives Nothing.
int32_t ParseType(const std::string& action)
{
    const std::string lowered = LowerCase(action);
    for (size_t i = 0; i < kTypes.size(); ++i)
        if (lowered == kTypes[i].word || (kTypes[i].number != nullptr && lowered == kTypes[i].number))
            return static_cast<int32_t>(i);
    return tesActionEvent::Nothing;
}

int32_t ParseOperator(const std::string& symbol)
{
    // Starts at 1 because "=" needs no search: it falls through to Assign together with unknown or
    // missing symbols.
    for (size_t i = 1; i < kOperatorSymbols.size(); ++i)
        if (symbol == kOperatorSymbols[i]) return static_cast<int32_t>(i);
    return tesActionEvent::Assign;
}

} // namespace

bool tesActionEvent::IsStoryPlaying()
{
    const tesActionEventHost* host = tesActionEventHost::Get();
    return host != nullptr && host->IsPlaying();
}

bool tesActionEvent::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    // Every field is read whatever the type, so fields the type does not use may hold values too;
    // the type decides which ones count.
    m_type = ParseType(xml->GetString("action"));
    m_pageReference = xml->GetInt("page-uid", 0);
    // Right as it stands for the fixed choices 0 to 3; for a real page AddPageRow replaces it with
    // the row position.
    m_pageChoice = m_pageReference;
    // The page's text is not in the markup; OnPageChosen fills it in.
    m_pageText.clear();
    m_threadName = xml->GetString("thread");
    m_labelName = xml->GetString("label");
    m_script = xml->GetString("script");
    m_audioName = xml->GetString("audio");
    m_screenName = xml->GetString("screen");
    m_volume = xml->GetFloat("volume", 1.0f);
    m_slot = xml->GetInt("slot", 0);
    m_operator = ParseOperator(xml->GetString("op"));
    m_variableName = xml->GetString("variable");
    m_value = xml->GetString("value");
    return true;
}

bool tesActionEvent::Save(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    // An unknown type writes nothing, yet this counts as success, so the caller's save goes on.
    if (!IsValidType(m_type)) return true;
    xml->SetString("action", kTypes[static_cast<size_t>(m_type)].word);
    switch (m_type) {
    case ChangePage: xml->SetInt("page-uid", m_pageReference); break;
    case PlayThread: xml->SetString("thread", m_threadName); break;
    case GoToLabel: xml->SetString("label", m_labelName); break;
    case SetVariable:
        // An operator out of range is saved as "=".
        xml->SetString("op", kOperatorSymbols[IsValidOperator(m_operator) ? static_cast<size_t>(m_operator) : 0]);
        xml->SetString("variable", m_variableName);
        xml->SetString("value", m_value);
        break;
    case RunScript: xml->SetString("script", m_script); break;
    case PlaySound:
        xml->SetString("audio", m_audioName);
        xml->SetFloat("volume", m_volume);
        break;
    case LoadGame:
    case SaveGame: xml->SetInt("slot", m_slot); break;
    case OpenScreen: xml->SetString("screen", m_screenName); break;
    default: break;
    }
    return true;
}

void tesActionEvent::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    // The choice's position becomes m_type directly. Which rows follow depends on the type at this
    // moment, so a change of type is reported to the owning set by OnTypeChanged.
    hcPropEnum* type = set->AddEnum(m_caption, &m_type, &tesActionEvent::OnTypeChanged, this);
    for (const TypeTexts& texts : kTypes) type->AddChoice(texts.choice);

    const tesActionEventHost* host = tesActionEventHost::Get();
    std::vector<std::string> names;
    switch (m_type) {
    case ChangePage: AddPageRow(set); break;
    case PlayThread:
        // Without a list of threads there is no row at all, whereas a label can still be typed in
        // by hand below.
        if (host == nullptr || !host->CollectThreads(names)) break;
        {
            hcPropStringEnum* row = set->AddStringEnum("Thread", &m_threadName, &OnValueChanged, this);
            for (const std::string& name : names) row->AddChoice(name);
        }
        break;
    case GoToLabel:
        if (host != nullptr && host->CollectLabels(names)) {
            hcPropStringEnum* row = set->AddStringEnum("Label name", &m_labelName, &OnValueChanged, this);
            for (const std::string& name : names) row->AddChoice(name);
        } else {
            set->AddString("Label", &m_labelName, &OnValueChanged, this);
        }
        break;
    case SetVariable: {
        set->AddString("Variable name", &m_variableName, &OnValueChanged, this);
        hcPropEnum* op = set->AddEnum("Operator", &m_operator, &OnValueChanged, this);
        for (const char* choice : kOperatorChoices) op->AddChoice(choice);
        set->AddString("Value", &m_value, &OnValueChanged, this);
        break;
    }
    case RunScript: set->AddLongString("Script command", &m_script); break;
    case PlaySound: {
        hcProperty* audio =
            set->AddProperty(new tesPropDynamic("Audio asset", m_audioName, new tesPropDynamicAudioProvider(0)));
        new hcPropertyBind<std::string>(audio, &m_audioName, &OnValueChanged, this);
        set->AddSlider("Volume", &m_volume, 0.0f, 1.0f);
        break;
    }
    case LoadGame:
    // The range binds the editor only; a slot from the markup can lie outside it, and Execute
    // raises negative ones to 0.
    case SaveGame: set->AddInt("Slot (0-100)", &m_slot, 0, 100, &OnValueChanged, this); break;
    case OpenScreen: {
        hcPropStringEnum* row = set->AddStringEnum("Screen", &m_screenName, &OnValueChanged, this);
        row->SetReadOnly(true);
        row->AddChoice(kFixedPageChoices[0]);
        if (host != nullptr) host->CollectScreens(names);
        for (const std::string& name : names) row->AddChoice(name);
        break;
    }
    default: break;
    }
}

// Translates the stored page uid into a row position. With pages of uid 40 and 57, a reference to
// 57 is at index 1 and gives choice 4 + 1 = 5, just after the fixed choices.
void tesActionEvent::AddPageRow(hcPropertySet* set)
{
    std::vector<tesActionEventHost::PageChoice> pages;
    if (const tesActionEventHost* host = tesActionEventHost::Get()) host->CollectPages(pages);
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].uid == m_pageReference) m_pageChoice = kFixedPageChoiceCount + static_cast<int32_t>(i);
    hcPropEnum* row = set->AddEnum("Page", &m_pageChoice, &tesActionEvent::OnPageChosen, this);
    for (const char* choice : kFixedPageChoices) row->AddChoice(choice);
    for (const tesActionEventHost::PageChoice& page : pages) row->AddChoice(page.text);
}

void tesActionEvent::OnTypeChanged(hcProperty* property, void* event)
{
    (void)event;
    if (tesActionEventHost* host = tesActionEventHost::Get()) host->NotifyEdited();
    // The owning set is told as well as the host, because the rows it holds were built for the
    // previous type.
    if (property != nullptr && property->GetOwnerSet() != nullptr) property->GetOwnerSet()->NotifyChanged();
}

void tesActionEvent::OnValueChanged(hcProperty* property, void* event)
{
    (void)property;
    (void)event;
    if (tesActionEventHost* host = tesActionEventHost::Get()) host->NotifyEdited();
}

// The reverse of AddPageRow: a fixed choice is its own reference, while choice 5 becomes position
// 1 in the page list and stores that page's uid.
void tesActionEvent::OnPageChosen(hcProperty* property, void* event)
{
    auto* self = static_cast<tesActionEvent*>(event);
    if (self == nullptr) return;
    const int32_t choice = self->m_pageChoice;
    if (choice >= 0 && choice < kFixedPageChoiceCount) {
        self->m_pageReference = choice;
    } else {
        std::vector<tesActionEventHost::PageChoice> pages;
        // The list is collected afresh because AddPageRow keeps none, so the position fits only
        // while the host lists the pages in the same order.
        if (const tesActionEventHost* host = tesActionEventHost::Get()) host->CollectPages(pages);
        // Computed in 64 bits so that even the lowest 32-bit choice cannot overflow; the range
        // check then rejects it.
        const int64_t position = int64_t(choice) - kFixedPageChoiceCount;
        // A choice beyond the list keeps the old reference and reports no edit.
        if (position < 0 || position >= static_cast<int64_t>(pages.size())) return;
        self->m_pageReference = pages[static_cast<size_t>(position)].uid;
        self->m_pageText = pages[static_cast<size_t>(position)].text;
    }
    OnValueChanged(property, event);
}

void tesActionEvent::Execute() const
{
    tesActionEventHost* host = tesActionEventHost::Get();
    // Without a playing story an event does nothing, so triggering one elsewhere has no effect.
    if (host == nullptr || !host->IsPlaying()) return;
    // Every target is copied out before the host is called: the calls below may delete this event's owner.
    switch (m_type) {
    case ChangePage: {
        // The copy is compared after ChangePage returns, when this event may no longer exist. A
        // failed change to any reference other than 1 or 2 leaves the novel running.
        const int32_t reference = m_pageReference;
        // There is no next page or no next chapter: the novel ends.
        if (!host->ChangePage(reference) && (reference == 1 || reference == 2)) host->Stop();
        return;
    }
    case PlayThread: host->PlayThread(std::string(m_threadName)); return;
    case GoToLabel: host->GoToLabel(std::string(m_labelName)); return;
    case SetVariable: SetGameVariable(*host); return;
    case RunScript: {
        hcScriptEngineHolder* scripts = hcScriptEngineHolder::Get();
        if (scripts->IsActive()) scripts->GetEngine()->Execute(m_script);
        return;
    }
    case PlaySound: PlayAudio(); return;
    case LoadGame: host->LoadGame(m_slot < 1 ? 0 : m_slot); return;
    case SaveGame: host->SaveGame(m_slot < 1 ? 0 : m_slot); return;
    case EndNovel: host->Stop(); return;
    case OpenScreen: host->OpenScreen(std::string(m_screenName)); return;
    case CloseScreen: host->CloseTopScreen(); return;
    default: return;
    }
}

// Applies the operator to the named variable. A value such as "$gold" stands for the text of the
// variable "gold"; if there is none, the literal text "$gold" is used.
void tesActionEvent::SetGameVariable(tesActionEventHost& host) const
{
    if (m_variableName.empty()) return;
    // A copy of the text, taken before the target is fetched, so the operand stays intact when
    // source and target are the same variable.
    std::string operand = m_value;
    if (!m_value.empty() && m_value[0] == '$') {
        if (const ASVariant* source = host.GetVariable(m_value.substr(1), false)) operand = source->GetText();
    }
    ASVariant* target = host.GetVariable(m_variableName, true);
    if (target == nullptr) return;
    switch (m_operator) {
    case Assign: target->SetString(operand); return;
    case Add: target->Add(ASVariant(operand)); return;
    case Subtract: target->Subtract(ASVariant(operand)); return;
    case Multiply: target->Multiply(ASVariant(operand)); return;
    case Divide: target->Divide(ASVariant(operand)); return;
    // Joins texts rather than adding numbers: "1" with "2" appended becomes "12".
    case Append: target->SetString(target->GetText() + operand); return;
    default: return;
    }
}

void tesActionEvent::PlayAudio() const
{
    if (m_audioName.empty()) return;
    hcAssetManager* assets = hcAssetManager::Get();
    // The cast gives null both for a missing asset and for audio of another kind, and nothing is
    // played then.
    auto* audio = dynamic_cast<tesPlayableAudio*>(assets->GetAudio(m_audioName));
    const hcAssetDefinition* definition = &assets->FindAssetDefinition("Audio", m_audioName, 0);
    // The second lookup runs only when the first finds no definition. If both fail, the class is
    // whatever the undefined entry holds, and anything but "bgm" or "vocal" plays as an effect.
    if (!definition->IsDefined()) definition = &assets->FindAssetDefinition("Audio", m_audioName, 1);
    const std::string& audioClass = definition->GetMeta().GetClass();
    int group = tesAudioManager::kEffects;
    if (audioClass == "bgm") group = tesAudioManager::kMusic;
    else if (audioClass == "vocal") group = tesAudioManager::kVocal;
    if (audio == nullptr) return;
    // Music cross-fades with what plays; an event never loops its sound.
    const int flags = group == tesAudioManager::kMusic ? tesAudioManager::kCrossFade : 0;
    tesAudioManager::Get()->Play(audio, group, m_volume, 0.0f, flags);
}

std::string tesActionEvent::GetSummary() const
{
    switch (m_type) {
    case Nothing: return "#LINE[Do nothing]#END";
    case ChangePage:
        // Reference 0 is the "(Not set)" choice, so it reads the same as an event without an
        // action.
        if (m_pageReference == 0) return "#LINE[Do nothing]#END";
        if (m_pageReference == 1) return "Go to #ICON:Page##LINE[Next page]#END";
        if (m_pageReference == 2) return "Go to #ICON:Chapter##LINE[Next chapter]#END";
        return "Go to #ICON:Page##LINE[" + m_pageText + "]#END";
    case PlayThread: return "Play thread #ICON:Thread##LINE[" + m_threadName + "]#END";
    case GoToLabel: return "Go to label #ICON:label##LINE[" + m_labelName + "]#END";
    case SetVariable: {
        const size_t op = IsValidOperator(m_operator) ? static_cast<size_t>(m_operator) : 0;
        // Subtracting 5 from gold gives "Subtract #LINE[5]#END from
        // #ICON:Variable##LINE[gold]#END".
        std::string text = std::string(kOperatorPhrases[op]) + m_value + kOperatorJoins[op];
        text += m_variableName.empty() ? std::string("variable ...")
                                       : "#ICON:Variable##LINE[" + m_variableName + "]#END";
        // Only this summary is cut, as it combines two free texts, the value and the variable's
        // name.
        return CutUtf8(std::move(text), kSummaryLimit);
    }
    case RunScript: return "Run script";
    case PlaySound: return "Play #ICON:playsnd##LINE[" + m_audioName + "]#END";
    case LoadGame: return "Load game state #LINE[" + std::to_string(m_slot) + "]#END";
    case SaveGame: return "Save game state #LINE[" + std::to_string(m_slot) + "]#END";
    case EndNovel: return "End novel";
    case OpenScreen: return "Open screen #ICON:Screen##LINE[" + m_screenName + "]#END";
    case CloseScreen: return "Close screen";
    default: return "Unknown";
    }
}

void tesActionEvent::CollectAssets(hcAssetDependencySet& set) const
{
    // The type is checked because m_audioName can be filled in for other actions too, and those do
    // not need the sound.
    if (m_type == PlaySound) set.Add("Audio", m_audioName);
}
