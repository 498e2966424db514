// Decoding a host's 1920 x 1080 frame (desktop-like, within the gadget's 110080-byte frame) into
// the preview: scaled in libjpeg and resampled, against the same frame decoded at full size; and refusing a
// frame of the largest picture with thousands of empty scans. Run inside the test sandbox.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string_view>

// jpeglib.h needs FILE declared first.
#include <jpeglib.h>

#include "test_jpeg.h"
#include "usb_screen/usb_screen_frame.h"

namespace {

const std::vector<std::uint8_t>& host_frame() {
    // Windows of flat colour with a thin grid of edges, as a host's desktop mostly is.
    static const auto jpeg = make_jpeg(1920, 1080, 3, [](unsigned x, unsigned y) {
        if (x % 160 < 2 || y % 90 < 2) return std::vector<std::uint8_t>{20, 20, 20};
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(x / 160 * 20),
                                         static_cast<std::uint8_t>(y / 90 * 20),
                                         static_cast<std::uint8_t>((x / 160 + y / 90) * 10)};
    });
    return jpeg;
}

void BM_PreviewFrame(benchmark::State& state) {
    JpegDecoder decoder;
    std::vector<std::uint8_t> frame(usb_screen_frame_size);
    const auto& jpeg = host_frame();
    for (auto _ : state) {
        write_preview_frame(decoder.decode(jpeg.data(), jpeg.size()), frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["jpeg_bytes"] = static_cast<double>(jpeg.size());
}
BENCHMARK(BM_PreviewFrame)->Unit(benchmark::kMillisecond);

void BM_FullSizeDecode(benchmark::State& state) {
    const auto& jpeg = host_frame();
    std::vector<std::uint8_t> rgb(1920u * 1080 * 3);
    for (auto _ : state) {
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr err{};
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = rgb.data() + std::size_t{cinfo.output_scanline} * 1920 * 3;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_FullSizeDecode)->Unit(benchmark::kMillisecond);

void BM_ScanBombRefused(benchmark::State& state) {
    JpegDecoder decoder;
    auto jpeg = make_scan_bomb(5120, 2752, 3500);
    // The source reads no more than one frame's size.
    if (jpeg.size() > usb_screen_frame_size) jpeg.resize(usb_screen_frame_size);
    for (auto _ : state) {
        try {
            decoder.decode(jpeg.data(), jpeg.size());
            state.SkipWithError("the frame was decoded");
        } catch (const JpegDecodeException& error) {
            if (!std::string_view(error.what()).ends_with("scans is refused"))
                state.SkipWithError(error.what());
        }
    }
    state.counters["jpeg_bytes"] = static_cast<double>(jpeg.size());
}
BENCHMARK(BM_ScanBombRefused)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
