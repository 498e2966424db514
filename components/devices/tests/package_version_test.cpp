#include "devices/package_version.h"

#include <gtest/gtest.h>

#include "test_support/sandbox.h"

namespace {

// The tests after each one in the process meet the fakes as the sandbox set them up.
class PackageVersion : public testing::Test {
  protected:
    void TearDown() override { test_support::reset_fakes(); }
};

TEST_F(PackageVersion, VersionFieldOfTheInstalledPackage) {
    test_support::set_fake_stdout("dpkg", "Package: corvane\nStatus: install ok installed\nVersion: 2.1.0\n");
    EXPECT_EQ(package_version(), "2.1.0");
    EXPECT_EQ(test_support::fake_calls("dpkg"), std::vector<std::string>{"dpkg -s corvane"});
}

TEST_F(PackageVersion, EmptyWhenThePackageIsMissing) {
    test_support::set_fake_status("dpkg", 1);
    EXPECT_EQ(package_version(), "");
}

}  // namespace
