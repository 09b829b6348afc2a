// The editor read through the accessibility tree, as a screen reader reads it: the test runs itself again
// inside a session bus with the accessibility bus, shows the main window and the Novel properties dialog,
// and reads the tree with an at-spi client.
#include "EditorFixture.h"

#include "editor/frame/ProjectPane.h"
#include "support/TestPaths.h"

#include <wx/process.h>
#include <wx/stream.h>
#include <wx/txtstrm.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kInnerRun = "TESSIVO_ACCESSIBILITY_RUN";
constexpr const char* kPython = "/usr/bin/python3";
const std::string kTreeScript = TESSIVO_FIXTURES_DIR "/accessibility/tree.py";

struct Node
{
    int depth = 0;
    std::string role, name, labelledBy;
};

std::vector<Node> ParseTree(const std::string& text)
{
    std::vector<Node> nodes;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t')) fields.push_back(field);
        fields.resize(4);
        if (fields[0].empty()) continue;
        nodes.push_back({std::atoi(fields[0].c_str()), fields[1], fields[2], fields[3]});
    }
    return nodes;
}

// The tree reader's process; it stays alive (and readable) after the reader ended, until the test deletes it.
class ReaderProcess : public wxProcess
{
public:
    ReaderProcess() { Redirect(); }
    void OnTerminate(int, int) override { ended = true; }
    bool ended = false;
};

// Runs the tree reader on this process while the toolkit keeps answering its questions; the tree text, or
// empty with the reason in `problem`.
std::string ReadOwnTree(std::string& problem)
{
    ReaderProcess process;
    const wxString command = wxString::Format("%s %s %ld", kPython, kTreeScript, long(getpid()));
    if (wxExecute(command, wxEXEC_ASYNC, &process) <= 0) {
        problem = "the tree reader did not start";
        return {};
    }
    std::string out, err;
    const auto drain = [&] {
        for (auto [stream, text] : {std::pair{process.GetInputStream(), &out}, {process.GetErrorStream(), &err}})
            while (stream != nullptr && stream->CanRead()) {
                char buffer[4096];
                stream->Read(buffer, sizeof buffer);
                if (stream->LastRead() == 0) break;
                text->append(buffer, stream->LastRead());
            }
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!process.ended && std::chrono::steady_clock::now() < until) {
        editortest::YieldOnce();
        drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    drain();
    if (!process.ended) {
        problem = "the tree reader did not finish";
        wxProcess::Kill(int(process.GetPid()), wxSIGKILL);
        while (!process.ended) editortest::YieldOnce();
        return {};
    }
    if (out.empty()) problem = "the tree reader printed nothing: " + err;
    return out;
}

struct AccessibleTreeTest : EditorFixture
{
};

// The editor's window and the Novel properties dialog as the accessibility tree shows them.
TEST_F(AccessibleTreeTest, ToolsButtonsAndDialogFieldsHaveNames)
{
    if (std::getenv(kInnerRun) == nullptr) {
        // The outer run: start a session bus (the accessibility bus starts on it by itself) and this test in it.
        for (const char* tool : {"/usr/bin/dbus-run-session", "/usr/libexec/at-spi-bus-launcher"})
            if (access(tool, X_OK) != 0)
                GTEST_SKIP() << "no accessibility bus: " << tool << " is missing (scripts/install-deps.sh)";
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string log = root.Path("inner.txt");
        const std::string command = "dbus-run-session -- env -u NO_AT_BRIDGE " + std::string(kInnerRun) +
                                    "=1 ACCESSIBILITY_ENABLED=1 '" + self + "' --gtest_filter=AccessibleTreeTest.* > '" +
                                    log + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream file(log);
        const std::string inner((std::istreambuf_iterator<char>(file)), {});
        if (inner.find("[  SKIPPED ]") != std::string::npos &&
            inner.find("not on the accessibility bus") != std::string::npos)
            GTEST_SKIP() << "the accessibility bus did not start:\n" << inner;
        EXPECT_EQ(status, 0) << inner;
        return;
    }

    // The inner run, on the bus.
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    auto* properties = new ProjectPane(top, wxID_ANY);
    properties->Show();
    editortest::YieldUntil([&] { return properties->IsShownOnScreen(); });
    std::string problem;
    const std::string text = ReadOwnTree(problem);
    properties->Destroy();
    if (problem.find("not on the accessibility bus") != std::string::npos) GTEST_SKIP() << problem;
    ASSERT_FALSE(text.empty()) << problem;
    const std::vector<Node> nodes = ParseTree(text);

    const auto find = [&](const std::string& role, const std::string& name) {
        for (const Node& node : nodes)
            if (node.role == role && node.name == name) return &node;
        return static_cast<const Node*>(nullptr);
    };
    // The main toolbar's tools carry only a picture: each is read by its tooltip.
    for (const char* tool : {"Create a new novel", "Open existing novel", "Save this novel", "Toggle grid", "Zoom",
                             "Play novel as stand-alone", "Play novel from beginning", "Play novel from current page",
                             "Stop"})
        EXPECT_NE(find("push button", tool), nullptr) << "no button named \"" << tool << "\"\n" << text;
    // No button anywhere goes without a name (the panes' toolbars, the dialog's buttons).
    int buttons = 0;
    for (const Node& node : nodes)
        if (node.role == "push button") {
            ++buttons;
            EXPECT_FALSE(node.name.empty()) << "a push button without a name at depth " << node.depth << "\n" << text;
        }
    EXPECT_GT(buttons, 20);
    // The Novel properties fields are read with their labels.
    for (auto [role, name] : {std::pair{"text", "Title"}, {"text", "Author(s)"}, {"combo box", "Genre"},
                              {"combo box", "Canvas size"}}) {
        const Node* field = find(role, name);
        ASSERT_NE(field, nullptr) << role << " \"" << name << "\" not in the tree\n" << text;
        EXPECT_NE(field->labelledBy.find(name), std::string::npos) << name << " is not tied to its label";
    }
}

} // namespace
