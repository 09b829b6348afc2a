/*
 * Builds and takes down the shared state a story test runs on. The constructor opens the log in a
 * new temporary folder and observes it before the story manager exists, so messages from its
 * construction are kept too. The destructor goes backwards: the manager, the shared managers and
 * notifiers, the log, then the folder.
 */
#include "StoryTestSupport.h"

#include "engine/assets/hcAssetManager.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesDependencyNotifier.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesSceneNotifier.h"
#include "story/model/tesStoryNotifier.h"

#include <filesystem>
#include <random>

namespace {
std::string MakeFolder()
{
    std::random_device random;
    const auto folder = std::filesystem::temp_directory_path() / ("tessivo-story-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    return folder.string();
}
} // namespace

StoryScope::StoryScope() : m_folder(MakeFolder())
{
    hcDebug::Reopen(m_folder + "/log.txt");
    hcDebug::Get()->AddObserver(this);
    tesProjectManager::Destroy();
    m_story = std::make_unique<tesStoryManager>();
}

StoryScope::~StoryScope()
{
    m_story.reset();
    tesProjectManager::Destroy();
    tesActionNotifier::Destroy();
    tesSceneNotifier::Destroy();
    tesStoryNotifier::Destroy();
    tesDependencyNotifier::Destroy();
    if (hcAssetManager::Exists()) hcAssetManager::Destroy();
    hcDebug::Get()->RemoveObserver(this);
    hcDebug::Destroy();
    // With an error code, a folder that cannot be deleted is left behind instead of throwing out
    // of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void StoryScope::OnLogMessage(const std::string& text, int level)
{
    if (level == hcDebug::Error) m_errors.push_back(text);
    if (level == hcDebug::Warning) m_warnings.push_back(text);
}
