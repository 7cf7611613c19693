/*
 * Tests read_config_file, which reads bin/config.json under the folder given to AppPaths. It
 * returns either the url, title and maximized record or a ConfigFileError carrying a kind, the
 * path and a description. The fixture creates a per-process temporary folder with its bin
 * subfolder before each test and removes it afterwards, so every test starts without the file;
 * write replaces the file's content. A parameterized suite puts non-regular entries at the file's
 * path and expects an unreadable error rather than a blocked read.
 */
#include "api/config_file.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace quorvale::api {
namespace {

namespace fs = std::filesystem;
using Kind = ConfigFileError::Kind;

class ConfigFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes running at the same time apart.
        folder_ = fs::temp_directory_path() / ("config_file_test." + std::to_string(getpid()));
        fs::create_directories(folder_ / "bin");
    }
    void TearDown() override { fs::remove_all(folder_); }

    void write(const std::string& text) {
        // Binary mode writes the text's bytes exactly, with no newline translation.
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
    // With no resource folder the result is no_resource_folder, without any path to report.
    auto config = read_config_file(framework::AppPaths(std::nullopt));
    ASSERT_FALSE(config.has_value());
    EXPECT_EQ(config.error().kind, Kind::no_resource_folder);
}

TEST_F(ConfigFileTest, AMissingFileIsUnreadable) {
    auto config = read_config_file(paths());
    ASSERT_FALSE(config.has_value());
    EXPECT_EQ(config.error().kind, Kind::unreadable);
    EXPECT_EQ(config.error().path, file());
    // The description starts "reading <path> failed: cannot open", followed by the system's
    // reason.
    EXPECT_TRUE(
        config.error().description.starts_with("reading " + file().string() + " failed: cannot open "))
        << config.error().description;
}

// None of these has an end to read to; a FIFO without a writer would even hold the open.
struct NotARegularFile {
    std::string name;
    std::function<void(const fs::path&)> make;
    std::string why;  // how the description ends
};

class ConfigFileNotRegular : public ConfigFileTest, public testing::WithParamInterface<NotARegularFile> {};

TEST_P(ConfigFileNotRegular, IsUnreadableWithoutWaiting) {
    GetParam().make(file());
    auto config = read_config_file(paths());
    ASSERT_FALSE(config.has_value());
    EXPECT_EQ(config.error().kind, Kind::unreadable);
    EXPECT_TRUE(config.error().description.starts_with("reading " + file().string() + " failed: "))
        << config.error().description;
    EXPECT_TRUE(config.error().description.ends_with(GetParam().why)) << config.error().description;
}

void bind_unix_socket(const fs::path& path) {
    // Binding leaves a socket entry at the path even after the descriptor is closed, which is what
    // the read then meets.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a fixed-size array; the assert leaves room for the terminating NUL that the
    // zeroed address already supplies.
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(socket);
}

// The symlinks lead to character devices, and a device reached through a link is still refused as
// not a regular file rather than read endlessly or found empty.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConfigFileNotRegular,
    testing::Values(NotARegularFile{"fifo_without_writer",
                                    [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
                                    ": not a regular file"},
                    // The system refuses to open a socket as a file.
                    NotARegularFile{"unix_socket", bind_unix_socket, ": No such device or address"},
                    NotARegularFile{"link_to_an_endless_device",
                                    [](const fs::path& path) { fs::create_symlink("/dev/zero", path); },
                                    ": not a regular file"},
                    NotARegularFile{"link_to_an_empty_device",
                                    [](const fs::path& path) { fs::create_symlink("/dev/null", path); },
                                    ": not a regular file"}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(ConfigFileTest, AFolderIsUnreadable) {
    // A folder at the file's path is refused with the system's "Is a directory" reason.
    fs::create_directory(file());
    auto config = read_config_file(paths());
    ASSERT_FALSE(config.has_value());
    EXPECT_EQ(config.error().kind, Kind::unreadable);
    EXPECT_TRUE(config.error().description.ends_with("Is a directory")) << config.error().description;
}

TEST_F(ConfigFileTest, ARegularFileOfAHundredMegabytesIsReadWhole) {
    // 100 MiB is 104857600 bytes. The title fills all of it except the head and tail, so reading
    // stops at no smaller size.
    constexpr std::size_t file_size = 100 * 1024 * 1024;
    const std::string head = R"({"url": "http://localhost:1/", "maximized": false, "title": ")";
    const std::string tail = R"("})";
    write(head + std::string(file_size - head.size() - tail.size(), 't') + tail);
    ASSERT_EQ(fs::file_size(file()), file_size);
    auto config = read_config_file(paths());
    ASSERT_TRUE(config.has_value()) << config.error().description;
    EXPECT_EQ(config->title.size(), file_size - head.size() - tail.size());
}

TEST_F(ConfigFileTest, ARecordTheReaderRefusesIsMalformed) {
    // Both maximized and title are missing, and the error names maximized. Column 28 is the
    // closing brace, the last byte of this 28-byte text.
    write(R"({"url": "http://localhost/"})");
    auto config = read_config_file(paths());
    ASSERT_FALSE(config.has_value());
    EXPECT_EQ(config.error().kind, Kind::malformed);
    EXPECT_EQ(config.error().path, file());
    EXPECT_EQ(config.error().description, R"(Error("missing field `maximized`", line: 1, column: 28))");
}

}  // namespace
}  // namespace quorvale::api
