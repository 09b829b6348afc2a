#pragma once
// The editor's own settings ("Editor.config.xml" in "Config/"): named values kept as text with the number and
// flag read from it, so that a key can be asked for as text, integer, float or bool. Read at start-up, written
// back at exit; the file is only ever replaced by a complete new one.
#include <map>
#include <string>

class EditorConfig
{
public:
    static EditorConfig* Get();
    static void DestroyInstance();

    // Adds every "Param" of the file to the store (entries absent from the file stay). False, the store
    // unchanged and a log line, when the file is missing or is not XML.
    bool Load(const std::string& path);
    // Writes the whole store, keys in byte order, through a temporary file renamed over the target.
    bool Save(const std::string& path) const;

    // The number is the text read as a decimal number in the "C" locale; a text that is no finite float
    // ("nan", "inf", "1e40") counts as no number (0); "true" in any case is 1, as SetBool wrote it. The flag
    // is number > 0.
    void Set(const std::string& key, const std::string& text);
    void SetInt(const std::string& key, int value);
    // A value that is not finite is refused (the key keeps what it held).
    void SetFloat(const std::string& key, float value);
    void SetBool(const std::string& key, bool value);

    std::string GetString(const std::string& key, const std::string& def = "") const;
    // The number truncated towards zero, saturated at the 32-bit limits.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    bool GetBool(const std::string& key, bool def = false) const;
    bool Contains(const std::string& key) const;
    void Erase(const std::string& key);

    size_t Count() const { return m_entries.size(); }

private:
    struct Entry
    {
        std::string text;
        float number = 0;
        bool flag = false;
    };
    std::map<std::string, Entry> m_entries;
};

// The scene view's zoom and pan of a workspace ("Workspace<N>Zoom", "...PanX", "...PanY"). The zoom keeps to
// the view's range 0.25 to 3.0 (a stored 0 would divide the view by zero); the pan is read only with a zoom.
struct WorkspaceView
{
    float zoom = 1.0f;
    float panX = 0;
    float panY = 0;
};
WorkspaceView ReadWorkspaceView(const EditorConfig& config, int workspace);
void WriteWorkspaceView(EditorConfig& config, int workspace, const WorkspaceView& view);
