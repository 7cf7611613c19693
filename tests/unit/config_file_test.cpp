#include "api/config_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quorvale::api {
namespace {

namespace fs = std::filesystem;
using Kind = ConfigFileError::Kind;

class ConfigFileTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("config_file_test." + std::to_string(getpid()));
        fs::create_directories(folder_ / "bin");
    }
    void TearDown() override { fs::remove_all(folder_); }

    void write(const std::string& text) {
        std::ofstream(folder_ / "bin" / "config.json", std::ios::binary) << text;
    }
    framework::AppPaths paths() const { return framework::AppPaths(folder_); }
    fs::path file() const { return folder_ / "bin" / "config.json"; }

    fs::path folder_;
};

TEST_F(ConfigFileTest, ReadsTheRecordBesideTheExecutable) {
    write(R"({"url": "http://localhost:1/", "title": "T", "maximized": true})");
    auto config = read_config_file(paths());
    ASSERT_TRUE(config.has_value()) << config.error().description;
    EXPECT_EQ(config->url, "http://localhost:1/");
    EXPECT_EQ(config->title, "T");
    EXPECT_TRUE(config->maximized);
}

TEST_F(ConfigFileTest, WithoutAResourceFolderThereIsNoFileToRead) {
    auto config = read_config_file(framework::AppPaths(std::nullopt));
    ASSERT_FALSE(config.has_value());
    EXPECT_EQ(config.error().kind, Kind::no_resource_folder);
}

TEST_F(ConfigFileTest, AMissingFileIsUnreadable) {
    auto config = read_config_file(paths());
    ASSERT_FALSE(config.has_value());
    EXPECT_EQ(config.error().kind, Kind::unreadable);
    EXPECT_EQ(config.error().path, file());
    EXPECT_TRUE(
        config.error().description.starts_with("reading " + file().string() + " failed: cannot open "))
        << config.error().description;
}

TEST_F(ConfigFileTest, ARecordTheReaderRefusesIsMalformed) {
    write(R"({"url": "http://localhost/"})");
    auto config = read_config_file(paths());
    ASSERT_FALSE(config.has_value());
    EXPECT_EQ(config.error().kind, Kind::malformed);
    EXPECT_EQ(config.error().path, file());
    EXPECT_EQ(config.error().description, R"(Error("missing field `maximized`", line: 1, column: 28))");
}

}  // namespace
}  // namespace quorvale::api
