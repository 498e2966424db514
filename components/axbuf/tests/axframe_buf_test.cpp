#include "axbuf/axframe_buf.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Not the frame reader's own object, which the reader's cases share with the reader for the process's life.
constexpr char name[] = "AXFrameBufObject";

struct ObjectInfo {
    off_t size;
    mode_t mode;
};

ObjectInfo object_info() {
    struct stat info {};
    EXPECT_EQ(stat((std::string("/dev/shm/") + name).c_str(), &info), 0);
    return {info.st_size, info.st_mode & 07777};
}

// An object as an earlier program left it: size bytes of 0xAB, mode 0666.
void leave_object(std::size_t size) {
    int fd = shm_open(name, O_CREAT | O_RDWR, 0666);
    ASSERT_GE(fd, 0);
    fchmod(fd, 0666);
    std::vector<uint8_t> bytes(size, 0xAB);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(size));
    close(fd);
}

// The cases after each one in the process meet no object of its making.
class AXFrameBufTest : public testing::Test {
  protected:
    void TearDown() override { shm_unlink(name); }
};

bool all_bytes(const AX_VIDEO_FRAME_T* record, uint8_t value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(record);
    for (std::size_t i = 0; i < sizeof(*record); ++i) {
        if (bytes[i] != value) return false;
    }
    return true;
}

TEST_F(AXFrameBufTest, CreatesAPrivateZeroedRecord) {
    AXFrameBuf buf(name);
    ASSERT_TRUE(buf.init().has_value());
    ASSERT_NE(buf.record(), nullptr);
    EXPECT_TRUE(all_bytes(buf.record(), 0));
    auto info = object_info();
    EXPECT_EQ(info.size, 232);
    EXPECT_EQ(info.mode, 0600u);
}

TEST_F(AXFrameBufTest, ExistingObjectOfTheRightSizeIsUsedAsItIsButMadePrivate) {
    leave_object(232);
    AXFrameBuf buf(name);
    ASSERT_TRUE(buf.init().has_value());
    EXPECT_TRUE(all_bytes(buf.record(), 0xAB));
    EXPECT_EQ(object_info().mode, 0600u);
}

TEST_F(AXFrameBufTest, ObjectOfAnotherSizeIsResizedBeforeItIsMapped) {
    struct Case {
        std::size_t size;
        uint8_t expected;  // every byte of the record afterwards
    };
    // A short object cannot hold a record and reads as none; a long one keeps its first 232 bytes.
    for (auto [size, expected] : {Case{0, 0}, Case{100, 0}, Case{231, 0}, Case{4096, 0xAB}}) {
        shm_unlink(name);
        leave_object(size);
        AXFrameBuf buf(name);
        ASSERT_TRUE(buf.init().has_value()) << size;
        EXPECT_TRUE(all_bytes(buf.record(), expected)) << size;
        EXPECT_EQ(object_info().size, 232) << size;
    }
}

TEST_F(AXFrameBufTest, EmptyNameFails) {
    AXFrameBuf buf("");
    auto result = buf.init();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "shm<> create failed: name empty");
    EXPECT_EQ(buf.record(), nullptr);
}

TEST_F(AXFrameBufTest, OpenFailureNamesTheObjectAndTheReason) {
    AXFrameBuf buf(std::string(300, 'x'));
    auto result = buf.init();
    ASSERT_FALSE(result.has_value());
    std::string expected = "shm<" + std::string(300, 'x') + "> open failed:";
    EXPECT_EQ(result.error().substr(0, expected.size()), expected);
    EXPECT_GT(result.error().size(), expected.size());
}

TEST_F(AXFrameBufTest, MoveHandsOverTheMapping) {
    AXFrameBuf first(name);
    ASSERT_TRUE(first.init().has_value());
    AX_VIDEO_FRAME_T* record = first.record();
    record->u32FrameSize = 110080;
    AXFrameBuf second(std::move(first));
    EXPECT_EQ(first.record(), nullptr);
    EXPECT_EQ(second.record(), record);
    EXPECT_EQ(second.name(), name);
    EXPECT_EQ(second.record()->u32FrameSize, 110080u);
    second.reset();
    EXPECT_EQ(second.record(), nullptr);
}

}  // namespace
