#pragma once
// What the story-model tests share: a scope that gives each test a fresh project header, story manager and
// notifiers and keeps the log's error and warning lines.
#include "engine/core/hcDebug.h"
#include "story/model/tesStoryManager.h"

#include <memory>
#include <string>
#include <vector>

class StoryScope : public hcObserver<hcDebug>
{
public:
    StoryScope();
    ~StoryScope() override;

    void OnLogMessage(const std::string& text, int level) override;
    const std::string& Folder() const { return m_folder; }
    const std::vector<std::string>& Errors() const { return m_errors; }
    const std::vector<std::string>& Warnings() const { return m_warnings; }

    tesStoryManager& Story() { return *m_story; }

private:
    std::unique_ptr<tesStoryManager> m_story;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_warnings;
    std::string m_folder;
};
