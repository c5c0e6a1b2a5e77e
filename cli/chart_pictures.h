// The pictures of the chart and the map: the picture size they read, where
// their pictures go (the files of --png and --svg, or one picture's bytes for
// the web server), and the chart's pictures (orba36 chart --png/--svg).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "render/picture.h"
#include "settings/params.h"

namespace CLI {
class App;
}

namespace orba {

// The picture formats by the options that write them (--png, --svg).
struct PictureFormatName {
  PictureFormat format;
  const char* option;
};
inline constexpr PictureFormatName kPictureFormats[] = {{PictureFormat::Png, "png"}, {PictureFormat::Svg, "svg"}};

// A --size "WIDTHxHEIGHT" as the map and the chart read it: each side a whole
// number of pixels within kPictureSideRule. False for anything else.
bool readPictureSize(const std::string& text, int& width, int& height);

// A picture's size in pixels: --size as readPictureSize reads it, else
// fallback; refuses anything else.
struct PictureSize {
  int width = 0, height = 0;
};
PictureSize pictureSize(const std::string& text, PictureSize fallback);

// One picture drawn into bytes in place of the files of --png and --svg.
struct PictureInMemory {
  PictureFormat format = PictureFormat::Png;
  std::string* bytes = nullptr;  // null: the pictures go to their files
};

// What draws one picture in format into bytes: "" when drawn, else the reason.
using DrawPicture = std::function<std::string(PictureFormat format, std::string& bytes)>;

// The pictures asked for, each drawn by draw: into memory when it is given,
// else to the files of --png and --svg, each written through the one file
// write. Throws FileError.
void putPictures(const std::string& png, const std::string& svg, const PictureInMemory& memory,
                 const DrawPicture& draw);

struct ChartPictureOptions {
  std::string png, svg, size;
  std::string style;         // "heat" (or empty) or "text"
  std::string solarHeading;  // with --solar: a heading line saying where the indices came from
  PictureInMemory memory;    // for the web server
  bool inMemory() const { return memory.bytes != nullptr; }
  bool wanted() const { return !png.empty() || !svg.empty() || inMemory(); }
};
void addChartPictureOptions(CLI::App* chart, ChartPictureOptions& o);

// The chart of p (PMODE set, the path as the options left it) as pictures.
int writeChartPictures(Params& p, const ChartPictureOptions& o, std::ostream& out);

}  // namespace orba
