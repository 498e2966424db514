#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "axbuf/axframe_buf.h"
#include "tools/logger.h"

// lumeno's one reader of the captured video (IVPS group 0, channel 0: 320x172 RGB565 frames). While a
// consumer holds a token, a frame thread takes the newest frame every 33 ms, copies it and gives it back
// to vidaxo's pool at once; consumers read copies of that copy. The record of the frame being held lives
// in the shared-memory object "AXFrameReader", so a frame left held by a killed lumeno is released by the
// next one. The first token and the last are announced on the sleep socket (/run/kvm/kvm_sleep_sock).
class AXFrameReader : public ILogger {
  public:
    // The byte sent on the sleep socket.
    enum class SState : uint8_t {
        stop = 2,   // the last token went: no more frames are read
        start = 3,  // the first token came: frames are read from now on
    };

    // A consumer's interest in frames; move-only.
    class Token {
      public:
        Token(Token&& other) noexcept;
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        ~Token();

      private:
        friend class AXFrameReader;
        explicit Token(AXFrameReader* reader);
        AXFrameReader* reader_;
    };

    // Frames larger than this are released unread: the size comes from the record, outside this process.
    static constexpr uint32_t max_frame_size = 1U << 20;

    static AXFrameReader& instance();

    // Logs as "AXFrameReader"; before init nothing is logged.
    void init(const std::string& level, const std::string& type, const std::string& file) override;
    std::shared_ptr<spdlog::logger> get_logger() override;

    Token get_token();
    std::unique_ptr<Token> get_token_ptr();

    // Copies the latest frame to the start of out, growing it to the frame's size when it is smaller;
    // false (out unchanged) while there is no frame from the current run of the frame thread.
    bool copy_frame(std::vector<uint8_t>& out);

    ~AXFrameReader() override;
    AXFrameReader(const AXFrameReader&) = delete;
    AXFrameReader& operator=(const AXFrameReader&) = delete;

  private:
    AXFrameReader() = default;

    void inc();
    void dec();
    // Set-up at a first token: the holder once per process (releasing what a dead process left held),
    // then the start notice.
    void init();
    void start();
    void stop();
    // At the last token, after stop(): gives back a frame still held, then the stop notice.
    void release();
    void task();
    // One step of the frame thread, under the frame lock.
    void read_frame();
    // Unmaps and releases the frame the record describes and clears the record.
    void give_back(void* mapped, uint32_t size);
    void send_sstate(SState state);

    std::shared_ptr<spdlog::logger> log();

    std::shared_mutex frame_lock_;
    bool initialised_ = false;
    AX_VIDEO_FRAME_T* frame_ = nullptr;
    AXFrameBuf buf_;
    std::vector<uint8_t> data_;
    bool valid_ = false;
    bool oversize_logged_ = false;

    std::shared_mutex token_lock_;
    int token_count_ = 0;

    std::mutex logger_lock_;
    std::shared_ptr<DefaultLogger2> logger_;

    std::unique_ptr<std::thread> thread_;
    std::atomic<bool> stop_{false};
};
