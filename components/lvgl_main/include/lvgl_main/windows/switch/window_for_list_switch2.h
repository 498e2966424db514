#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lvgl.h"
#include "lvgl_main/managers/window_manager_list.h"
#include "lvgl_main/windows/common/window_pictures.h"
#include "lvgl_main/windows/iwindow.h"
#include "tools/logger.h"

// The window list, shown when a window is left: one thumbnail of each registered window (its preview) in
// a row that scrolls sideways, chosen with the encoder, the key or a touch. Opening plays the entry
// pictures of the window at the current index, one per step; a pick plays the chosen window's exit
// pictures, and then focus() names it. UI thread only.
class WindowForListSwitch2 : public IWindowForListSwitch {
  public:
    static constexpr int32_t thumb_width = 264;
    static constexpr int32_t thumb_height = 147;

    // windows: the manager's list, read here and never changed.
    WindowForListSwitch2(std::vector<WindowEntry>* windows, std::shared_ptr<ILogger> logger);
    ~WindowForListSwitch2() override;

    void create() override;
    void resume(const WindowPrevStatus& previous) override;
    WindowStatus tick() override;
    void pause() override;
    void destroy() override;
    bool is_created() override { return root != nullptr; }
    WindowPreview preview() override { return {0, {}}; }
    std::vector<WindowPreview> anims() override { return {}; }
    std::string focus() override;

  private:
    static void on_thumb_clicked(lv_event_t* e);
    static void on_focus(lv_group_t* g);
    static void on_scroll_begin(lv_event_t* e);
    static void on_scroll_end(lv_event_t* e);
    static void focus_after_scroll(void* window);
    static void on_edge(lv_group_t* g, bool forward);
    void rebuild_thumbs();
    bool swap_changed_pictures();
    void show_thumbs();
    void show_picture(const lv_image_dsc_t* picture);

    lv_style_t thumb_style{};
    std::vector<WindowEntry>* windows;
    lv_obj_t* root = nullptr;
    lv_group_t* group = nullptr;
    lv_obj_t* thumb_row = nullptr;
    lv_obj_t* anim_image = nullptr;
    const PictureSequence* in_frames = nullptr;
    std::size_t in_frame = 0;
    const PictureSequence* out_frames = nullptr;
    std::size_t out_frame = 0;
    int32_t current = 0;
    std::vector<lv_obj_t*> thumbs;
    std::vector<const lv_image_dsc_t*> thumb_pictures;
    lv_area_t row_area{};
    bool bouncing = false;
    bool picked = false;
    std::shared_ptr<ILogger> logger;
    bool key_armed = false;
    bool touch_entry = false;
    int32_t last_scroll_x = 0;
};
