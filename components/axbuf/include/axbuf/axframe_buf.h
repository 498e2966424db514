#pragma once

#include <string>

#include "ax_video_frame.h"
#include "tools/result.h"

// The shared-memory holder of the frame record: one 232-byte AX_VIDEO_FRAME_T in a POSIX shared-memory
// object that outlives the process, so that a restarted lumeno finds a frame its predecessor still held.
// All zeros means no frame is held.
class AXFrameBuf {
  public:
    static constexpr std::size_t record_size = sizeof(AX_VIDEO_FRAME_T);

    AXFrameBuf() = default;
    explicit AXFrameBuf(std::string name);
    ~AXFrameBuf();

    AXFrameBuf(AXFrameBuf&& other) noexcept;
    AXFrameBuf& operator=(AXFrameBuf&& other) noexcept;
    AXFrameBuf(const AXFrameBuf&) = delete;
    AXFrameBuf& operator=(const AXFrameBuf&) = delete;

    // Opens the object, or creates it (mode 0600, zero-filled), and maps its 232 bytes. An existing object
    // is made 0600, and one of another size is resized first; one that was shorter is zero-filled, since
    // it cannot hold a whole record. On failure nothing stays open or mapped.
    Result<void, std::string> init();
    // Unmaps and closes; the name stays.
    void reset();

    const std::string& name() const { return name_; }
    // The mapped record, or null before a successful init.
    AX_VIDEO_FRAME_T* record() const { return map_; }

  private:
    std::string name_;
    int fd_ = -1;
    AX_VIDEO_FRAME_T* map_ = nullptr;
};
