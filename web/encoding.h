// The compressed forms of an answer: brotli or gzip, as the client accepts,
// each made once at a fast level and kept with the answer.
#pragma once

#include <string>

namespace orba::web {

enum class Coding { Plain, Brotli, Gzip };

// The coding an Accept-Encoding header asks for: brotli before gzip, neither
// when the header gives it a weight of 0.
Coding acceptedCoding(const std::string& acceptEncoding);
// "br", "gzip" or "" (for Content-Encoding).
const char* codingName(Coding coding);
// Whether a body of this type is worth compressing (text, JSON, SVG).
bool compressible(const std::string& type);
// body in coding; false when the library fails (the body is then sent plain).
bool encode(const std::string& body, Coding coding, std::string& out);

}  // namespace orba::web
