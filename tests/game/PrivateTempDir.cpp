// Each test process gets a temporary folder of its own, and with it its own default data
// directory: saved files never carry over from one test to the next, and tests run in parallel
// never write the same file.

#include <pk/files/FileUtils.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PrivateTempDir : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "plonkit-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        setenv("TMPDIR", dir_.c_str(), 1);
        pk::FileUtils::getInstance()->setWritablePath("");
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

private:
    std::string dir_;
};

[[maybe_unused]] const auto* const REGISTERED = ::testing::AddGlobalTestEnvironment(new PrivateTempDir);

} // namespace
