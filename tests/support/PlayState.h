// A story as the script API and object wrappers see it in tests: only whether it plays.
#pragma once
#include "engine/dynamic/tesStoryAccess.h"

#include <string>
#include <vector>

class PlayState : public tesStoryAccess
{
public:
    bool playing = true;
    ASVariant* GetVariable(const std::string&, bool) override { return nullptr; }
    bool IsPlaying() const override { return playing; }
    bool HasCurrentScene() const override { return false; }
    void CollectObjectsOfKind(const std::string&, std::vector<std::string>&) const override {}
    std::string FindObjectType(const std::string&) const override { return {}; }
};
