#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lvgl.h"
#include "tools/logger.h"

// One KVMB picture mapped read-only; its image descriptor points straight into the mapping. The file is
// closed once mapped, so fd() is -1 after a load.
class LvBin {
  public:
    LvBin() = default;
    ~LvBin();
    LvBin(const LvBin&) = delete;
    LvBin& operator=(const LvBin&) = delete;

    // Maps and checks the file; false for a missing, short or invalid one, or when already loaded.
    bool load(std::string_view path);
    std::string name() const { return name_; }
    const lv_image_dsc_t* image() const { return &image_; }
    // The open file, -1 when none is.
    int fd() const { return fd_; }

  private:
    void close_file();

    int fd_ = -1;
    std::uint64_t length_ = 0;
    void* mapping_ = nullptr;
    std::string name_;
    lv_image_dsc_t image_{};
    bool loaded_ = false;
};

// The frames of one picture-set directory, in the order of their names' trailing numbers.
struct PictureSet {
    std::deque<std::shared_ptr<LvBin>> frames;
    std::vector<const lv_image_dsc_t*> in_frames;   // entry animation
    std::vector<const lv_image_dsc_t*> out_frames;  // exit animation: the same, reversed
};

// The UI's pictures: single pictures directly in the root, picture sets in its subdirectories. UI thread
// only.
class LvLoader {
  public:
    static constexpr int loaded = 0;
    static constexpr int no_logger = 1;
    static constexpr int no_root = 2;
    static constexpr int some_failed = 3;

    static LvLoader& instance();

    // Scans root once: one of the answers above.
    int init(std::string_view root, std::shared_ptr<ILogger> logger);
    void clear();
    // A copy of the set's frame list; nothing when no set has that name. The descriptors live as long as the
    // loader holds the set.
    std::optional<std::vector<const lv_image_dsc_t*>> in_frames(std::string_view set) const;
    std::optional<std::vector<const lv_image_dsc_t*>> out_frames(std::string_view set) const;
    // Changes with every init and clear: descriptors taken before another generation may be gone.
    std::uint64_t generation() const { return generation_; }

  private:
    LvLoader() = default;

    std::shared_ptr<ILogger> logger_;
    bool initialised_ = false;
    std::uint64_t generation_ = 0;
    std::map<std::string, PictureSet, std::less<>> sets_;
    std::map<std::string, std::shared_ptr<LvBin>> pictures_;
};

// The decimal number at the very end of the text (saturated at INT_MAX), or -1 when it does not end in a
// digit.
int trailing_number(const std::string& text);
