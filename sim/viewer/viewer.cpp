// The simulated appliance's viewer window: the LCD panel (320 x 172, upright) or the OLED (128 x 64) live and
// scaled up, the LED strip's colours as a row of squares below, and the appliance's input by mouse and
// keyboard:
//   mouse (left button)      the touch panel
//   Left / [ and Right / ]   the rotary encoder, one detent back or on
//   Return / e               the encoder's key (held as long as the key is)
//   k                        the hardware key (held as long as the key is)
//   q, Escape, closing       ends the run: the run script, asked through the file sim/stop, stops the
//                            programs in order
// A press and release that come at once (a touchpad's tap, a scripted click) still reach the appliance as one
// press: the release waits until the appliance has taken the press (see viewer_input.h).
// It runs beside the run's sandbox, whose private /tmp it reaches through the sandbox's process:
//   vormand_sim_viewer SANDBOX_PID lcd|oled
// and ends when the sandbox does.
#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "simulated_pictures.h"
#include "viewer_input.h"

namespace {

constexpr int frame_ms = 33;
constexpr int led_square = 24;
constexpr int led_gap = 4;

struct Layout {
    int width;
    int height;
    int scale;
};

class Viewer {
  public:
    Viewer(std::string root, bool oled)
        : root_(std::move(root)),
          oled_(oled),
          layout_(oled ? Layout{128, 64, 4} : Layout{320, 172, 3}),
          input_(root_) {}

    bool open();
    // Runs until the window closes or q (true), or the sandbox ends (false).
    bool run();
    ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

  private:
    void draw();
    void on_key(const SDL_KeyboardEvent& key, bool down);
    void on_mouse(int x, int y, bool down, bool up);

    std::string root_;
    bool oled_;
    Layout layout_;
    ViewerInput input_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<uint8_t> shown_screen_;
    std::vector<uint8_t> shown_leds_;
    bool redraw_ = true;
    bool quit_ = false;
};

Viewer::~Viewer() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool Viewer::open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "viewer: %s\n", SDL_GetError());
        return false;
    }
    const int width = layout_.width * layout_.scale;
    const int height = layout_.height * layout_.scale + led_gap * 2 + led_square;
    window_ = SDL_CreateWindow(oled_ ? "Vormand (OLED edition)" : "Vormand (LCD edition)",
                               SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ != nullptr)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     layout_.width, layout_.height);
    if (texture_ == nullptr) {
        std::fprintf(stderr, "viewer: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void Viewer::draw() {
    std::vector<uint8_t> screen_bytes = read_bytes(oled_ ? root_ + "/sim/oled" : root_ + "/dev/fb0");
    std::vector<uint8_t> led_bytes = read_bytes(root_ + "/sim/leds");
    // The picture is drawn again only when it changed or the window asks for it.
    if (!redraw_ && screen_bytes == shown_screen_ && led_bytes == shown_leds_) return;
    redraw_ = false;
    shown_screen_ = std::move(screen_bytes);
    shown_leds_ = std::move(led_bytes);
    const Picture picture = oled_ ? oled_picture(shown_screen_) : lcd_picture(shown_screen_);
    SDL_SetRenderDrawColor(renderer_, 32, 32, 32, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect screen{0, 0, layout_.width * layout_.scale, layout_.height * layout_.scale};
    if (picture.width == layout_.width && picture.height == layout_.height) {
        SDL_UpdateTexture(texture_, nullptr, picture.pixels.data(), picture.width * 4);
        SDL_RenderCopy(renderer_, texture_, nullptr, &screen);
    }
    int x = led_gap;
    for (uint32_t colour : led_colours(shown_leds_)) {
        const SDL_Rect square{x, screen.h + led_gap, led_square, led_square};
        SDL_SetRenderDrawColor(renderer_, colour >> 16 & 0xff, colour >> 8 & 0xff, colour & 0xff, 255);
        SDL_RenderFillRect(renderer_, &square);
        x += led_square + led_gap;
    }
    SDL_RenderPresent(renderer_);
}

void Viewer::on_key(const SDL_KeyboardEvent& key, bool down) {
    const SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_RETURN || code == SDLK_e) {
        if (!key.repeat) input_.encoder_key(down);
    } else if (code == SDLK_k) {
        if (!key.repeat) input_.hardware_key(down);
    } else if (down && (code == SDLK_LEFT || code == SDLK_LEFTBRACKET)) {
        input_.turn(-1);
    } else if (down && (code == SDLK_RIGHT || code == SDLK_RIGHTBRACKET)) {
        input_.turn(1);
    } else if (down && (code == SDLK_q || code == SDLK_ESCAPE)) {
        quit_ = true;
    }
}

void Viewer::on_mouse(int x, int y, bool down, bool up) {
    if (oled_) return;
    const int ui_x = std::clamp(x / layout_.scale, 0, layout_.width - 1);
    const int ui_y = std::clamp(y / layout_.scale, 0, layout_.height - 1);
    if (down) {
        input_.touch_down(ui_x, ui_y);
    } else if (up) {
        input_.touch_up();
    } else {
        input_.touch_move(ui_x, ui_y);
    }
}

bool Viewer::run() {
    int frames = 0;
    while (!quit_) {
        std::error_code error;
        if (++frames % 30 == 0 && !std::filesystem::exists(root_ + "/sim", error)) return false;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                    return true;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    on_key(event.key, event.type == SDL_KEYDOWN);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (event.button.button == SDL_BUTTON_LEFT)
                        on_mouse(event.button.x, event.button.y, event.type == SDL_MOUSEBUTTONDOWN,
                                 event.type == SDL_MOUSEBUTTONUP);
                    break;
                case SDL_WINDOWEVENT:
                    redraw_ = true;
                    break;
                case SDL_MOUSEMOTION:
                    on_mouse(event.motion.x, event.motion.y, false, false);
                    break;
                default:
                    break;
            }
        }
        input_.pump();
        draw();
        SDL_Delay(frame_ms);
    }
    return true;
}

std::string mount_namespace(const std::string& process) {
    std::error_code error;
    return std::filesystem::read_symlink(process + "/ns/mnt", error).string();
}

// The sandbox's files are there once its process has its own mount namespace and the root is laid out.
bool wait_for_sandbox(const std::string& process) {
    const std::string own = mount_namespace("/proc/self");
    for (int i = 0; i < 300; ++i) {
        const std::string theirs = mount_namespace(process);
        if (theirs.empty()) return false;
        std::error_code error;
        if (theirs != own && std::filesystem::exists(process + "/root/tmp/vormand-root/sim", error))
            return true;
        SDL_Delay(100);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SANDBOX_PID lcd|oled\n", argv[0]);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const std::string sandbox = std::string("/proc/") + argv[1];
    if (!wait_for_sandbox(sandbox)) return 1;
    Viewer viewer(sandbox + "/root/tmp/vormand-root", std::string(argv[2]) == "oled");
    if (!viewer.open()) return 1;
    if (viewer.run()) std::ofstream(sandbox + "/root/tmp/vormand-root/sim/stop").close();
    return 0;
}
