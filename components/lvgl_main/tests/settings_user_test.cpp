#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "lvgl_main/app/display_flush.h"
#include "settings_fixture.h"
#include "test_support/eventually.h"
#include "test_support/process_end.h"
#include "test_support/sandbox.h"
#include "test_support/written_pid.h"
#include "tools/fixed_path.h"

namespace settings_test {
namespace {

namespace fs = std::filesystem;

// The User page, opened as its nav button's click would (the button is hidden), with a stand-in for
// python first on PATH that writes its arguments and pid and then runs for the given script body.
class UserPage : public SettingsWindow {
  protected:
    void SetUp() override {
        SettingsWindow::SetUp();
        fakes = test_support::fakes();
        // The pause is state shared by all tests in the process, so it is cleared before and after
        // each one.
        resume_display_flush();
    }
    void TearDown() override {
        SettingsWindow::TearDown();
        fs::remove(fakes / "python");
        resume_display_flush();
    }

    void fake_python(const std::string& then) {
        // The lines go to a .tmp file that is then renamed, so a reader that finds python.args
        // finds it complete. The temporary stream closes at the end of its statement, before the
        // file is made executable and run.
        const auto path = fakes / "python";
        std::ofstream(path) << "#!/bin/sh\n"
                            << "{ echo $$; echo $#; for a in \"$@\"; do echo \"$a\"; done; } >"
                            << (fakes / "python.args").string() << ".tmp\n"
                            << "mv " << (fakes / "python.args").string() << ".tmp "
                            << (fakes / "python.args").string() << "\n"
                            << then << "\n";
        fs::permissions(path, fs::perms::owner_all);
    }
    void put_script() {
        const auto script = test_support::in_root("/root/draw.py");
        fs::create_directories(script.parent_path());
        std::ofstream(script) << "print('hello')\n";
    }
    // The lines the stand-in wrote: its pid, the count of its arguments, each argument.
    std::vector<std::string> python_args() {
        const auto path = fakes / "python.args";
        // Another process writes the file, so its appearance has to be waited for. If it never
        // comes, the list is empty and the callers' size check fails.
        test_support::eventually([&] { return fs::exists(path); });
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Opens the page over a script and a stand-in that keeps running; the stand-in's lines.
    std::vector<std::string> start_running_script() {
        // exec replaces the shell but keeps its pid, so the recorded pid is that of the sleep.
        fake_python("exec sleep 30");
        put_script();
        open();
        open_user();
        steps(3);
        return python_args();
    }
    void open_user() {
        lv_obj_send_event(window->nav_button("user"), LV_EVENT_CLICKED, nullptr);
        ASSERT_TRUE(window->page_area_shown());
    }
    lv_obj_t* page() { return window->page("user")->views.front().widgets[0]; }
    lv_obj_t* message() { return window->page("user")->views.front().widgets[1]; }
    bool logged(const std::string& text) { return logger->text().find(text) != std::string::npos; }

    fs::path fakes;
};

TEST_F(UserPage, IsBuiltButNeverReachableFromTheNavList) {
    open();
    const SettingsPage* entry = window->page("user");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->views.size(), 1U);
    const auto& view = entry->views.front();
    ASSERT_EQ(view.widgets.size(), 2U);
    EXPECT_EQ(view.widgets[0], view.page);
    EXPECT_TRUE(hidden(view.widgets[1]));
    EXPECT_EQ(std::string(lv_label_get_text(view.widgets[1])),
              "/root/draw.py\nnot found or\npython code execution error");
    EXPECT_TRUE(hidden(window->nav_button("user")));

    // However far the encoder turns and the key clicks, the page stays closed and nothing is run.
    for (int i = 0; i < 14; ++i) {
        rig.turn(1);
        step();
        EXPECT_NE(lv_group_get_focused(window->nav_group()), window->nav_button("user"));
    }
    for (int i = 0; i < 8; ++i) {
        const auto updated = window->sps_update_all();
        EXPECT_EQ(std::count(updated->begin(), updated->end(), "user"), 0);
        step();
    }
}

TEST_F(UserPage, RunsTheScriptWithPythonWhileTheFlushIsPausedAndKillsItOnClick) {
    fake_python("exec sleep 30");
    put_script();
    open();
    open_user();
    steps(2);
    EXPECT_FALSE(fs::exists(fakes / "python.args"));
    // Both flush calls return false when there was nothing to change. A passing check therefore
    // tells the current state without altering it.
    EXPECT_TRUE(resume_display_flush() == false);  // not paused before the third update
    step();
    const auto args = python_args();
    ASSERT_EQ(args.size(), 3U);
    EXPECT_EQ(args[1], "1");
    EXPECT_EQ(args[2], tools::fixed_path("/root/draw.py"));
    EXPECT_FALSE(pause_display_flush());  // already paused
    steps(5);
    EXPECT_TRUE(hidden(message()));

    const pid_t pid = std::stoi(args[0]);
    EXPECT_EQ(kill(pid, 0), 0);
    touch(page());
    EXPECT_TRUE(window->nav_list_shown());
    EXPECT_FALSE(window->page_area_shown());
    EXPECT_TRUE(hidden(message()));
    EXPECT_FALSE(resume_display_flush());  // resumed by the leave
    EXPECT_TRUE(logged("/root/draw.py stopped"));
    errno = 0;
    // Signal 0 only asks whether the process exists. A killed child that was not waited for still
    // exists as a zombie, so ESRCH shows that it was reaped as well.
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);

