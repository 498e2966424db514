/*
 * Caches the entry and exit frames of each named picture set, loading a set on first request and
 * again once the loader's generation has changed. A reload assigns into the existing object, so
 * references from of() and the sequence pointers from anims() keep their addresses while the
 * contents change.
 */
#include "lvgl_main/windows/common/window_pictures.h"

#include <map>
#include <memory>

#include "lvgl_main/picture_loader/lv_loader.h"
#include "lvgl_main/pictures/builtin_previews.h"

const PictureSequence* find_sequence(const std::vector<WindowPreview>& anims, int kind) {
    for (const auto& entry : anims) {
        // The first entry of the wanted kind decides. If it holds something other than a sequence,
        // such as the single picture from preview(), the result is null.
        if (entry.kind != kind) continue;
        const auto* sequence = std::any_cast<const PictureSequence*>(&entry.data);
        return sequence ? *sequence : nullptr;
    }
    return nullptr;
}

const WindowPictures& WindowPictures::of(std::string_view set, ILogger& logger) {
    // std::less<> lets find() take the string_view directly, without building a string for each
    // lookup.
    static std::map<std::string, std::unique_ptr<WindowPictures>, std::less<>> sets;
    auto found = sets.find(set);
    if (found == sets.end()) {
        found =
            sets.emplace(std::string(set), std::unique_ptr<WindowPictures>(new WindowPictures(set, logger)))
                .first;
    } else if (found->second->generation_ != LvLoader::instance().generation()) {
        *found->second = WindowPictures(set, logger);
    }
    return *found->second;
}

WindowPictures::WindowPictures(std::string_view set, ILogger& logger)
    : generation_(LvLoader::instance().generation()), set_(set) {
    const auto& loader = LvLoader::instance();
    // A set without frames is still cached, with an empty sequence and a warning in the log.
    if (auto frames = loader.in_frames(set)) {
        in_frames_ = std::move(*frames);
    } else {
        logger.get_logger()->warn("[{}] get anim<IN> failed!", set);
    }
    if (auto frames = loader.out_frames(set)) {
        out_frames_ = std::move(*frames);
    } else {
        logger.get_logger()->warn("[{}] get anim<OUT> failed!", set);
    }
}

WindowPreview WindowPictures::preview() const {
    // The first exit frame stands for the window; without exit frames the built-in picture takes
    // its place.
    const lv_image_dsc_t* picture = out_frames_.empty() ? builtin_preview(set_) : out_frames_.front();
    return {WindowPreview::exit, picture};
}

std::vector<WindowPreview> WindowPictures::anims() const {
    // The casts fix the stored type, because the any_cast in find_sequence() matches exact types
    // only.
    return {{WindowPreview::entry, static_cast<const PictureSequence*>(&in_frames_)},
            {WindowPreview::exit, static_cast<const PictureSequence*>(&out_frames_)}};
}
