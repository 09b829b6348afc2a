#pragma once
// Removes its target from the target's parent once a time has passed.
#include "engine/scene/hcObjectModTimed.h"

class hcObjectModDestroy : public hcObjectModTimed
{
public:
    hcObjectModDestroy() : hcObjectModTimed(0) {}
    explicit hcObjectModDestroy(float seconds) : hcObjectModTimed(seconds) {}

    bool Update(float seconds, hcObject* target) override;
    std::string GetTypeName() const override { return "destroy"; }
    std::string GetDisplayName() const override { return "Destroy"; }
    void Load(hcXML* xml) override { LoadTiming(xml); }
    void Save(hcXML* xml, int flag) override;
};