    // Opened again, the page starts a new child.
    fs::remove(fakes / "python.args");
    open_user();
    steps(3);
    const auto again = python_args();
    ASSERT_EQ(again.size(), 3U);
    EXPECT_NE(again[0], args[0]);
    touch(page());
}

TEST_F(UserPage, LeavingThePageKillsWhatTheScriptForked) {
    const auto forked = fakes / "forked.pid";
    fake_python("sleep 30 & echo $! >" + forked.string() + ".tmp && mv " + forked.string() + ".tmp " +
                forked.string() + "; wait");
    put_script();
    open();
    open_user();
    steps(3);
    ASSERT_EQ(python_args().size(), 3U);
    const auto child = test_support::written_pid(forked);
    ASSERT_TRUE(child);
    touch(page());
    EXPECT_TRUE(logged("/root/draw.py stopped"));
    EXPECT_TRUE(test_support::process_ends(*child));
}

TEST_F(UserPage, AScriptThatEndedIsReapedOnceAndNotSignalledLater) {
    fake_python("exit 3");
    put_script();
    open();
    open_user();
    steps(3);
    ASSERT_EQ(python_args().size(), 3U);
    // The page's poll, on the window's ticks, reaps the child.
    ASSERT_TRUE(test_support::eventually([&] {
        step();
        return logged("ended with status");
    }));
    EXPECT_TRUE(logged("/root/draw.py ended with status 3"));
    EXPECT_FALSE(hidden(message()));
    // The flush stays paused until the page is left.
    EXPECT_FALSE(pause_display_flush());
    touch(page());
    // Once a child is reaped its pid may belong to another process, so leaving the page must not
    // signal it again.
    EXPECT_FALSE(logged("stopped"));
    EXPECT_FALSE(resume_display_flush());
}

TEST_F(UserPage, WithoutTheScriptTheMessageShowsAndDrawingGoesOn) {
    fake_python("exit 0");
    open();
    open_user();
    // Four ticks go one past the update that starts the script, so a repeated attempt would log a
    // second "not found!". Equal find() and rfind() positions mean that there is just one.
    steps(4);
    EXPECT_FALSE(hidden(message()));
    EXPECT_FALSE(resume_display_flush());
    const std::string log = logger->text();
    EXPECT_NE(log.find("/root/draw.py not found!"), std::string::npos);
    EXPECT_EQ(log.find("not found!"), log.rfind("not found!"));
    EXPECT_FALSE(fs::exists(fakes / "python.args"));
    rig.write_png("settings_user_page_message");
    touch(page());
    EXPECT_TRUE(window->nav_list_shown());
}

TEST_F(UserPage, LeavingTheWindowWithThePageOpenGivesTheScreenBack) {
    const auto args = start_running_script();
    ASSERT_EQ(args.size(), 3U);
    window->pause();
    EXPECT_FALSE(resume_display_flush());
    errno = 0;
    EXPECT_EQ(kill(std::stoi(args[0]), 0), -1);
    EXPECT_EQ(errno, ESRCH);
    window->resume({});
    EXPECT_TRUE(window->nav_list_shown());
    // More ticks than a start takes: the page must not come back by itself after the resume.
    steps(4);
    EXPECT_TRUE(window->nav_list_shown());
}

TEST_F(UserPage, AChildStillRunningIsKilledWhenTheWindowGoes) {
    const auto args = start_running_script();
    ASSERT_EQ(args.size(), 3U);
    // Nothing leaves the page first, so the window's destruction alone has to kill and reap the
    // child.
    window.reset();
    errno = 0;
    EXPECT_EQ(kill(std::stoi(args[0]), 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace settings_test
