#include "lvgl_main/app/ui_lvgl_app.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "lvgl_main/app/display_flush.h"
#include "lvgl_main/app/window_registration.h"
#include "lvgl_main/i18n/i18n.h"
#include "lvgl_main/managers/input_manager.h"
#include "lvgl_main/picture_loader/lv_loader.h"
#include "src/display/lv_display_private.h"
#include "tools/fixed_path.h"
#include "tools/kv_store.h"
#include "tools/location_prefix.h"
#include "tools/safe_write.h"
#include "ui_app/merge_existing.h"
#include "vormand_lvgl_fonts.h"

namespace {

// The display of the running LVGL, made by the first init: it is kept until LVGL deletes it (lv_deinit),
// and the next init after that makes a new one.
lv_display_t* lvgl_display = nullptr;

// A zero-filled draw buffer aligned as the library needs it.
class DrawBuffer {
  public:
    explicit DrawBuffer(std::size_t size) : bytes_(size + LV_DRAW_BUF_ALIGN, 0) {
        const auto address = reinterpret_cast<std::uintptr_t>(bytes_.data());
        offset_ = (LV_DRAW_BUF_ALIGN - address % LV_DRAW_BUF_ALIGN) % LV_DRAW_BUF_ALIGN;
    }
    std::uint8_t* data() { return bytes_.data() + offset_; }

