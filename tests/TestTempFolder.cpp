// Every test program works in a temporary folder of its own: made before any test runs, named in TMPDIR (the
// C++ library's temporary folder) and TEST_TMPDIR (GoogleTest's), and removed with all it holds when the program
// ends. Logs, pictures and generated media of a run never stay behind in the system's temporary folder, and
// child processes the tests start inherit the same folder.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

class TestTempFolder
{
public:
    TestTempFolder()
    {
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) base = "/tmp";
        std::string pattern = (base / "tessivo-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        m_path = pattern;
        m_owner = getpid();
        setenv("TMPDIR", m_path.c_str(), 1);
        setenv("TEST_TMPDIR", m_path.c_str(), 1);
    }

    ~TestTempFolder()
    {
        // A forked child that exits must leave its parent's folder alone.
        if (m_path.empty() || getpid() != m_owner) return;
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }

    TestTempFolder(const TestTempFolder&) = delete;
    TestTempFolder& operator=(const TestTempFolder&) = delete;

private:
    std::string m_path;
    pid_t m_owner = 0;
};

const TestTempFolder g_testTempFolder;

} // namespace
