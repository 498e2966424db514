#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <system_error>

// One GPIO input line, as a key monitor samples it.
class IGpioLine {
  public:
    virtual ~IGpioLine() = default;

    // The line's level, 0 or 1; nullopt when the line could not be read.
    virtual std::optional<int> read() = 0;
};

// An opened line, or why it could not be opened.
using GpioLineResult = std::expected<std::unique_ptr<IGpioLine>, std::error_code>;
