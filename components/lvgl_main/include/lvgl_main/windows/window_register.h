#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "lvgl_main/windows/iwindow.h"

// The process-wide table of window factories by registered name. UI thread only.
class WindowRegister {
  public:
    static WindowRegister& instance();

    // Stores a factory under T's registered name (T::window_name) that makes a new T from a copy of args
    // taken now; a name that has a factory already keeps it.
    template <class T, class... Args>
    void register_window(Args&&... args) {
        if (factories_.contains(T::window_name)) return;
        auto kept = std::make_shared<std::tuple<std::decay_t<Args>...>>(std::forward<Args>(args)...);
        factories_.emplace(T::window_name, [kept]() -> std::shared_ptr<IWindow> {
            return std::apply([](auto&... values) { return std::make_shared<T>(values...); }, *kept);
        });
    }

    // A new window of that name, or nothing without a factory.
    std::optional<std::shared_ptr<IWindow>> create(std::string_view name) const;

  private:
    // Tests start each case from the register a fresh process has.
    friend struct SingletonReset;

    WindowRegister() = default;

    std::unordered_map<std::string, std::function<std::shared_ptr<IWindow>()>> factories_;
};
