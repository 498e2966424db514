#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lvgl.h"
#include "lvgl_main/windows/iwindow.h"
#include "tools/logger.h"

// A picture sequence of a window's anims(): a pointer to it is the data of the kind 1 and 2 entries.
using PictureSequence = std::vector<const lv_image_dsc_t*>;

// The sequence of the first entry of that kind, or null when there is none.
const PictureSequence* find_sequence(const std::vector<WindowPreview>& anims, int kind);

// The pictures a window stands for itself with: the entry and exit sequences of its picture set in the
// picture loader, and its preview, the first exit picture or the set's built-in sketch. Looked up once per
// set for each generation of the loader's pictures; a missing sequence is logged once then and stays empty.
// UI thread only.
class WindowPictures {
  public:
    // The set's pictures, looked up the first time the name is asked for after the loader changed. The object
    // stays the same one, so a sequence from anims() always holds the loader's current pictures.
    static const WindowPictures& of(std::string_view set, ILogger& logger);

    // Kind 2 with the first exit picture, or the built-in sketch when the set has none.
    WindowPreview preview() const;
    // Kind 1 with the entry sequence, kind 2 with the exit sequence.
    std::vector<WindowPreview> anims() const;

  private:
    WindowPictures(std::string_view set, ILogger& logger);

    std::uint64_t generation_;
    std::string set_;
    PictureSequence in_frames_;
    PictureSequence out_frames_;
};