  private:
    std::vector<std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

std::optional<DrawBuffer> draw_buf_1;
std::optional<DrawBuffer> draw_buf_2;

// The display and its buffers go together: a new display is sized by its own framebuffer.
void forget_display(lv_event_t*) {
    lvgl_display = nullptr;
    draw_buf_1.reset();
    draw_buf_2.reset();
}

nlohmann::json initial_ui_state() {
    return {{"ui_type", "LCD"},
            {"deprecated", nlohmann::json::array()},
            {"sleep_s", 0},
            {"status", {{"eth", false}, {"hid", false}, {"wifi", false}, {"hdmi", false}}}};
}

// "sleep_s" as whole seconds: a fraction is cut, and a number beyond the 64-bit range counts as its end.
std::optional<std::int64_t> whole_seconds(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        return static_cast<std::int64_t>(std::min<std::uint64_t>(value.get<std::uint64_t>(), INT64_MAX));
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (!value.is_number_float()) return std::nullopt;
    const double seconds = std::trunc(value.get<double>());
    if (std::isnan(seconds)) return std::nullopt;
    if (seconds >= 0x1p63) return INT64_MAX;
    if (seconds < -0x1p63) return INT64_MIN;
    return static_cast<std::int64_t>(seconds);
}

// The idle time in milliseconds, as long as the store's int allows.
int idle_timeout_ms(std::int64_t seconds) {
    return seconds > INT_MAX / 1000 ? INT_MAX : static_cast<int>(seconds * 1000);
}

// The buffers the display draws into now (NULL where there is none).
std::array<void*, 2> draw_buffers(const lv_display_t* display) {
    return {display->buf_1 != nullptr ? display->buf_1->unaligned_data : nullptr,
            display->buf_2 != nullptr ? display->buf_2->unaligned_data : nullptr};
}

bool exists(const std::string& fixed) {
    std::error_code error;
    return std::filesystem::exists(tools::fixed_path(fixed), error);
}

}  // namespace

bool UILVGLApp::probe() {
    return true;
}

void UILVGLApp::init(const std::string& level, const std::string& type, const std::string& file) {
    auto made = std::make_shared<DefaultLogger2>("UILVGLApp");
    made->init(level, type, file);
    logger = std::move(made);
    auto manager = std::make_shared<WindowManagerList>();
    manager->init(level, type, file);
    window_manager = std::move(manager);
    LvglInputManager::instance().init(level, type, file);
}

std::shared_ptr<spdlog::logger> UILVGLApp::get_logger() {
    if (!logger) init("error", "file", "");
    return logger->get_logger();
}

bool UILVGLApp::init(std::any reso) {
    if (initialised) return true;
    const auto* start = std::any_cast<InitReso>(&reso);
    if (start == nullptr) {
        get_logger()->error("{} Invalid arg<reso>", function_prefix());
        return false;
    }
    lv_init();
    set_up_display(*start);
    LvglInputManager::instance().init(
        LvglInputManager::InitReso{start->rotary, start->rokey, start->tp, true});
    {
        std::unique_lock lock(ui_state.lock);
        ui_state.state = initial_ui_state();
    }
    if (!load_pictures()) return false;
    const std::string locale = KVStore::instance().get_string("i18n_lang").value_or("en-US");
    if (!init_translations(locale)) {
        get_logger()->error("i18n init failed");
        return false;
    }
    initialised = true;
    return true;
}

void UILVGLApp::set_up_display(const InitReso& reso) {
    // The framebuffer driver mallocs draw buffers of its own and never frees them; the UI's two below take
    // their place, so they are given back then.
    std::array<void*, 2> driver_buffers{};
    if (lvgl_display == nullptr) {
        lvgl_display = lv_linux_fbdev_create();
        lv_display_add_event_cb(lvgl_display, forget_display, LV_EVENT_DELETE, nullptr);
        set_gated_flush_target(lvgl_display->flush_cb);
        lv_display_set_flush_cb(lvgl_display, gated_flush_cb);
        lv_linux_fbdev_set_file(lvgl_display, reso.fb.c_str());
        lv_display_set_rotation(lvgl_display, LV_DISPLAY_ROTATION_90);
        driver_buffers = draw_buffers(lvgl_display);
    }
    const auto width = static_cast<std::uint32_t>(lv_display_get_horizontal_resolution(lvgl_display));
    const auto height = static_cast<std::size_t>(lv_display_get_vertical_resolution(lvgl_display));
    // A full frame in the display's own colour format: 2, 3 or 4 bytes per pixel.
    const std::size_t size =
        std::size_t{lv_draw_buf_width_to_stride(width, lv_display_get_color_format(lvgl_display))} * height;
    if (!draw_buf_1) {
        draw_buf_1.emplace(size);
        draw_buf_2.emplace(size);
    }
    lv_display_set_buffers(lvgl_display, draw_buf_1->data(), draw_buf_2->data(),
                           static_cast<std::uint32_t>(size), LV_DISPLAY_RENDER_MODE_FULL);
    const auto in_use = draw_buffers(lvgl_display);
    for (void* buffer : driver_buffers) {
        if (buffer != nullptr && std::ranges::find(in_use, buffer) == in_use.end()) std::free(buffer);
    }
    lv_theme_t* theme =
        lv_theme_default_init(lvgl_display, lv_color_white(), lv_color_white(), false, &vormand_font_10);
    lv_display_set_theme(lvgl_display, theme);
}

// Answers whether the UI may start. A picture that fails to load fails this start and leaves the marker; the
// next start (until the marker goes with /dev/shm at reboot) runs with the pictures that load.
bool UILVGLApp::load_pictures() {
    get_logger()->debug("loading lvsrcs from {}...", picture_root);
    const std::string marker = tools::fixed_path(picture_failure_marker);
    const bool failed_before = exists(picture_failure_marker);
    switch (LvLoader::instance().init(tools::fixed_path(picture_root), logger)) {
        case LvLoader::no_logger:
            get_logger()->error("lvloader init logger failed");
            return false;
        case LvLoader::some_failed:
            if (failed_before) {
                get_logger()->warn("{} runs with the pictures that loaded", function_prefix());
                return true;
            }
            get_logger()->debug("load lvsrcs failed");
            LvLoader::instance().clear();
            {
                std::error_code error;
                std::filesystem::create_directories(std::filesystem::path(marker).parent_path(), error);
                // Never through a link: /dev/shm is everyone's.
                (void)tools::write_new_file(marker, "");
            }
            return false;
        default:
            get_logger()->debug("load lvsrcs succ");
            if (failed_before) {
                std::error_code error;
                std::filesystem::remove(marker, error);
            }
            return true;
    }
}

int UILVGLApp::run() {
    if (!initialised) {
        get_logger()->error("{} NOT init", function_prefix());
        return -1;
    }
    return run_normal();
}

int UILVGLApp::run_normal() {
    KVStore::instance().set_bool("led_strip_need_update", false);
    KVStore::instance().set_int("lvtimeout", 10000);
    {
        std::unique_lock lock(ui_state.lock);
        ui_state.state["sleep_s"] = 10;
    }
    const std::vector<std::string> names = register_windows(WindowResources{logger, &status, &ui_state});
    auto manager = std::dynamic_pointer_cast<WindowManagerList>(window_manager);
    if (!manager) {
        get_logger()->error("{} cast to WindowManagerList failed", function_prefix());
        return -1;
    }
    if (auto list = make_window_list(manager->windows(), logger)) manager->set_switch_window(std::move(list));
    for (const std::string& name : names) {
        if (!manager->register_window(name)) {
            get_logger()->error("{} register window {} failed", function_prefix(), name);
            return -1;
        }
    }
    const int result = manager->run(first_window);
    manager.reset();
    window_manager.reset();
    return result;
}

void UILVGLApp::on_basic_status(const BasicStatus& reported) {
    std::unique_lock lock(status.lock);
    status.status = reported;
}

nlohmann::json UILVGLApp::get() {
    std::shared_lock lock(ui_state.lock);
    return ui_state.state;
}

std::expected<void, std::string> UILVGLApp::set(const nlohmann::json& request) {
    if (!request.is_object()) return std::unexpected("Input type error: not a json object");
    std::optional<std::int64_t> sleep;
    {
        // Merged under the write lock, so a status bar's change that lands meanwhile is not lost.
        std::unique_lock lock(ui_state.lock);
        merge_existing(ui_state.state, request);
        if (auto found = ui_state.state.find("sleep_s"); found != ui_state.state.end())
            sleep = whole_seconds(*found);
    }
    if (sleep == 0) {
        KVStore::instance().set("timeout_widget", "none");
    } else if (sleep && *sleep >= 1000) {
        KVStore::instance().set("timeout_widget", "off");
        KVStore::instance().set_int("lvtimeout", idle_timeout_ms(*sleep));
    }
    return {};
}

std::string UILVGLApp::name() {
    return "ui";
}
