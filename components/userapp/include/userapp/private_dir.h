#pragma once

#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

// A new folder under parent (made when missing), named prefix and six random characters, that only this
// user can enter. Made by mkdtemp, so nobody can have put it there before, even in a world-writable
// parent.
std::expected<std::filesystem::path, std::error_code> make_private_dir(const std::filesystem::path& parent,
                                                                       std::string_view prefix);

// Removes a folder with everything in it when it goes out of scope.
class RemovedAtEnd {
  public:
    explicit RemovedAtEnd(std::filesystem::path dir) : dir_(std::move(dir)) {}
    ~RemovedAtEnd();
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
};
