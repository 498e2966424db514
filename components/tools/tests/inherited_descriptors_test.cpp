// What a child of lumeno inherits, whichever way it is started.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tools/child_process.h"
#include "tools/command.h"
#include "tools/process.h"

namespace {

// A descriptor opened without close-on-exec, as a library may open one.
class PlantedDescriptor : public testing::Test {
  protected:
    void SetUp() override {
        int fd = open("/dev/null", O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(dup2(fd, kFd), kFd);
        close(fd);
    }
    void TearDown() override { close(kFd); }

    static constexpr int kFd = 100;
    const std::string closed = "test ! -e /proc/self/fd/100";
};

TEST_F(PlantedDescriptor, NoChildInheritsMoreThanStandardInputOutputAndError) {
    EXPECT_EQ(run_program({"/bin/sh", "-c", closed + " && echo closed"}), "closed\n");
    EXPECT_EQ(run_command_line(closed + " && echo closed"), "closed");

    auto status = run_process("/bin/sh", {"-c", closed});
    ASSERT_TRUE(status.is_ok());
    EXPECT_EQ(status.unwrap(), 0);

    ChildProcess child;
    ASSERT_TRUE(child.start({"/bin/sh", "-c", closed}));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (child.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(child.last_status(), 0);

    // Standard output still reaches the reader.
    EXPECT_EQ(run_program({"/bin/sh", "-c", "echo out; echo err >&2"}), "out\n");
}

}  // namespace
