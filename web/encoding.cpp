// Brotli and gzip at fast levels: a 2.8 MB map takes tens of milliseconds,
// where the libraries' default levels take seconds.
#include "web/encoding.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <cstdlib>

#include "text/text_helpers.h"

namespace orba::web {

namespace {

constexpr int kBrotliQuality = 5;
constexpr int kGzipLevel = 4;

// The blanks HTTP allows around a list item and its parameters.
constexpr std::string_view kBlanks = " \t";

}  // namespace

// Weights only rule a coding in or out, they do not rank: "br;q=0.1, gzip" gives Brotli, "br;q=0,
// gzip;q=0.5" gives Gzip. An empty header, or one naming neither, gives Plain.
Coding acceptedCoding(const std::string& acceptEncoding) {
  bool br = false, gzip = false;
  for (const std::string& item : split(acceptEncoding, ',')) {
    const auto semi = item.find(';');
    const std::string name = lower(trim(item.substr(0, semi), kBlanks));
    double weight = 1;
    if (semi != std::string::npos) {
      const std::string param = trim(item.substr(semi + 1), kBlanks);
      // An item without a weight keeps 1; one whose number cannot be read counts as refused.
      if (param.size() > 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=' &&
          !readNumber(param.substr(2), weight))
        weight = 0;
    }
    if (weight <= 0) continue;
    br = br || name == "br";
    gzip = gzip || name == "gzip" || name == "x-gzip";
  }
  return br ? Coding::Brotli : gzip ? Coding::Gzip : Coding::Plain;
}

const char* codingName(Coding coding) { return coding == Coding::Brotli ? "br" : coding == Coding::Gzip ? "gzip" : ""; }

// Only the start is compared, so a type with parameters, such as "text/html; charset=utf-8", still
// matches.
bool compressible(const std::string& type) {
  return type.rfind("text/", 0) == 0 || type.rfind("application/json", 0) == 0 || type.rfind("image/svg+xml", 0) == 0;
}

// Each branch sizes out for the worst case, compresses in one call, then cuts out to the bytes
// written. After false, out may hold leftovers and must not be used.
bool encode(const std::string& body, Coding coding, std::string& out) {
  const auto* in = reinterpret_cast<const std::uint8_t*>(body.data());
  if (coding == Coding::Brotli) {
    std::size_t size = BrotliEncoderMaxCompressedSize(body.size());
    if (size == 0) return false;
    out.resize(size);
    // size goes in as the room in out and comes back as the length written, which the second
    // resize relies on.
    if (!BrotliEncoderCompress(kBrotliQuality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, body.size(), in, &size,
                               reinterpret_cast<std::uint8_t*>(out.data())))
      return false;
    out.resize(size);
    out.shrink_to_fit();
    return true;
  }
  if (coding != Coding::Gzip) return false;
  z_stream z{};
  // 15 bits of window, and 16 for the gzip header and trailer.
  if (deflateInit2(&z, kGzipLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  out.resize(deflateBound(&z, uLong(body.size())) + 32);
  z.next_in = const_cast<Bytef*>(in);  // NOLINT(cppcoreguidelines-pro-type-const-cast): zlib reads it only
  z.avail_in = uInt(body.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  const int done = deflate(&z, Z_FINISH);
  deflateEnd(&z);
  // Anything but Z_STREAM_END means the stream is not whole, trailer included.
  if (done != Z_STREAM_END) return false;
  // deflateEnd frees zlib's internal state but leaves the counters in z, so total_out is still
  // readable here.
  out.resize(z.total_out);
  out.shrink_to_fit();
  return true;
}

}  // namespace orba::web
