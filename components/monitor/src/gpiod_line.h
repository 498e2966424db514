#pragma once

#include <memory>

#include "monitor/igpio_line.h"

struct gpiod_chip;
struct gpiod_line;

// An input line requested through libgpiod; the level read is the physical one.
class GpiodLine : public IGpioLine {
  public:
    static GpioLineResult open(int chip, int line, const char* consumer);

    std::optional<int> read() override;

  private:
    struct ChipCloser {
        void operator()(gpiod_chip* chip) const;
    };

    GpiodLine(std::unique_ptr<gpiod_chip, ChipCloser> chip, gpiod_line* line);

    // Closing the chip releases the line.
    std::unique_ptr<gpiod_chip, ChipCloser> chip_;
    gpiod_line* line_;
};
