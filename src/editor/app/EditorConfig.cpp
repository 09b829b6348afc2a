/*
 * Keeps the editor's settings in one map from key to entry, where an entry holds the same value as
 * text, number and flag. The setters fill all three together, so a getter only finds the key and
 * picks a field, or hands back the caller's default when the key is absent. Load passes file
 * entries through Set, while Save writes the text alone, so number and flag are derived again at
 * the next load. The workspace functions at the end are built on these getters and setters.
 */
#include "editor/app/EditorConfig.h"

#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/PropertyText.h"
#include "packaging/AtomicXmlFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <strings.h>

namespace {

EditorConfig* g_config = nullptr;

// A decimal text as a float; 0 (and false) when it is no number that a float holds.
bool ReadNumber(const std::string& text, float& number)
{
    // The C library reads "nan" and "inf" as numbers; they and values beyond a float are refused.
    const double value = property_text::ParseDouble(text);
    // The range is checked while the value is still a double, because converting one beyond the
    // float range is undefined. For example, "1e40" is finite as a double but ends here.
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max())) {
        number = 0;
        return false;
    }
    number = static_cast<float>(value);
    return true;
}

} // namespace

EditorConfig* EditorConfig::Get()
{
    if (g_config == nullptr) g_config = new EditorConfig();
    return g_config;
}

// Pointers obtained from Get dangle after this. A later Get starts with an empty store, so
// settings must be saved first.
void EditorConfig::DestroyInstance()
{
    delete g_config;
    g_config = nullptr;
}

bool EditorConfig::Load(const std::string& path)
{
    hcXML xml;
    if (!xml.Load(path)) {
        LogWarning(hcDebug::Get(), "Editor settings not read, defaults in use (%s)", path.c_str());
        return false;
    }
    if (xml.EnterChild("Param")) {
        do {
            const std::string key = xml.GetString("name", "");
            // In a do-while loop, continue jumps to the condition, so a nameless entry is skipped
            // and the walk still moves to the next sibling.
            if (key.empty()) continue;
            const std::string text = xml.GetText();
            float number = 0;
            if (!ReadNumber(text, number))
                LogWarning(hcDebug::Get(), "Editor setting %s is no usable number, read as 0 (%s)", key.c_str(),
                           text.c_str());
            Set(key, text);
        } while (xml.NextSibling("Param"));
    }
    return true;
}

bool EditorConfig::Save(const std::string& path) const
{
    hcXML xml("Configuration");
    for (const auto& [key, entry] : m_entries) {
        xml.AddChild("Param");
        xml.SetString("name", key);
        xml.AddText(entry.text, true);
        // Returns to the root element, so that the next "Param" becomes a sibling and not a child
        // of this one.
        xml.Leave();
    }
    return SaveXmlAtomically(xml, path);
}

void EditorConfig::Set(const std::string& key, const std::string& text)
{
    Entry& entry = m_entries[key];
    entry.text = text;
    // The result can be ignored because a refused text leaves the number at 0.
    ReadNumber(text, entry.number);
    // "True" as SetBool writes it reads back as the number it was written as.
    const bool isTrue = strcasecmp(text.c_str(), "true") == 0;
    if (isTrue) entry.number = 1;
    // The flag comes from the untruncated number: "0.5" gives flag true although GetInt returns 0,
    // and "-1" gives flag false.
    entry.flag = entry.number > 0 || isTrue;
}

void EditorConfig::SetInt(const std::string& key, int value)
{
    m_entries[key] = Entry{property_text::FormatInt(value), static_cast<float>(value), value > 0};
}

void EditorConfig::SetFloat(const std::string& key, float value)
{
    if (!std::isfinite(value)) {
        LogWarning(hcDebug::Get(), "Editor setting %s refused: not a finite number", key.c_str());
        return;
    }
    m_entries[key] = Entry{property_text::FormatG(value), value, value > 0};
}

void EditorConfig::SetBool(const std::string& key, bool value)
{
    m_entries[key] = Entry{value ? "True" : "False", value ? 1.0f : 0.0f, value};
}

std::string EditorConfig::GetString(const std::string& key, const std::string& def) const
{
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? def : it->second.text;
}

int EditorConfig::GetInt(const std::string& key, int def) const
{
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? def : property_text::TruncateToInt32(it->second.number);
}

float EditorConfig::GetFloat(const std::string& key, float def) const
{
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? def : it->second.number;
}

bool EditorConfig::GetBool(const std::string& key, bool def) const
{
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? def : it->second.flag;
}

bool EditorConfig::Contains(const std::string& key) const { return m_entries.count(key) != 0; }

void EditorConfig::Erase(const std::string& key) { m_entries.erase(key); }

WorkspaceView ReadWorkspaceView(const EditorConfig& config, int workspace)
{
    const std::string prefix = "Workspace" + property_text::FormatInt(workspace);
    WorkspaceView view;
    if (!config.Contains(prefix + "Zoom")) return view;
    // The range is applied on reading: a stored 0 becomes 0.25 and a stored 5 becomes 3.0.
    view.zoom = std::clamp(config.GetFloat(prefix + "Zoom", 1.0f), 0.25f, 3.0f);
    view.panX = config.GetFloat(prefix + "PanX", 0);
    view.panY = config.GetFloat(prefix + "PanY", 0);
    return view;
}

void WriteWorkspaceView(EditorConfig& config, int workspace, const WorkspaceView& view)
{
    const std::string prefix = "Workspace" + property_text::FormatInt(workspace);
    // The zoom is stored as given. A value that is not finite is refused by SetFloat, which leaves
    // the earlier entry in place.
    config.SetFloat(prefix + "Zoom", view.zoom);
    config.SetFloat(prefix + "PanX", view.panX);
    config.SetFloat(prefix + "PanY", view.panY);
}
