#pragma once
// The story as action events see it, installed for the object's life: play state, pages, threads, labels and
// screens by hand, variables in a map, every move the story is asked to make recorded as "<what>:<target>".
#include "engine/scene/tesActionEventHost.h"
#include "engine/script/ASVariant.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct FakeEventHost : tesActionEventHost
{
    FakeEventHost();
    ~FakeEventHost() override;

    bool IsPlaying() const override { return playing; }
    bool ChangePage(int32_t reference) override;
    void Stop() override { Record("stop"); }
    void PlayThread(const std::string& name) override { Record("thread:" + name); }
    bool GoToLabel(const std::string& name) override;
    ASVariant* GetVariable(const std::string& name, bool create) override;
    void LoadGame(int32_t slot) override { Record("load:" + std::to_string(slot)); }
    void SaveGame(int32_t slot) override { Record("save:" + std::to_string(slot)); }
    void OpenScreen(const std::string& name) override { Record("open:" + name); }
    void CloseTopScreen() override { Record("close"); }
    void CollectPages(std::vector<PageChoice>& list) const override { list = pages; }
    bool CollectThreads(std::vector<std::string>& names) const override;
    bool CollectLabels(std::vector<std::string>& names) const override;
    void CollectScreens(std::vector<std::string>& names) const override { names = screens; }
    void NotifyEdited() override { ++edits; }

    bool playing = false;
    // With no current page the thread and label lists are not offered.
    bool hasCurrentPage = true;
    std::vector<PageChoice> pages;
    std::vector<std::string> threads;
    std::vector<std::string> labels;
    std::vector<std::string> screens;
    std::map<std::string, ASVariant> variables;
    int edits = 0;
    std::vector<std::string> performed;
    // Runs after each recorded move, as a page change or a closing screen would delete the caller's owner.
    std::function<void()> afterMove;

private:
    void Record(const std::string& move);
};

} // namespace testsupport
