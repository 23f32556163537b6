// Linked into every test program: a test never reads or writes the real HOME, and every run
// starts from an empty one. Under CTest the HOME and XDG folders are the build's own folder for
// the test (QUARROW_TEST_HOME names it), emptied here, so it can be looked at after a failure;
// a test program started by hand gets a fresh temporary HOME, removed when it exits.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

void SetHome(const std::filesystem::path &home)
{
    std::error_code ignored;
    std::filesystem::create_directories(home, ignored);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (home / "etc-xdg").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
}

class TestHome
{
public:
    TestHome()
    {
        if (const char *given = std::getenv("QUARROW_TEST_HOME"); given && *given) {
            std::error_code ignored;
            std::filesystem::remove_all(given, ignored);
            SetHome(given);
            return;
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quarrow-test-home-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            m_made = pattern;
            SetHome(m_made);
        }
    }
    ~TestHome()
    {
        std::error_code ignored;
        if (!m_made.empty())
            std::filesystem::remove_all(m_made, ignored);
    }

private:
    std::filesystem::path m_made;
};

const TestHome kTestHome;

} // namespace
