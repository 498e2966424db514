/*
 * Loads the pictures below a root directory and hands out animation frames by set name. init takes
 * the files directly in root as single pictures, then each subdirectory as a set of frames in
 * numeric order, kept both forwards and reversed. Files that fail are logged and skipped, and the
 * result tells whether there were any. The sets share ownership of their frames, so pointers from
 * in_frames and out_frames should not be used after clear or after an init that replaces the set.
 */
#include "lvgl_main/picture_loader/lv_loader.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <climits>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The names of the entries of dir that match; a listing error gives none.
template <class Match>
std::vector<std::string> names_in(const fs::path& dir, Match match) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        // status follows links, so a link to a regular file or to a directory counts as one.
        if (match(it->status(kind))) names.push_back(it->path().filename().string());
    }
    return names;
}

bool regular(const fs::file_status& status) {
    return fs::is_regular_file(status);
}
bool directory(const fs::file_status& status) {
    return fs::is_directory(status);
}

}  // namespace

// Reads the digits that end the text: frame12 gives 12 and frame gives -1, so names without a
// final number sort before numbered ones. Digits followed by an extension do not count.
int trailing_number(const std::string& text) {
    size_t start = text.size();
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    if (start == text.size()) return -1;
    long long value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping here also keeps value itself from overflowing on a long run of digits.
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

LvLoader& LvLoader::instance() {
    static LvLoader loader;
    return loader;
}

int LvLoader::init(std::string_view root, std::shared_ptr<ILogger> logger) {
    if (!logger) return no_logger;
    // The count rises even if root then turns out to be missing; a missing logger leaves
    // everything as it was.
    ++generation_;
    logger_ = std::move(logger);
    auto log = logger_->get_logger();
    std::error_code error;
    if (!fs::exists(root, error)) {
        log->error("[LvLoader] srcs dir:{} not found!", root);
        return no_root;
    }
    std::vector<std::string> failed;

    auto files = names_in(root, regular);
    log->debug("[LvLoader] found {} pics: {}", files.size(), fmt::join(files, ","));
    for (const auto& file : files) {
        std::string path = fmt::format("{}/{}", root, file);
        auto bin = std::make_shared<LvBin>();
        if (bin->load(path)) {
            log->debug("loader {} with {:p}", bin->name(), fmt::ptr(bin->image()));
            // The key is the name in the file's header, not the file name; a repeated name
            // replaces the earlier picture.
            pictures_[bin->name()] = std::move(bin);
        } else {
            log->warn("[LvLoader] {} init failed, skip", path);
            failed.push_back(std::move(path));
        }
    }

    auto dirs = names_in(root, directory);
    log->debug("[LvLoader] found {} dirs: {}", dirs.size(), fmt::join(dirs, ","));
    for (const auto& name : dirs) {
        std::string dir = fmt::format("{}/{}", root, name);
        auto frames = names_in(dir, regular);
        // Equal numbers keep the name order, so the order does not depend on the directory listing.
        std::sort(frames.begin(), frames.end(), [](const std::string& a, const std::string& b) {
            int x = trailing_number(a);
            int y = trailing_number(b);
            return x != y ? x < y : a < b;
        });
        log->debug("[LvLoader] found files in dir {} : {}", dir, fmt::join(frames, ","));
        PictureSet set;
        for (const auto& frame : frames) {
            std::string path = fmt::format("{}/{}", dir, frame);
            auto bin = std::make_shared<LvBin>();
            if (bin->load(path)) {
                // The descriptor belongs to the LvBin on the heap, so its address survives moving
                // the shared pointer into frames.
                set.in_frames.push_back(bin->image());
                set.frames.push_back(std::move(bin));
            } else {
                log->warn("[LvLoader] {} init failed, skip", path);
                failed.push_back(std::move(path));
            }
        }
        set.out_frames.assign(set.in_frames.rbegin(), set.in_frames.rend());
        // Stored even when frames failed or the directory is empty, so a known set may have no
        // frames.
        sets_[name] = std::move(set);
    }

    initialised_ = true;
    if (failed.empty()) return loaded;
    log->warn("failed: {}", fmt::join(failed, ","));
    return some_failed;
}

void LvLoader::clear() {
    ++generation_;
    sets_.clear();
    pictures_.clear();
    initialised_ = false;
}

std::optional<std::vector<const lv_image_dsc_t*>> LvLoader::in_frames(std::string_view set) const {
    auto found = sets_.find(set);
    // An unknown set gives nullopt, which differs from an empty list for a set without frames.
    if (found == sets_.end()) return std::nullopt;
    return found->second.in_frames;
}

std::optional<std::vector<const lv_image_dsc_t*>> LvLoader::out_frames(std::string_view set) const {
    auto found = sets_.find(set);
    if (found == sets_.end()) return std::nullopt;
    return found->second.out_frames;
}
