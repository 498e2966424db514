#include "test_jpeg.h"

#include <algorithm>
#include <cstdio>

// jpeglib.h needs FILE declared first.
#include <jpeglib.h>

namespace {

// Encodes rows filled by fill_row(y, row); scans, when given, is the progression written.
std::vector<std::uint8_t> encode(unsigned width, unsigned height, int components, bool progressive,
                                 const std::vector<jpeg_scan_info>& scans,
                                 const std::function<void(unsigned, std::vector<std::uint8_t>&)>& fill_row) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long out_size = 0;
    jpeg_mem_dest(&cinfo, &out, &out_size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    for (int i = 0; i < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    if (progressive) jpeg_simple_progression(&cinfo);
    if (!scans.empty()) {
        cinfo.scan_info = scans.data();
        cinfo.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(std::size_t{width} * static_cast<unsigned>(components));
    while (cinfo.next_scanline < height) {
        fill_row(cinfo.next_scanline, row);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> jpeg(out, out + out_size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return jpeg;
}

}  // namespace

std::vector<std::uint8_t> make_jpeg(
    unsigned width, unsigned height, int components,
    const std::function<std::vector<std::uint8_t>(unsigned, unsigned)>& colour, bool progressive) {
    return encode(width, height, components, progressive, {},
                  [&](unsigned y, std::vector<std::uint8_t>& row) {
                      for (unsigned x = 0; x < width; ++x) {
                          auto pixel = colour(x, y);
                          for (int c = 0; c < components; ++c)
                              row[x * static_cast<unsigned>(components) + static_cast<unsigned>(c)] =
                                  pixel[static_cast<unsigned>(c)];
                      }
                  });
}

std::vector<std::uint8_t> make_flat_jpeg(unsigned width, unsigned height, std::uint8_t r, std::uint8_t g,
                                         std::uint8_t b) {
    return make_jpeg(width, height, 3, [&](unsigned, unsigned) {
        return std::vector<std::uint8_t>{r, g, b};
    });
}

std::vector<std::uint8_t> make_scan_bomb(unsigned width, unsigned height, unsigned scans) {
    // DC, the first AC pass at half precision, then its refinement: on a flat picture the AC scans hold
    // only end-of-band runs, a few bytes for any size.
    const std::vector<jpeg_scan_info> progression = {
        {1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 1}, {1, {0}, 1, 63, 1, 0}};
    auto jpeg = encode(width, height, 1, true, progression, [](unsigned, std::vector<std::uint8_t>& row) {
        std::fill(row.begin(), row.end(), 128);
    });
    // Entropy-coded data stuffs every 0xFF, so the last 0xFF 0xDA starts the refinement scan, which runs to
    // the end-of-image marker.
    std::size_t start = jpeg.size() - 2;
    while (!(jpeg[start] == 0xFF && jpeg[start + 1] == 0xDA)) --start;
    const std::vector<std::uint8_t> refinement(jpeg.begin() + static_cast<long>(start), jpeg.end() - 2);
    jpeg.erase(jpeg.end() - 2, jpeg.end());
    for (unsigned scan = progression.size(); scan < scans; ++scan)
        jpeg.insert(jpeg.end(), refinement.begin(), refinement.end());
    jpeg.push_back(0xFF);
    jpeg.push_back(0xD9);
    return jpeg;
}

// libjpeg writes SOI, then the 18-byte JFIF segment: marker, length, "JFIF\0", major and minor revision.
std::vector<std::uint8_t> with_jfif_revision_2(std::vector<std::uint8_t> jpeg) {
    jpeg[11] = 2;
    jpeg[12] = 1;
    return jpeg;
}

std::vector<std::uint8_t> with_stray_bytes(std::vector<std::uint8_t> jpeg) {
    const std::uint8_t stray[] = {0x12, 0x34, 0x56};
    jpeg.insert(jpeg.begin() + 20, std::begin(stray), std::end(stray));
    return jpeg;
}
