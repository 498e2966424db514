/*
 * Checks that the memory device path leads to a regular file below the test root, and that the
 * answer is an empty path when a link stands there or no root is set.
 */
#include "ax_board/mem_device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "test_support/sandbox.h"

namespace {

// Both cases make the device file (or a link in its place); the tests after them meet none.
class MemDevice : public testing::Test {
  protected:
    // remove() deletes a link itself, not the device it points to.
    void TearDown() override { std::filesystem::remove(test_support::in_root("/dev/mem")); }
};

TEST_F(MemDevice, IsASparseFileBelowTheApplianceRoot) {
    std::string path = ax_board::mem_device_path();
    EXPECT_EQ(path, test_support::in_root("/dev/mem").string());
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_GE(std::filesystem::file_size(path), 0x02301000u);
}

TEST_F(MemDevice, NeverADeviceNorAPathOutsideTheRoot) {
    auto link = test_support::in_root("/dev/mem");
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink("/dev/null", link);
    EXPECT_EQ(ax_board::mem_device_path(), "");

    // The value is copied before unsetenv(), which may invalidate the pointer, and put back for
    // the later tests.
    std::string root = std::getenv("VORMAND_ROOT");
    unsetenv("VORMAND_ROOT");
    EXPECT_EQ(ax_board::mem_device_path(), "");
    setenv("VORMAND_ROOT", root.c_str(), 1);
}

}  // namespace
