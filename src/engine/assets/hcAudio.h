#pragma once
// The audio resource: a name and the path of its sound file. Nothing is opened here; the audio system plays
// the file and notices a wrong path then.
#include "engine/assets/hcResource.h"

class hcAudio : public hcResource
{
public:
    hcAudio() = default;
    std::string GetTypeName() const override { return "Audio"; }
    bool Load(hcXML* xml) override;
    void Save(hcXML* xml) override;
    const std::string& GetSource() const { return m_source; }
    void SetSource(const std::string& source) { m_source = source; }

protected:
    std::string m_source;
};
