/*
 * Turns the current page's logged lines into one text and sets it on a text object. Refresh
 * collects the lines, Compose formats and joins them, and FillCustom fills the placeholders of a
 * custom format. Attaching during play starts observation, and a log change then rebuilds the
 * whole text. The format also decides which property rows exist and which markup is written.
 */
#include "engine/scene/tesTraitStoryLog.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/scene/StoryPlaying.h"
#include "engine/text/hcTextBase.h"

namespace {

// The line in a custom format: the first "[name]" takes the name and the first "[phrase]" the phrase. Both
// places are found in the format itself, so a name that happens to contain "[phrase]" is shown as it is.
std::string FillCustom(const std::string& format, const std::string& name, const std::string& phrase)
{
    static const std::string kName = "[name]";
    static const std::string kPhrase = "[phrase]";
    struct Slot
    {
        size_t at;
        size_t length;
        const std::string* value;
    };
    // Only the first match of each placeholder is recorded; later ones stay in the text as
    // written.
    std::vector<Slot> slots;
    if (size_t at = format.find(kName); at != std::string::npos) slots.push_back({at, kName.size(), &name});
    if (size_t at = format.find(kPhrase); at != std::string::npos) slots.push_back({at, kPhrase.size(), &phrase});
    // The loop needs ascending positions, or the unsigned slot.at - from would wrap to a huge
    // count. "[phrase] - [name]" puts the name at 11 and the phrase at 0, so the two swap.
    if (slots.size() == 2 && slots[1].at < slots[0].at) std::swap(slots[0], slots[1]);
    std::string text;
    size_t from = 0;
    // With that format, "Ann" and "Hi", the loop adds "Hi" and moves from to 8, then adds " - "
    // and "Ann" and moves it to 17, the end: "Hi - Ann".
    for (const Slot& slot : slots) {
        text.append(format, from, slot.at - from);
        text += *slot.value;
        from = slot.at + slot.length;
    }
    text.append(format, from, std::string::npos);
    return text;
}

} // namespace

bool tesTraitStoryLog::CanAttachTo(hcObject* object) { return object != nullptr && object->IsKindOf("Object"); }

void tesTraitStoryLog::OnAttach(hcObject* target, bool loaded)
{
    // Any object takes the trait, but only a text object shows the log.
    if (target == nullptr || !target->IsKindOf("TextBase")) return;
    // Set only for a "TextBase", which is what makes the cast in Refresh valid.
    m_target = target;
    if (!IsStoryPlaying()) return;
    ObserveStory();
    RefreshAfterAttach(loaded);
}

void tesTraitStoryLog::Refresh()
{
    if (m_target == nullptr) return;
    const tesStoryAccess* story = tesStoryAccess::Get();
    std::vector<tesStoryLine> lines;
    // When no log can be collected, the text already shown stays.
    if (story == nullptr || !story->CollectCurrentPageLog(lines)) return;
    static_cast<hcTextBase*>(m_target)->SetText(Compose(lines), true);
}

std::string tesTraitStoryLog::Compose(const std::vector<tesStoryLine>& lines) const
{
    std::string text;
    for (const tesStoryLine& line : lines) {
        // Custom lines get no blank line added; the formats must carry their own line breaks, as
        // the default ones do.
        if (m_format == Custom) {
            text += line.name.empty() ? FillCustom(m_customUnnamed, std::string(), line.phrase)
                                      : FillCustom(m_custom, line.name, line.phrase);
            continue;
        }
        // "Ann" and "Hi" give "Ann: Hi", or in format 1 "Ann" above "Hi"; a value other than 1 or
        // 2 takes the colon.
        const char* separator = m_format == NameLinePhrase ? "\n" : ": ";
        text += line.name.empty() ? line.phrase : line.name + separator + line.phrase;
        text += "\n\n";
    }
    return text;
}

void tesTraitStoryLog::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesObjectTrait::Load(xml);
    m_format = xml->GetInt("format", NameColonPhrase);
    // Formats written into markup replace the defaults entirely: a custom trait without them prints nothing.
    if (m_format == Custom) {
        m_custom = xml->GetString("custom");
        m_customUnnamed = xml->GetString("custom-unnamed");
    }
}

void tesTraitStoryLog::Save(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesObjectTrait::Save(xml, flag);
    xml->SetInt("format", m_format);
    // Custom texts are saved only with the custom format, so saving under another one drops them
    // from the markup.
    if (m_format != Custom) return;
    xml->SetString("custom", m_custom);
    xml->SetString("custom-unnamed", m_customUnnamed);
}

void tesTraitStoryLog::AddFormatRows(hcPropertySet* set, const std::string& label)
{
    set->AddEnum(label, &m_format, &tesTraitStoryLog::OnFormatChanged, this)
        ->AddChoice("[name]: [phrase]")
        ->AddChoice("[name](linebreak)[phrase]")
        ->AddChoice("Custom format");
    // These rows depend on the chosen format, which is why the enum row reports its changes
    // through OnFormatChanged.
    if (m_format != Custom) return;
    set->AddLongString("Custom format (with name)", &m_custom);
    set->AddLongString("Custom format (without name)", &m_customUnnamed);
}

void tesTraitStoryLog::FillPropertySet(hcPropertySet* set)
{
    if (set != nullptr) AddFormatRows(set, "Log format");
}

bool tesTraitStoryLog::ExposeProperties(hcPropertySet* set)
{
    if (set == nullptr) return false;
    auto exposed = m_exposures.find("format");
    // The exposure's value is the label for the row; unless "format" is exposed, nothing is added.
    if (exposed == m_exposures.end()) return false;
    AddFormatRows(set, exposed->second);
    return true;
}

void tesTraitStoryLog::OnFormatChanged(hcProperty* property, void* trait)
{
    (void)trait;
    // The custom texts come and go with the format.
    if (property != nullptr && property->GetOwnerSet() != nullptr) property->GetOwnerSet()->NotifyChanged();
}
