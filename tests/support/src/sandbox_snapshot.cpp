/*
 * Puts the sandbox back after each test. A snapshot records which paths exist under root() and
 * fakes(), and the content of the regular files under fakes(). The listener takes one as a test
 * starts and restores it as the test ends. Content changed in files that were already under root()
 * is not put back.
 */
#include "test_support/sandbox_snapshot.h"

#include <gtest/gtest.h>

#include <optional>
#include <system_error>

#include "test_support/sandbox.h"

namespace fs = std::filesystem;

namespace test_support {

namespace {

std::set<fs::path> paths_under(const fs::path& dir) {
    std::set<fs::path> paths;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::end(it);
         it.increment(error))
        paths.insert(it->path());
    return paths;
}

class FreshProcess : public ::testing::EmptyTestEventListener {
  public:
    explicit FreshProcess(std::function<void()> forget) : forget_(std::move(forget)) {}

  private:
    void OnTestStart(const ::testing::TestInfo&) override { sandbox_.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // Runs first, so that new files it leaves in the sandbox are removed by the restore too.
        forget_();
        sandbox_->restore();
        sandbox_.reset();
    }

    std::function<void()> forget_;
    std::optional<SandboxSnapshot> sandbox_;
};

}  // namespace

SandboxSnapshot::SandboxSnapshot() : root_(root()), fakes_dir_(fakes()) {
    before_ = paths_under(root_);
    before_.merge(paths_under(fakes_dir_));
    for (const auto& path : paths_under(fakes_dir_)) {
        if (fs::is_regular_file(fs::symlink_status(path))) fakes_[path] = read_file(path);
    }
}

void SandboxSnapshot::restore() const {
    std::error_code error;
    for (const auto& dir : {root_, fakes_dir_}) {
        for (const auto& path : paths_under(dir)) {
            // A directory sorts before its contents, so it goes whole; the paths inside it are
            // then already gone, which remove_all does not treat as an error.
            if (!before_.contains(path)) fs::remove_all(path, error);
        }
    }
    for (const auto& [path, content] : fakes_) write_file(path, content);
}

bool leave_each_case_fresh(std::function<void()> forget) {
    // GoogleTest owns the listener from here.
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcess(std::move(forget)));
    return true;
}

}  // namespace test_support
