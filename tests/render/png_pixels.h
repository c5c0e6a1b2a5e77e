// The pixels of a PNG the pictures made, for the render tests.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace orba {

// A PNG read once, its pixels as 0xRRGGBB.
class PngPixels {
 public:
  explicit PngPixels(const std::string& png) {
    struct Reader {
      const std::string& bytes;
      std::size_t at = 0;
    } reader{png};
    s_ = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
          auto* r = static_cast<Reader*>(closure);
          if (r->at + length > r->bytes.size()) return CAIRO_STATUS_READ_ERROR;
          r->bytes.copy(reinterpret_cast<char*>(data), length, r->at);
          r->at += length;
          return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    EXPECT_EQ(cairo_surface_status(s_), CAIRO_STATUS_SUCCESS);
  }
  ~PngPixels() { cairo_surface_destroy(s_); }
  PngPixels(const PngPixels&) = delete;
  PngPixels& operator=(const PngPixels&) = delete;

  std::uint32_t at(double x, double y) const {
    const unsigned char* data = cairo_image_surface_get_data(s_);
    const int stride = cairo_image_surface_get_stride(s_);
    return reinterpret_cast<const std::uint32_t*>(data + int(y) * stride)[int(x)] & 0xffffff;
  }

 private:
  cairo_surface_t* s_;
};

// The colour of one pixel of a PNG.
inline std::uint32_t pixel(const std::string& png, double x, double y) { return PngPixels(png).at(x, y); }

}  // namespace orba
