/*
 * Brings the wx toolkit up for a whole test program through a global gtest environment, and gives
 * tests event pumping, a temporary root folder and small project texts. The environment registers
 * itself during static initialization, so gtest sets it up before the first test and takes it down
 * after the last. YieldUntil stands in for a main loop by alternating between a condition and
 * YieldOnce. ColourPageProject makes text that ReadProjectAndSelectFirstPage can read into an
 * application's story.
 */
#include "EditorTestSupport.h"
#include "editor/frame/PopupMenus.h"

#include "editor/app/EditorApp.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesStoryManager.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace editortest {
namespace {

class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

// ADD_FAILURE records a non-fatal failure and returns, so the toolkit code that asserted carries
// on.
void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message)
{
    ADD_FAILURE() << "wx assertion at " << file.utf8_string() << ":" << line << " in " << function.utf8_string()
                  << ": " << condition.utf8_string() << " " << message.utf8_string();
}

class WxEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The instance must be set before wxEntryStart, which then uses it instead of creating
        // one; wxEntryCleanup deletes it.
        wxApp::SetInstance(new TestApp());
        static char name[] = "editor-test";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "the toolkit does not start (no display?)";
        ASSERT_TRUE(wxTheApp->CallOnInit());
        wxSetAssertHandler(&FailOnAssert);
        // Context menus are modal and would wait for a click no test makes.
        PopupMenus::SetPresenter([](wxWindow*, wxMenu*) {});
        // SetActiveTarget hands back the previous target, which now belongs to the caller.
        delete wxLog::SetActiveTarget(new wxLogStderr());
        // The engine's log goes into the program's temporary folder, not the working folder.
        hcDebug::Reopen((std::filesystem::temp_directory_path() / "editor-test-log.txt").string());
        // Set last: a failed ASSERT above returns from SetUp early, and TearDown then skips the
        // toolkit.
        m_started = true;
    }
    void TearDown() override
    {
        if (!m_started) return;
        wxTheApp->OnExit();
        wxEntryCleanup();
    }

private:
    bool m_started = false;
};

// gtest takes ownership of the environment and deletes it, so nothing here does.
testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new WxEnvironment());

} // namespace

void YieldOnce()
{
    if (wxTheApp == nullptr) return;
    wxTheApp->ProcessPendingEvents();
    wxYield();
}

bool YieldUntil(const std::function<bool()>& condition, int milliseconds)
{
    // The condition is tested before the clock, so one that already holds gives true even with 0
    // milliseconds. A slow event handler can overrun the limit, as the time is checked between
    // rounds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        YieldOnce();
        usleep(2000);
    }
    return true;
}

StagedRoot::StagedRoot(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp needs six X at the end and replaces them in place, so pattern then holds the real
    // path: "/tmp/Root XXXXXX" may become "/tmp/Root a1B2c3".
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name + " XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make " << pattern;
    folder = pattern + "/";
    for (const char* sub : {"Assets", "Config", "Help", "Projects/Templates", "Temp", "Save"})
        std::filesystem::create_directories(folder + sub);
    Write("Config/Editor.config.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration>\n"
                                      "    <Param name=\"DisableOnlineSplashScreen\"><![CDATA[True]]></Param>\n"
                                      "</Configuration>\n");
    Write("Help/index.html", "<html><body><h1 id=\"intro\">Help</h1></body></html>\n");
}

StagedRoot::~StagedRoot()
{
    std::error_code error;
    // Removing entries needs write permission on their folder, so the owner's rights on Config
    // come back first in case they were taken away. The error_code overloads keep a file system
    // error from throwing out of the destructor.
    std::filesystem::permissions(folder + "Config", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(folder, error);
}

void StagedRoot::Write(const std::string& relative, const std::string& content) const
{
    std::filesystem::create_directories(std::filesystem::path(folder + relative).parent_path());
    std::ofstream out(folder + relative, std::ios::binary);
    out << content;
}

std::string StagedRoot::Read(const std::string& relative) const
{
    // A missing file gives an empty string, the same as an empty file.
    std::ifstream in(folder + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ColourPageProject(uint32_t rgb, const std::string& actions)
{
    char colour[16];
    // The mask drops the top byte, so 0xFF0000FF becomes "#0000FF"; without it, eight digits would
    // be written.
    std::snprintf(colour, sizeof colour, "#%06X", rgb & 0xFFFFFFu);
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Blue Harbour\" uid=\"77\">\n"
                       "    <Settings canvas-size=\"320,240\"/>\n"
                       "    <Memory><Variable name=\"hero\"><![CDATA[]]></Variable></Memory>\n"
                       "    <Story>\n"
                       "        <Chapter name=\"One\">\n"
                       "            <Page name=\"First\" uid=\"10\" color=\"") +
           colour +
           "\">\n"
           "                <Scene><Layer name=\"Scene layer\" uid=\"11\"/></Scene>\n" +
           actions +
           "            </Page>\n"
           "        </Chapter>\n"
           "    </Story>\n"
           "</Project>\n";
}

tesPage* ReadProjectAndSelectFirstPage(EditorApp& app, const std::string& projectText)
{
    hcXML xml;
    if (!xml.Parse(projectText)) {
        ADD_FAILURE() << "the project text does not parse";
        return nullptr;
    }
    tesStoryManager& story = app.GetStoryManager();
    if (!tesProjectFile::Read(&xml, &story)) {
        ADD_FAILURE() << "the project does not read";
        return nullptr;
    }
    tesPage* page = story.GetChapter(0) != nullptr ? story.GetChapter(0)->GetPage(0) : nullptr;
    if (page == nullptr) {
        ADD_FAILURE() << "the project has no page";
        return nullptr;
    }
    story.SelectPage(page, nullptr);
    return page;
}

} // namespace editortest
