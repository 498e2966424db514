#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support/sandbox.h"

extern char** environ;

namespace {

// The simulator's OLED edition as a person runs it: lumeno with the OLED shim draws the status page, whose
// picture appears as a PNG, and an interrupt ends it in order.
TEST(OledEditionTest, LumenoDrawsOnTheSimulatedDisplayAndStopsInOrder) {
    const auto picture = test_support::root() / "oled.png";
    const auto output = test_support::root() / "run.out";
    setenv("VORMAND_SIM_EDITION", "oled", 1);
    setenv("VORMAND_SIM_OLED_SHIM", VORMAND_SIM_SHIM, 1);
    setenv("VORMAND_SIM_OLED_PNG", picture.c_str(), 1);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    const std::string script = std::string(VORMAND_SOURCE_DIR) + "/sim/run-lumeno.sh";
    std::vector<char*> argv = {const_cast<char*>(script.c_str()), const_cast<char*>(VORMAND_LUMENO), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, script.c_str(), &files, &attributes, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(picture) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool drawn = std::filesystem::exists(picture);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // As Ctrl-C in a terminal: the whole group gets the interrupt.
    ASSERT_EQ(kill(-pid, SIGINT), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    const std::string log = test_support::read_file(output);
    EXPECT_TRUE(drawn) << log;
    EXPECT_NE(log.find("Found device <i2c-7/0x3c>"), std::string::npos) << log;
    EXPECT_NE(log.find("lumeno ended with status 0"), std::string::npos) << log;
    EXPECT_EQ(test_support::read_file(picture).substr(1, 3), "PNG");
}

}  // namespace
