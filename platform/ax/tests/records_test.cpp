#include <gtest/gtest.h>

#include <cstring>

#include "ax_ivps_api.h"
#include "ax_sys_api.h"
#include "ax_vin_api.h"

namespace {

// Sizes and offsets are checked where the records are declared; here only what a reader of the bytes
// relies on: the little-endian placement of the fields lumeno's frame reader reads back raw.
TEST(Records, FrameFieldsLieAtTheirBytes) {
    AX_VIDEO_FRAME_T frame{};
    frame.u64PhyAddr[0] = 0x1122334455667788ULL;
    frame.u64VirAddr[0] = 0x0102030405060708ULL;
    frame.u32FrameSize = 110080;
    uint8_t bytes[sizeof(frame)];
    std::memcpy(bytes, &frame, sizeof(frame));
    uint64_t phys = 0;
    uint64_t virt = 0;
    uint32_t size = 0;
    std::memcpy(&phys, bytes + 56, 8);
    std::memcpy(&virt, bytes + 80, 8);
    std::memcpy(&size, bytes + 228, 4);
    EXPECT_EQ(phys, frame.u64PhyAddr[0]);
    EXPECT_EQ(virt, frame.u64VirAddr[0]);
    EXPECT_EQ(size, 110080u);
    EXPECT_EQ(sizeof(AX_IMG_INFO_T), 592u);
}

TEST(Records, ErrorCodesHaveTheSdkForm) {
    EXPECT_EQ(static_cast<uint32_t>(AX_DEF_ERR(AX_ID_VIN, AX_ERR_UNEXIST)), 0x80110007u);
    EXPECT_EQ(static_cast<uint32_t>(AX_DEF_ERR(AX_ID_IVPS, AX_ERR_TIMEOUT)), 0x800D000Bu);
    EXPECT_LT(AX_DEF_ERR(AX_ID_SYS, AX_ERR_NOT_INIT), 0);
}

}  // namespace
