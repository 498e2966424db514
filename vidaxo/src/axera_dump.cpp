/*
 * Saves one frame from the running VIN pipe to a file. The frame is borrowed from the SDK, its
 * physical memory is mapped, the bytes are written out raw, and then the mapping and the frame are
 * given back in that order. Once the frame has been fetched, each way out releases it.
 */
#include <spdlog/logger.h>

#include <fstream>

#include "ax_sys_api.h"
#include "ax_vin_api.h"
#include "tools/location_prefix.h"
#include "vidaxo/axera_util.h"

namespace vidaxo {

bool AxeraUtil::dump_yuyv_frame(const std::string& path, int32_t timeout_ms) {
    // The pipe has the number of the device, so VIN must be up: vin_deinit sets dev_id back to -1.
    const auto pipe = static_cast<AX_U8>(dev_id);
    constexpr AX_U8 channel = 0;
    AX_IMG_INFO_T info{};
    if (!succeeded(AX_VIN_GetYuvFrame(pipe, channel, &info, timeout_ms), "AX_VIN_GetYuvFrame failed")) {
        return false;
    }
    const AX_VIDEO_FRAME_T& frame = info.tFrameInfo;
    log().debug(
        "{} Got YUYV422 frame: SeqNum={}, FrameSize={}, Width={}, Height={}, Stride={}, Format=0x{:02X}",
        function_prefix(), frame.u64SeqNum, frame.u32FrameSize, frame.u32Width, frame.u32Height,
        frame.u32PicStride[0], frame.enImgFormat);

    bool written = false;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) {
            log().error("{} Failed to open file for writing: {}", function_prefix(), path);
            AX_VIN_ReleaseYuvFrame(pipe, channel, &info);
            return false;
        }
        // The stride counts pixels and YUYV takes two bytes for each, so a stride of 1920 and a
        // height of 1080 give 4,147,200 bytes.
        const uint32_t size = frame.u32PicStride[0] * frame.u32Height * 2;
        const uint64_t phys = frame.u64PhyAddr[0];
        void* mapped = AX_SYS_Mmap(phys, size);
        if (mapped == nullptr) {
            log().error("{} AX_SYS_Mmap failed for YUYV422 frame, addr=0x{:016X}, size={}", function_prefix(),
                        phys, size);
            out.close();
            AX_VIN_ReleaseYuvFrame(pipe, channel, &info);
            return false;
        }
        log().debug("{} AX_SYS_Mmap success: PhyAddr=0x{:016X}, VirtAddr={}, size={}", function_prefix(),
                    phys, mapped, size);
        out.write(static_cast<const char*>(mapped), static_cast<std::streamsize>(size));
        // Closing before the check flushes the buffered bytes, so a disk that fills up at the last
        // moment also counts as a failed write.
        out.close();
        if (!out) {
            log().error("{} Failed to write full YUYV422 frame to file", function_prefix());
        } else {
            written = true;
            log().debug("{} YUYV422 frame written successfully to {}", function_prefix(), path);
        }
        // A failed unmap is logged but does not change the result, which tells only whether the
        // file was written.
        if (const int32_t ret = AX_SYS_Munmap(mapped, size); ret != AX_SUCCESS) {
            log().error("{} AX_SYS_Munmap failed for addr=0x{:016X}, ret=0x{:X}", function_prefix(), phys,
                        static_cast<uint32_t>(ret));
        }
    }
    AX_VIN_ReleaseYuvFrame(pipe, channel, &info);
    return written;
}

}  // namespace vidaxo
