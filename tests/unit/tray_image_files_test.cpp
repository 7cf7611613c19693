/*
 * Tests how tray image file names are read back into the owning process id, and how orphaned
 * images are cleaned out of a folder. Names must have the form tray_image_file_name makes.
 * remove_orphaned_tray_images asks a callback whether each owner still runs and deletes only the
 * image files of owners that do not. The fixture gives each test its own temporary folder, emptied
 * before the test and removed after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "tray_image_files.hpp"

namespace {

namespace fs = std::filesystem;
using framework::detail::remove_orphaned_tray_images;
using framework::detail::tray_image_file_name;
using framework::detail::tray_image_owner;

struct NameCase {
    std::string name;
    std::optional<long> owner;
};

class TrayImageOwner : public ::testing::TestWithParam<NameCase> {};

TEST_P(TrayImageOwner, IsReadOnlyFromTheFrameworksOwnNames) {
    EXPECT_EQ(tray_image_owner(GetParam().name), GetParam().owner) << GetParam().name;
}

// A name yields an owner only with a positive decimal id after tray-, then a dash, a non-empty
// rest and the .png ending. A zero, a sign, a letter in the number, a number too large for long, a
// trailing .part or another prefix yields no owner.
INSTANTIATE_TEST_SUITE_P(
    Names, TrayImageOwner,
    ::testing::Values(NameCase{tray_image_file_name(4242, "a1b2"), 4242}, NameCase{"tray-1-x.png", 1},
                      // A tray id may hold dashes of its own.
                      NameCase{"tray-77-a-b-c.png", 77}, NameCase{"tray-77-.png", std::nullopt},
                      NameCase{"tray--77-x.png", std::nullopt}, NameCase{"tray-+77-x.png", std::nullopt},
                      NameCase{"tray-0-x.png", std::nullopt}, NameCase{"tray-77x-y.png", std::nullopt},
                      NameCase{"tray-77-x.png.part", std::nullopt},
                      NameCase{"tray-99999999999999999999-x.png", std::nullopt},
                      NameCase{"tray-.png", std::nullopt}, NameCase{"icon-77-x.png", std::nullopt},
                      NameCase{"", std::nullopt}));

class OrphanedTrayImages : public ::testing::Test {
  protected:
    // The folder name joins the run's random seed and the test name, so each test gets its own
    // folder; anything left from an earlier run is removed first.
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() /
            ("tray_image_files_test." + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "." + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    void touch(const std::string& name) { std::ofstream(folder_ / name) << "png"; }
    std::set<std::string> left() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path folder_;
};

TEST_F(OrphanedTrayImages, OnlyImagesOfEndedProcessesGo) {
    touch(tray_image_file_name(100, "gone"));
    touch(tray_image_file_name(100, "gone-too"));
    touch(tray_image_file_name(200, "running"));
    touch("tray-100-gone.png.tmp");
    touch("notes.txt");
    // A folder is never deleted, whatever its name says.
    fs::create_directory(folder_ / tray_image_file_name(100, "folder"));

    std::set<long> asked;
    remove_orphaned_tray_images(folder_, [&](long process_id) {
        asked.insert(process_id);
        // Only process 200 counts as running, so only the two files of 100 may go. The .tmp file,
        // notes.txt and the folder named like an image must all stay.
        return process_id == 200;
    });

    EXPECT_EQ(left(), (std::set<std::string>{tray_image_file_name(200, "running"), "tray-100-gone.png.tmp",
                                             "notes.txt", tray_image_file_name(100, "folder")}));
    // The callback must be asked about exactly the owners 100 and 200.
    EXPECT_EQ(asked, (std::set<long>{100, 200}));
}

TEST_F(OrphanedTrayImages, AMissingFolderIsLeftAlone) {
    fs::remove_all(folder_);
    bool asked = false;
    // With the folder gone, the callback must never run, and the folder must not be created again.
    remove_orphaned_tray_images(folder_, [&](long) { return asked = true; });
    EXPECT_FALSE(asked);
    EXPECT_FALSE(fs::exists(folder_));
    fs::create_directories(folder_);
}

}  // namespace
