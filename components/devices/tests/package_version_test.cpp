#include "devices/package_version.h"

#include <gtest/gtest.h>

#include "test_support/sandbox.h"

namespace {

TEST(PackageVersion, VersionFieldOfTheInstalledPackage) {
    test_support::set_fake_stdout("dpkg", "Package: corvane\nStatus: install ok installed\nVersion: 2.1.0\n");
    EXPECT_EQ(package_version(), "2.1.0");
    EXPECT_EQ(test_support::fake_calls("dpkg"), std::vector<std::string>{"dpkg -s corvane"});
}

TEST(PackageVersion, EmptyWhenThePackageIsMissing) {
    test_support::set_fake_status("dpkg", 1);
    EXPECT_EQ(package_version(), "");
}

}  // namespace
