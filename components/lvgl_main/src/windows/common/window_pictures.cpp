#include "lvgl_main/windows/common/window_pictures.h"

#include <map>
#include <memory>

#include "lvgl_main/picture_loader/lv_loader.h"

namespace {

constexpr int32_t preview_width = 320;
constexpr int32_t preview_height = 172;

// Dark grey, the windows' panel colour, in RGB565.
constexpr std::uint16_t preview_colour = ((54 >> 3) << 11) | ((54 >> 2) << 5) | (54 >> 3);

}  // namespace

const lv_image_dsc_t* builtin_preview_picture() {
    static const std::vector<std::uint16_t> pixels(preview_width * preview_height, preview_colour);
    static const lv_image_dsc_t picture = [] {
        lv_image_dsc_t dsc{};
        dsc.header.magic = LV_IMAGE_HEADER_MAGIC;
        dsc.header.cf = LV_COLOR_FORMAT_RGB565;
        dsc.header.w = preview_width;
        dsc.header.h = preview_height;
        dsc.header.stride = preview_width * 2;
        dsc.data_size = static_cast<uint32_t>(pixels.size() * sizeof(std::uint16_t));
        dsc.data = reinterpret_cast<const uint8_t*>(pixels.data());
        return dsc;
    }();
    return &picture;
}

const PictureSequence* find_sequence(const std::vector<WindowPreview>& anims, int kind) {
    for (const auto& entry : anims) {
        if (entry.kind != kind) continue;
        const auto* sequence = std::any_cast<const PictureSequence*>(&entry.data);
        return sequence ? *sequence : nullptr;
    }
    return nullptr;
}

const WindowPictures& WindowPictures::of(std::string_view set, ILogger& logger) {
    static std::map<std::string, std::unique_ptr<WindowPictures>, std::less<>> sets;
    auto found = sets.find(set);
    if (found == sets.end()) {
        found =
            sets.emplace(std::string(set), std::unique_ptr<WindowPictures>(new WindowPictures(set, logger)))
                .first;
    }
    return *found->second;
}

WindowPictures::WindowPictures(std::string_view set, ILogger& logger) {
    const auto& loader = LvLoader::instance();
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
    const lv_image_dsc_t* picture = out_frames_.empty() ? builtin_preview_picture() : out_frames_.front();
    return {WindowPreview::exit, picture};
}

std::vector<WindowPreview> WindowPictures::anims() const {
    return {{WindowPreview::entry, static_cast<const PictureSequence*>(&in_frames_)},
            {WindowPreview::exit, static_cast<const PictureSequence*>(&out_frames_)}};
}
