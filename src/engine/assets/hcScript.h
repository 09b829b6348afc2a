#pragma once
// The script resource: the source text of a script, read from a file named by "source" or written inline as
// the element's text.
#include "engine/assets/hcResource.h"

class hcScriptModule;

class hcScript : public hcResource
{
public:
    hcScript() = default;
    std::string GetTypeName() const override { return "Script"; }
    bool Load(hcXML* xml) override;
    void Save(hcXML* xml) override;
    // Reads the whole file byte for byte (no byte-order mark or line-ending conversion). A file that cannot
    // be opened leaves the text unchanged and gives false.
    virtual bool LoadFromFile(const std::string& path);

    // A new module owned by the caller, named after the script, with its text as the body.
    hcScriptModule* CreateScriptModule() const;

    const std::string& GetText() const { return m_text; }
    const std::string& GetSource() const { return m_source; }
    bool IsLoaded() const { return m_loaded; }

private:
    bool m_loaded = false;
    std::string m_text;
    std::string m_source;
};
