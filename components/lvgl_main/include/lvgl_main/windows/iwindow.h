#pragma once

#include <any>
#include <deque>
#include <string>
#include <vector>

#include "lvgl.h"

// What a window's step answers: code 5 leaves the window, anything else stays.
struct WindowStatus {
    static constexpr int stay = 0;
    static constexpr int leave = 5;

    int code = stay;
    std::string text;
};

// What a window is told when it becomes the current one.
struct WindowPrevStatus {
    std::string name;                            // the window current before; empty at start
    std::deque<std::string>* history = nullptr;  // the window manager's history
};

// A picture standing for a window: in preview() kind 2 with a const lv_image_dsc_t*; in anims() kind 1
// (entry) or 2 (exit) with a picture sequence of the picture loader. Empty data: no picture.
struct WindowPreview {
    static constexpr int entry = 1;
    static constexpr int exit = 2;

    int kind = exit;
    std::any data;

    // The picture when kind is 2 and data holds one; null otherwise.
    const lv_image_dsc_t* image() const;
};

// A full-screen page of the LVGL UI, built once and then shown, stepped and hidden on the UI thread.
class IWindow {
  public:
    virtual ~IWindow() = default;

    // Builds the window's hidden, screen-sized objects and its event bubbling; called once, first.
    virtual void create() = 0;
    // Shows the window and gives the input devices its groups.
    virtual void resume(const WindowPrevStatus& previous) = 0;
    // One step while the window is current.
    virtual WindowStatus tick() = 0;
    // Hides the window and takes its groups from the input devices.
    virtual void pause() = 0;
    // Deletes the window's objects if they exist.
    virtual void destroy() = 0;
    virtual bool is_created() = 0;
    virtual WindowPreview preview() = 0;
    virtual std::vector<WindowPreview> anims() = 0;
};

// The window list: after its step answered 5, names the window the user chose.
class IWindowForListSwitch : public IWindow {
  public:
    virtual std::string focus() = 0;
};
