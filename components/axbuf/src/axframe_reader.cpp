/*
 * Shares the latest video frame among callers in one process and runs a reading thread while
 * tokens exist. The first token prepares the shared record, sends the start byte to the sleep
 * socket and starts the thread; dropping the last one joins it, returns a frame still held and
 * sends the stop byte. In each step the thread takes a frame from IVPS, copies its pixels into
 * data_ and releases it, and copy_frame serves callers from data_. token_lock_ orders starts and
 * stops, while frame_lock_ guards the record, data_ and valid_.
 */
#include "axbuf/axframe_reader.h"

#include <chrono>
#include <cstring>
#include <exception>
#include <filesystem>
#include <future>
#include <utility>

#include "ax_ivps_api.h"
#include "ax_sys_api.h"
#include "sleep_socket.h"
#include "tools/fixed_path.h"
#include "tools/kv_store.h"
#include "tools/location_prefix.h"

namespace {

constexpr IVPS_GRP group = 0;
constexpr IVPS_CHN channel = 0;
// This wait happens under frame_lock_, so it also adds to the time a copy_frame caller can be kept
// waiting.
constexpr int32_t get_timeout_ms = 5;
constexpr auto frame_period = std::chrono::milliseconds(33);
constexpr char holder_name[] = "AXFrameReader";
constexpr char sleep_socket_path[] = "/run/kvm/kvm_sleep_sock";
constexpr auto sleep_reply_wait = std::chrono::milliseconds(100);

bool all_zero(const AX_VIDEO_FRAME_T& record) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    for (std::size_t i = 0; i < sizeof(record); ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

void clear(AX_VIDEO_FRAME_T& record) {
    std::memset(&record, 0, sizeof(record));
}

}  // namespace

AXFrameReader::Token::Token(AXFrameReader* reader) : reader_(reader) {
    reader_->inc();
}

// The count stays as it is: the source gives up its pointer, so its destructor does not call dec.
AXFrameReader::Token::Token(Token&& other) noexcept : reader_(std::exchange(other.reader_, nullptr)) {}

AXFrameReader::Token& AXFrameReader::Token::operator=(Token&& other) noexcept {
    if (this != &other) {
        if (reader_ != nullptr) reader_->dec();
        reader_ = std::exchange(other.reader_, nullptr);
    }
    return *this;
}

AXFrameReader::Token::~Token() {
    if (reader_ != nullptr) reader_->dec();
    reader_ = nullptr;
}

AXFrameReader& AXFrameReader::instance() {
    static AXFrameReader reader;
    return reader;
}

AXFrameReader::~AXFrameReader() {
    // A token never given back: the thread and a held frame must not outlive the members.
    stop();
    std::unique_lock lock(frame_lock_);
    if (frame_ != nullptr && !all_zero(*frame_)) {
        give_back(reinterpret_cast<void*>(frame_->u64VirAddr[0]), frame_->u32FrameSize);
    }
}

void AXFrameReader::init(const std::string& level, const std::string& type, const std::string& file) {
    auto logger = std::make_shared<DefaultLogger2>("AXFrameReader");
    logger->init(level, type, file);
    std::lock_guard lock(logger_lock_);
    logger_ = std::move(logger);
}

std::shared_ptr<spdlog::logger> AXFrameReader::get_logger() {
    return log();
}

// Null until the logger has been set up, so callers test the result. The returned pointer keeps
// the logger alive even if init replaces logger_ meanwhile.
std::shared_ptr<spdlog::logger> AXFrameReader::log() {
    std::lock_guard lock(logger_lock_);
    return logger_ ? logger_->get_logger() : nullptr;
}

AXFrameReader::Token AXFrameReader::get_token() {
    return Token(this);
}

std::unique_ptr<AXFrameReader::Token> AXFrameReader::get_token_ptr() {
    return std::unique_ptr<Token>(new Token(this));
}

// Callers share the lock with each other and exclude only the thread's step. On false, out is
// untouched. It grows when too small but is not shrunk, so the caller can't take its size as the
// frame's size.
bool AXFrameReader::copy_frame(std::vector<uint8_t>& out) {
    std::shared_lock lock(frame_lock_);
    if (!valid_) return false;
    if (out.size() < data_.size()) out.resize(data_.size());
    std::memcpy(out.data(), data_.data(), data_.size());
    return true;
}

// token_lock_ is held through init and start, so a second caller returns only once the first has
// finished both. A failed init is logged, not reported: the token exists, but no thread runs and
// copy_frame answers false.
void AXFrameReader::inc() {
    std::unique_lock lock(token_lock_);
    int count = ++token_count_;
    if (auto logger = log()) logger->debug("{} token cnt: {}", function_prefix(), count);
    if (count == 1) {
        init();
        start();
    }
}

void AXFrameReader::dec() {
    std::unique_lock lock(token_lock_);
    int count = --token_count_;
    if (auto logger = log()) logger->debug("{} token cnt: {}", function_prefix(), count);
    if (count == 0) {
        stop();
        release();
    }
}

void AXFrameReader::init() {
    {
        std::unique_lock lock(frame_lock_);
        // The record is prepared once and then kept for later runs. On failure both conditions
        // stay true, so the next first token tries again.
        if (frame_ == nullptr && !initialised_) {
            buf_ = AXFrameBuf(holder_name);
            if (auto ready = buf_.init(); !ready) {
                if (auto logger = log())
                    logger->error("{} get axframe buf failed: {}", function_prefix(), ready.error());
                return;
            }
            frame_ = buf_.record();
            // A frame that an earlier lumeno held when it died; its mapping died with it.
            if (!all_zero(*frame_)) {
                // The release call is given the record, so the record may be cleared only
                // afterwards.
                AX_IVPS_ReleaseChnFrame(group, channel, frame_);
                clear(*frame_);
            }
            initialised_ = true;
        }
    }
    send_sstate(SState::start);
}

void AXFrameReader::start() {
    if (thread_) return;
    std::shared_lock lock(frame_lock_);
    if (frame_ == nullptr) return;
    // An earlier run leaves stop_ true, so it must be cleared before the new thread tests it.
    stop_ = false;
    thread_ = std::make_unique<std::thread>([this] { task(); });
}

// Must be called without frame_lock_: the thread takes that lock in each step, and joining it
// while holding the lock would deadlock.
void AXFrameReader::stop() {
    stop_ = true;
    if (thread_) {
        thread_->join();
        thread_.reset();
    }
}

void AXFrameReader::release() {
    {
        std::unique_lock lock(frame_lock_);
        // The next run starts without this run's frame.
        valid_ = false;
        // Without a record init failed before sending the start byte, so no stop byte is sent
        // either.
        if (frame_ == nullptr) return;
        if (!all_zero(*frame_)) {
            give_back(reinterpret_cast<void*>(frame_->u64VirAddr[0]), frame_->u32FrameSize);
        }
    }
    send_sstate(SState::stop);
}

void AXFrameReader::task() {
    auto& store = KVStore::instance();
    while (!stop_) {
        if (store.get_bool("need_exit").value_or(false)) break;
        // A wall-clock step must not stretch the period.
        auto next = std::chrono::steady_clock::now() + frame_period;
        {
            std::unique_lock lock(frame_lock_);
            read_frame();
        }
        // The deadline was set before the read, so the read's time is part of the period: after a
        // 5 ms wait without a frame, about 28 ms of sleep remain.
        std::this_thread::sleep_until(next);
    }
    stop_ = true;
}

// Needs frame_lock_ held exclusively and frame_ set. From a successful get until give_back the
// record describes the held frame, which is what init looks for after a crash. valid_ is dropped
// first, so a step without a frame leaves nothing to copy.
void AXFrameReader::read_frame() {
    valid_ = false;
    clear(*frame_);
    if (AX_IVPS_GetChnFrame(group, channel, frame_, get_timeout_ms) != 0) {
        clear(*frame_);
        return;
    }
    // Taken once: the record lies in shared memory and must not be re-read between checks and use.
    const uint64_t phys = frame_->u64PhyAddr[0];
    const uint32_t size = frame_->u32FrameSize;
    // The size is checked before it is used to grow data_ or to map memory. The warning comes once
    // in the reader's life, not once per frame.
    if (size == 0 || size > max_frame_size) {
        if (!oversize_logged_) {
            if (auto logger = log())
                logger->warn("{} frame of {} bytes released unread", function_prefix(), size);
            oversize_logged_ = true;
        }
        give_back(nullptr, size);
        return;
    }
    if (data_.size() < size) data_.resize(size);
    void* mapped = AX_SYS_Mmap(phys, size);
    frame_->u64VirAddr[0] = reinterpret_cast<uint64_t>(mapped);
    if (mapped != nullptr) {
        std::memcpy(data_.data(), mapped, size);
        valid_ = true;
    }
    give_back(mapped, size);
}

// The record is cleared last, because the release needs its contents and a crash before the
// release must leave it non-zero.
void AXFrameReader::give_back(void* mapped, uint32_t size) {
    if (mapped != nullptr) {
        AX_SYS_Munmap(mapped, size);
        frame_->u64VirAddr[0] = 0;
    }
    AX_IVPS_ReleaseChnFrame(group, channel, frame_);
    clear(*frame_);
}

void AXFrameReader::send_sstate(SState state) {
    auto logger = log();
    std::string path = tools::fixed_path(sleep_socket_path);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        if (logger) logger->warn("{} not exists, skip", path);
        return;
    }
    auto byte = static_cast<uint8_t>(state);
    if (logger) logger->debug("send {:02x} -> socket", byte);
    auto sending = std::async(std::launch::async, [path, byte]() -> std::string {
        try {
            return sleep_socket::send_byte(path, byte);
        } catch (const std::exception& failure) {
            return failure.what();
        } catch (...) {
            return "unknown exception";
        }
    });
    // Passing this limit only adds a log line. The get below still waits for the task, so the
    // caller can be held until the socket's own time-out.
    if (sending.wait_for(sleep_reply_wait) == std::future_status::timeout) {
        if (logger) logger->warn("timeout");
    }
    // The task ends within the socket's send time-out.
    if (auto result = sending.get(); !result.empty()) {
        if (logger) logger->warn("send failed: {}", result);
    }
}
