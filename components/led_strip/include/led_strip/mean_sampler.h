#pragma once

#include <cstdint>

#include "led_strip/iedge_sampler.h"

// Cuts a band along each edge into blocks and answers each block's mean colour. The top and bottom bands
// are one side block deep and the left and right bands one top block wide; corners count in both. A frame
// shorter than width x height pixels gives four empty lists.
class MeanSampler : public IEdgeSampler {
  public:
    struct InitReso {
        uint32_t width;  // pixels; rows have no padding
        uint32_t height;
        uint32_t hor_num;  // blocks along the top and along the bottom
        uint32_t ver_num;  // blocks along the left and along the right
    };

    // Block counts below 1 count as 1.
    explicit MeanSampler(InitReso reso);

    EdgeColors sample(const uint16_t* frame, std::size_t size) override;

  private:
    uint32_t width_;
    uint32_t height_;
    uint32_t hor_num_;
    uint32_t ver_num_;
};
