// orba36 map and the pictures: each map point is the prediction calc and
// bands give for that point, the thread count changes no byte, the pictures
// open and show what they should, and bad input is refused on one line.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "cli/command_line.h"
#include "cli/map_legend.h"
#include "locations/qth_file.h"
#include "maps/coastline.h"
#include "maps/geo.h"
#include "render/picture.h"
#include "runners/map_runner.h"
#include "settings/amateur_bands.h"
#include "settings/emissions.h"
#include "support/command_run.h"
#include "support/folders.h"

namespace orba {
namespace {

using nlohmann::json;

using testing::Result;
using testing::run;

const std::vector<std::string> kSetting = {"--date",  "2024-03-20", "--time", "14:00",
                                           "--local", "51.5,0.1",   "--freq", "14.1"};
// The chart runs over every frequency: it takes no --freq.
const std::vector<std::string> kChartSetting = {"--date", "2024-03-20", "--time", "14:00", "--local", "51.5,0.1"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more = kSetting) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::string shortest(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A one-point map at (lat, lon): the north-west corner of a one-degree region.
json pointMap(const std::filesystem::path& dir, float lat, float lon, const std::vector<std::string>& more,
              const std::vector<std::string>& setting = kSetting) {
  const std::string region = shortest(std::max(-90.0f, lat - 1)) + "," + shortest(lat) + "," + shortest(lon) + "," +
                             shortest(lon == -180 ? 179 : lon - 1);
  Result r = run(with(with({"map", "--json", "--grid", "1", "--region", region}, setting), more), dir);
  EXPECT_EQ(r.status, 0) << r.err;
  json j = json::parse(r.out);
  EXPECT_FLOAT_EQ(j["latitudes"][0].get<float>(), lat);
  EXPECT_FLOAT_EQ(j["longitudes"][0].get<float>(), lon);
  return j["points"][0];
}

TEST(MapCommand, EachPointIsThePredictionOfCalcAndBands) {
  auto dir = testing::freshFolder();
  // The MUF of a point is calc's MUF for that point as the remote site.
  const struct {
    float lat, lon;
  } points[] = {{40, 75}, {-34, -18.5}, {55.7f, -37.6f}, {35.7f, -139.7f}, {51.5f, 0.1f}, {90, 0}, {-90, 180}};
  for (const auto& pt : points) {
    json m = pointMap(dir, pt.lat, pt.lon, {"--value", "muf"});
    Result c = run(with({"calc", "--json", "--remote",
                         shortest(std::max(-89.9f, std::min(89.9f, pt.lat))) + "," + shortest(pt.lon)}),
                   dir);
    ASSERT_EQ(c.status, 0) << c.err;
    // Beyond 89.9 calc refuses the point; the map steps it in as the
    // site-separation rule does, so it is calc's point at 89.9.
    json calc = json::parse(c.out);
    EXPECT_EQ(m["value"], calc["pass1"]["MUF"]) << pt.lat << "," << pt.lon;
  }
  // The LUF of a point is the chart's LUF at the map's hour (0: none).
  for (const auto& pt : {points[0], points[2], points[3]}) {
    json m = pointMap(dir, pt.lat, pt.lon, {"--value", "luf"});
    Result c =
        run(with({"chart", "--json", "--remote", shortest(pt.lat) + "," + shortest(pt.lon)}, kChartSetting), dir);
    ASSERT_EQ(c.status, 0) << c.err;
    const json hour = json::parse(c.out)["hours"][14];
    EXPECT_EQ(m["value"], hour["luf"].is_null() ? json(0) : hour["luf"]) << pt.lat << "," << pt.lon;
  }
  // The status of a point is band openings' status for the record there.
  Result b = run(with({"bands", "--json", "--emission", "CW"}), dir);
  ASSERT_EQ(b.status, 0) << b.err;
  int compared = 0;
  const json entries = json::parse(b.out)["entries"];
  for (const json& e : entries) {
    if (!e.contains("status")) continue;  // a prefix the file lacks
    QthSearch found = qthSearch((dir / "ORBA.QTH").string(), e["prefix"].get<std::string>());
    ASSERT_TRUE(found.matched);
    json m = pointMap(dir, found.record.lat, found.record.lon, {"--value", "status", "--emission", "CW"});
    EXPECT_EQ(m["rating"], e["status"]) << e["prefix"];
    ++compared;
    if (compared == 6) break;
  }
  EXPECT_EQ(compared, 6);
}

// The map's JSON begins as calc's: the format and the same inputs, less the
// remote site (every point is one), with the grid, region and projection;
// best-band names no one frequency, and rates at the emission's bandwidth.
TEST(MapCommand, TheJsonInputsAreCalcsWithTheGrid) {
  auto dir = testing::freshFolder();
  const Result c = run(with({"calc", "--json", "--remote", "10,10"}), dir);
  const Result m = run(with({"map", "--json", "--grid", "10", "--projection", "azimuthal"}), dir);
  ASSERT_EQ(m.status, 0) << m.err;
  const json map = json::parse(m.out);
  json calc = json::parse(c.out);
  EXPECT_EQ(map["format"], calc["format"]);
  EXPECT_EQ(map.begin().key(), "format");
  calc["inputs"].erase("remote");
  calc["inputs"]["emission"] = "SS";
  calc["inputs"]["bandwidth_hz"] = 2500;  // every value is made in the emission's bandwidth
  calc["inputs"]["grid"] = 10.0;
  calc["inputs"]["region"] = json::parse("[-90.0, 90.0, 180.0, -180.0]");
  calc["inputs"]["projection"] = "azimuthal";
  EXPECT_EQ(map["inputs"], calc["inputs"]);
  EXPECT_EQ(map["inputs"]["date"], "2024-03-20");

  const json best =
      json::parse(run(with({"map", "--json", "--grid", "10", "--value", "best-band", "--emission", "FT8"}), dir).out);
  EXPECT_TRUE(best["inputs"]["freq_mhz"].is_null());
  EXPECT_EQ(best["inputs"]["bandwidth_hz"], 2500);
  EXPECT_EQ(best["inputs"]["emission"], "FT8");
}

TEST(MapCommand, TheThreadCountChangesNoByte) {
  auto dir = testing::freshFolder();
  for (const char* value : {"snr", "status", "best-band"}) {
    Result one = run(with({"map", "--json", "--grid", "6", "--value", value, "--threads", "1"}), dir);
    Result eight = run(with({"map", "--json", "--grid", "6", "--value", value, "--threads", "8"}), dir);
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, eight.out) << value;
    json j = json::parse(one.out);
    EXPECT_EQ(j["latitudes"].size(), 31u);
    EXPECT_EQ(j["longitudes"].size(), 60u);
    EXPECT_EQ(j["points"].size(), 31u * 60u);
  }
  Result csv = run(with({"map", "--csv", "--grid", "10", "--threads", "3"}), dir);
  ASSERT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out.substr(0, 14), "lat,lon,value\n");
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 1 + 19 * 36);
  EXPECT_EQ(csv.out, run(with({"map", "--csv", "--grid", "10", "--threads", "1"}), dir).out);
  // 0 is every core, as for dx.
  EXPECT_EQ(csv.out, run(with({"map", "--csv", "--grid", "10", "--threads", "0"}), dir).out);
}

// Pixel of a PNG as 0xRRGGBB, and the picture's size.
struct Png {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const {
    return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] & 0xffffff;
  }
};

Png readPng(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  char header[8];
  f.read(header, 8);
  EXPECT_EQ(std::string(header, 8), "\x89PNG\r\n\x1a\n");
  Png p;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  p.width = cairo_image_surface_get_width(s);
  p.height = cairo_image_surface_get_height(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.pixels.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]);
  cairo_surface_destroy(s);
  return p;
}

// An AM path from the Pacific whose SNR falls between Fair in 2800 Hz and
// Poor in the emission's 6000 Hz at (40, -120).
const std::vector<std::string> kAmPath = {
    "--emission", "AM",  "--local",         "-2.6,-119.8", "--date",           "1980-04-18", "--time",  "04:00",
    "--flux",     "294", "--a-index",       "12",          "--power",          "1500",       "--noise", "UR",
    "--zone",     "3",   "--local-antenna", "TH:288",      "--remote-antenna", "DI:165",     "--gain",  "INT",
    "--takeoff",  "0",   "--antipodal",     "100",         "--freq",           "16.122"};

// Every value of a point is made in the emission's bandwidth, in which its
// rating is the one band openings give a record there; the inputs say so.
TEST(MapCommand, EveryValueIsMadeInTheEmissionsBandwidth) {
  auto dir = testing::freshFolder();
  const json status = json::parse(run(with({"map", "--json", "--grid", "10", "--value", "status"}, kAmPath), dir).out);
  const std::size_t at = 5 * 36 + 30;  // (40, -120): the sixth row from 90, the 31st column from 180
  ASSERT_EQ(status["latitudes"][5], 40.0);
  ASSERT_EQ(status["longitudes"][30], -120.0);
  EXPECT_EQ(status["points"][at]["rating"], "Poor");
  for (const char* value : {"snr", "signal", "probability", "muf", "luf"}) {
    const Result r = run(with({"map", "--json", "--grid", "10", "--value", value}, kAmPath), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["inputs"]["bandwidth_hz"], 6000) << value;
    ASSERT_EQ(j["points"].size(), status["points"].size());
    for (std::size_t k = 0; k < j["points"].size(); ++k) {
      EXPECT_EQ(j["points"][k]["rating"], status["points"][k]["rating"]) << value << " point " << k;
      EXPECT_EQ(j["points"][k]["snr"], status["points"][k]["snr"]) << value << " point " << k;
      // The SNR also under the name every other output gives it.
      EXPECT_EQ(j["points"][k]["snr_db"], j["points"][k]["snr"]) << value << " point " << k;
    }
    if (std::string(value) == "snr") { EXPECT_EQ(j["points"][at]["value"], status["points"][at]["snr"]); }
  }
  // The digital modes are measured in 2500 Hz; a bandwidth, which could
  // change nothing, is refused.
  const Result ft8 = run(with({"map", "--json", "--grid", "10", "--value", "muf", "--emission", "FT8"}), dir);
  EXPECT_EQ(json::parse(ft8.out)["inputs"]["bandwidth_hz"], 2500);
  const Result bandwidth =
      run(with({"map", "--json", "--grid", "10", "--value", "muf", "--emission", "FT8", "--bandwidth", "500"}), dir);
  EXPECT_EQ(bandwidth.status, 2);
  EXPECT_EQ(bandwidth.err, "orba36: --bandwidth is an option of calc and chart, not of map (see orba36 map --help)\n");
}

// Near London on 20 m FT8 in December the band is open above the MUF: its
// own class below Poor in the JSON, the terminal map and the pictures, with
// the rating dx gives the same place.
const std::vector<std::string> kAboveMuf = {"--date", "2026-12-21", "--time", "15:00",   "--band",
                                            "20m",    "--emission", "FT8",    "--value", "status"};

TEST(MapCommand, AboveTheMufIsAClassOfItsOwnBelowPoor) {
  auto dir = testing::freshFolder();
  const Result r = run(with({"map", "--json", "--region", "50,54,-2,2", "--grid", "1"}, kAboveMuf), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const json j = json::parse(r.out);
  EXPECT_EQ(j["steps"], json::parse(R"(["Closed", "above MUF", "Poor", "Fair", "Good"])"));
  int above = 0;
  for (const json& pt : j["points"]) {
    const std::string rating = pt["rating"];
    if (rating.ends_with("%")) {
      ++above;
      EXPECT_EQ(pt["step"], 1) << rating;
      EXPECT_EQ(pt["value"], 1.0) << rating;
    } else {
      EXPECT_EQ(j["steps"][pt["step"].get<std::size_t>()], rating);
    }
  }
  EXPECT_GT(above, 0);
  const Result dx = run({"dx", "--json", "--emission", "FT8", "--prefix", "G", "--bands", "20", "--date", "2026-12-21",
                         "--time", "15:00"},
                        dir);
  ASSERT_EQ(dx.status, 0) << dx.err;
  const json england = json::parse(dx.out)["entities"][0];
  const json london = pointMap(dir, england["lat"], england["lon"], {}, kAboveMuf);
  EXPECT_EQ(london["rating"], england["bands"][0]["status"]);
  EXPECT_EQ(london["step"], 1);

  // On the terminal: a symbol and a legend entry of its own, and no Good.
  const Result plain = run(with({"map", "--no-color", "--region", "45,60,10,-10", "--grid", "1"}, kAboveMuf), dir);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto legend = plain.out.find("Band openings rating: blank Closed .. above MUF :: Poor == Fair %% Good");
  ASSERT_NE(legend, std::string::npos) << plain.out;
  const std::string body = plain.out.substr(0, legend);
  EXPECT_NE(body.find('.'), std::string::npos);
  EXPECT_EQ(body.find('%'), std::string::npos);

  // In the pictures: the class's own colour where Good's was, in the legend too.
  const std::string png = (dir / "above.png").string(), svg = (dir / "above.svg").string();
  ASSERT_EQ(
      run(with({"map", "--region", "45,60,10,-10", "--grid", "1", "--png", png, "--svg", svg, "--size", "400x300"},
               kAboveMuf),
          dir)
          .status,
      0);
  const Png p = readPng(png);
  const std::uint32_t aboveColour = 0x820000, goodColour = 0x14aa28;
  EXPECT_GT(std::count(p.pixels.begin(), p.pixels.end(), 0xff000000u | aboveColour), 1000);
  std::ifstream f(svg);
  const std::string svgText{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  EXPECT_NE(svgText.find("rgb(50.980392%,0%,0%)"), std::string::npos);  // 130, 0, 0
  // Good is in the legend only: a swatch of it, no map of it.
  EXPECT_LT(std::count(p.pixels.begin(), p.pixels.end(), 0xff000000u | goodColour), 400);
}

// The best band of a point ranks as dx ranks an entity's bands: Good, Fair,
// Poor, above the MUF by its probability, then Closed (never the best).
const std::vector<std::string> kSouthPacific = {
    "--emission", "SS",  "--local",         "-46.1,-118.6", "--date",           "2004-12-01", "--time",  "11:30",
    "--flux",     "190", "--a-index",       "48",           "--power",          "1500",       "--noise", "RE",
    "--zone",     "VE8", "--local-antenna", "DI:206",       "--remote-antenna", "TH:82",      "--gain",  "INT",
    "--takeoff",  "5",   "--antipodal",     "25",           "--antipodean"};

TEST(MapCommand, TheBestBandRanksAsDxRanksAnEntitysBands) {
  auto dir = testing::freshFolder();
  // At the two points a band above the MUF (17 m, 2 % and 38 %) was taken
  // for a better one: each band's status there, ranked in that order.
  for (const GeoPoint g : {GeoPoint{-90, 160}, GeoPoint{-30, 150}}) {
    const json best = pointMap(dir, float(g.lat), float(g.lon), {"--value", "best-band"}, kSouthPacific);
    std::string expected = "Closed";
    std::tuple<int, int, double> top{0, 0, 0};  // grade, probability above the MUF, SNR
    for (const AmateurBand& band : amateurBands()) {
      if (usualFrequency(*emissionOfCode("SS"), band) <= 0) continue;
      const json pt =
          pointMap(dir, float(g.lat), float(g.lon), {"--value", "status", "--band", band.name}, kSouthPacific);
      const std::string rating = pt["rating"];
      const int grade = pt["step"];
      const int pp = rating.ends_with("%") ? std::stoi(rating) : 0;
      const std::tuple<int, int, double> rank{grade, pp, pt["snr"].get<double>()};
      if (grade > 0 && rank > top) top = rank, expected = std::string(band.name) + " " + rating;
    }
    EXPECT_EQ(best["rating"], expected) << g.lat << "," << g.lon;
    EXPECT_EQ(expected.substr(0, 4), "20m ");
  }
  // dx's best band of an entity is the map's best band at its record.
  for (const char* prefix : {"VK", "JA", "G", "ZS", "W6", "KH6"}) {
    std::vector<std::string> dxArgs = {"dx", "--json", "--prefix", prefix};
    dxArgs.insert(dxArgs.end(), kSouthPacific.begin(), kSouthPacific.end());
    const Result dx = run(dxArgs, dir);
    ASSERT_EQ(dx.status, 0) << dx.err;
    const json entity = json::parse(dx.out)["entities"][0];
    const json best = pointMap(dir, entity["lat"], entity["lon"], {"--value", "best-band"}, kSouthPacific);
    const json& b = entity["best"];  // null when every band is closed
    EXPECT_EQ(best["rating"],
              b.is_null() ? "Closed" : b["band"].get<std::string>() + " " + b["status"].get<std::string>())
        << prefix;
  }
}

// The JSON is written as the points come, block by block, in the bytes the
// whole object's dump gives; only the pictures and the terminal map read the
// outlines (each test runs in a process of its own).
TEST(MapCommand, JsonIsStreamedInTheWholeObjectsBytesWithoutTheCoastline) {
  if (builtInCoastlineRead()) GTEST_SKIP() << "another test of this process drew a map";
  auto dir = testing::freshFolder();
  const Result r = run(with({"map", "--json", "--grid", "1", "--region", "-90,90,180,-180"}), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out);
  EXPECT_EQ(j.dump() + "\n", r.out);
  ASSERT_GT(j["points"].size(), kMapBlock);  // more than one block
  // The first point of the second block is its grid point's.
  const std::size_t k = kMapBlock, columns = j["longitudes"].size();
  const json pt = pointMap(dir, j["latitudes"][k / columns], j["longitudes"][k % columns], {});
  EXPECT_EQ(json::parse(j["points"][k].dump()), pt);
  const Result csv = run(with({"map", "--csv", "--grid", "10"}), dir);
  ASSERT_EQ(csv.status, 0);
  EXPECT_FALSE(builtInCoastlineRead());
  run(with({"map", "--no-color", "--grid", "10"}), dir);
  EXPECT_TRUE(builtInCoastlineRead());
}

TEST(MapCommand, PicturesOpenAtTheirSizeWithLandAndSea) {
  auto dir = testing::freshFolder();
  const std::string png = (dir / "map.png").string(), svg = (dir / "map.svg").string();
  // An azimuthal map centred on London that computes Europe only: beyond the
  // region it shows plain land and sea.
  Result r = run(with({"map", "--projection", "azimuthal", "--region", "35,70,15,-40", "--png", png, "--svg", svg,
                       "--size", "800x900"}),
                 dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Wrote " + png), std::string::npos);
  Png p = readPng(png);
  EXPECT_EQ(p.width, 800);
  EXPECT_EQ(p.height, 900);
  // The disc's centre and radius: the frame is the widest square that fits
  // between heading and legend; find it from the rim's pixels on the middle row.
  int y = -1;
  for (int yy = 0; yy < p.height && y < 0; ++yy)
    if (p.at(p.width / 2, yy) != 0xffffff && yy > 55) y = yy;  // the top of the rim, below the heading
  ASSERT_GT(y, 0);
  const double top = y, radius = (p.width - 20) / 2.0, cx = p.width / 2.0;
  const AzimuthalEquidistant az({51.5, 0.1});
  auto pixelOf = [&](GeoPoint g) {
    auto q = az.forward(g);
    return p.at(int(cx - radius + q->x * 2 * radius), int(top + q->y * 2 * radius));
  };
  EXPECT_EQ(pixelOf({-23.7, -133.9}), 0xd6cdb4u);  // Alice Springs: land
  EXPECT_EQ(pixelOf({-30, 15}), 0xbed6ebu);        // the South Atlantic: sea
  EXPECT_EQ(pixelOf({25, 140}), 0xbed6ebu);        // the Pacific off Mexico
  EXPECT_EQ(pixelOf({-10, 55}), 0xd6cdb4u);        // Brazil
  std::string svgText;
  {
    std::ifstream f(svg);
    std::ostringstream t;
    t << f.rdbuf();
    svgText = t.str();
  }
  EXPECT_NE(svgText.find("<svg"), std::string::npos);
  // The SVG at the size asked for, in pixels (in points a viewer shows it a third larger).
  EXPECT_NE(svgText.find("width=\"800px\" height=\"900px\""), std::string::npos) << svgText.substr(0, 300);
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("xmllint --noout " + svg).c_str()), 0);
  }
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".XXX"), std::string::npos);
}

TEST(MapCommand, ChartPictureCellsAreTheChartsCells) {
  auto dir = testing::freshFolder();
  const std::vector<std::string> path = {"--remote", "40,75"};
  const std::string png = (dir / "chart.png").string();
  Result r =
      run(with(with({"chart", "--png", png, "--size", "1000x700", "--style", "text"}, kChartSetting), path), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  Result j = run(with(with({"chart", "--json"}, kChartSetting), path), dir);
  ASSERT_EQ(j.status, 0);
  Png p = readPng(png);
  ASSERT_EQ(p.width, 1000);
  ChartPicture layout;
  layout.style = ChartStyle::Text;
  layout.heading.resize(6);     // the printed chart's heading without its rules
  layout.characters.resize(1);  // the characters explained under the legend
  int cells = 0;
  const json chart = json::parse(j.out);
  for (const json& hour : chart["hours"]) {
    for (const json& c : hour["cells"]) {
      const int h = hour["hour"], mhz = c["mhz"];
      ChartCellBox box = chartCellBox(layout, 1000, 700, h, mhz);
      // The cell shows its ground: cyan for multipath, magenta for the
      // optimum, grey otherwise (the screen's colours).
      if (c["char"] == "|") continue;  // the marker's stroke runs through the cell
      const bool blank = c["char"] == " ";
      std::uint32_t expected = 0xaaaaaa;
      if (c["multipath"]) expected = 0x00aaaa;
      if (c["optimum"] && !blank) expected = 0xaa00aa;
      // Four spots between the character and the edges: the MUF curve and
      // the LUF mark may cross some of them, never all.
      std::uint32_t ground = 0;
      for (double fx : {0.2, 0.75})
        for (double fy : {0.15, 0.85}) {
          const std::uint32_t spot = p.at(int(box.x + box.w * fx), int(box.y + box.h * fy));
          if (ground == 0 || spot == expected) ground = spot;
        }
      EXPECT_EQ(ground, expected) << h << " h " << mhz << " MHz";
      ++cells;
    }
  }
  EXPECT_GT(cells, 50);
}

// The heat map: each cell in the colour of the map's step for its SNR (or
// signal), the cells above the hour's last one left grey; the picture's top
// is the chart's highest cell.
TEST(MapCommand, HeatMapCellsAreColouredByTheMapsSteps) {
  auto dir = testing::freshFolder();
  // In S-units and, as the title says with --db, in tens of dB.
  for (const auto& [signal, dB] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
    std::vector<std::string> path = {"--remote", "40,75"};
    if (signal) path.push_back("--signal");
    if (dB) path.push_back("--db");
    const std::string png = (dir / "heat.png").string();
    Result r = run(with(with({"chart", "--png", png, "--size", "1200x800"}, kChartSetting), path), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    Result j = run(with(with({"chart", "--json"}, kChartSetting), path), dir);
    ASSERT_EQ(j.status, 0);
    const Png p = readPng(png);
    const json chart = json::parse(j.out);
    const Legend legend = mapLegend(signal ? MapValue::Signal : MapValue::Snr, dB);
    ChartPicture layout;  // the geometry: the heading's lines and the chart's top
    layout.heading.resize(6);
    layout.rows.resize(24);
    for (const json& hour : chart["hours"])
      for (const json& c : hour["cells"])
        layout.rows[0].cells.push_back({c["mhz"].get<int>(), ' ', 0, 7, 0, false, false});
    int checked = 0, steps = 0;
    std::vector<bool> seen(legend.steps.size());
    for (const json& hour : chart["hours"]) {
      const int h = hour["hour"];
      int last = 0;
      for (const json& c : hour["cells"]) {
        const int mhz = c["mhz"];
        last = mhz;
        if (c["multipath"] || c["optimum"] || h == 14) continue;  // hatched, framed, the hour's frame
        const int step = c["char"] == " " ? 0
                         : signal         ? signalStep(c["signal_dbm"].get<float>(), dB)
                                          : snrStep(c["snr_db"].get<float>(), dB);
        const ChartCellBox box = chartCellBox(layout, 1200, 800, h, mhz);
        const Rgb want = legend.steps[std::size_t(step)].colour;
        const std::uint32_t expected = (std::uint32_t(want.r) << 16) | (std::uint32_t(want.g) << 8) | want.b;
        // Spots in the cell: the MUF and LUF lines cross some, never all.
        bool found = false;
        for (double fx : {0.2, 0.8})
          for (double fy : {0.2, 0.8})
            found = found || p.at(int(box.x + box.w * fx), int(box.y + box.h * fy)) == expected;
        EXPECT_TRUE(found) << h << " h " << mhz << " MHz, step " << step;
        seen[std::size_t(step)] = true;
        ++checked;
      }
      if (last + 1 < chartTop(layout) && h != 14) {
        const ChartCellBox box = chartCellBox(layout, 1200, 800, h, chartTop(layout));
        EXPECT_EQ(p.at(int(box.x + box.w * 0.5), int(box.y + box.h * 0.5)), 0xe1e1e1u) << h << " h, not computed";
      }
    }
    for (bool s : seen) steps += s ? 1 : 0;
    EXPECT_GT(checked, 100);
    EXPECT_GE(steps, 3) << "the path shows too few steps to tell a colour from another";
  }
  Result bad = run(with({"chart", "--png", (dir / "x.png").string(), "--style", "bars"}, kChartSetting), dir);
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--style: \"bars\" is not accepted; expected heat or text"), std::string::npos) << bad.err;
}

// A colour on a ground of little contrast is drawn in black or white: the
// screens' light cyan digits on the cyan multipath cells.
TEST(MapCommand, PictureCharactersStayReadableOnTheirGround) {
  const Rgb lightCyan = pcColour(11), cyan = pcColour(3), grey = pcColour(7), black = pcColour(0);
  const Rgb onCyan = readableOn(lightCyan, cyan);
  EXPECT_FALSE(onCyan.r == lightCyan.r && onCyan.g == lightCyan.g && onCyan.b == lightCyan.b);
  const Rgb onGrey = readableOn(black, grey);
  EXPECT_TRUE(onGrey.r == 0 && onGrey.g == 0 && onGrey.b == 0);
  // The palette is the classic one the screens were drawn for.
  EXPECT_TRUE(grey.r == 170 && grey.g == 170 && grey.b == 170);
  const Rgb white = pcColour(15), brown = pcColour(6);
  EXPECT_TRUE(white.r == 255 && white.g == 255 && white.b == 255);
  EXPECT_TRUE(brown.r == 170 && brown.g == 85 && brown.b == 0);
}

// Each value's heading and legend name the quantity and its unit.
// On a 16-colour terminal the status steps are five colours of their own
// hue: above the MUF and Poor were red and light red, one red on many terminals.
TEST(MapCommand, TheStatusStepsDifferOnSixteenColours) {
  const Legend status = mapLegend(MapValue::Status, false);
  std::set<int> hues;
  for (const LegendStep& s : status.steps) hues.insert(s.pc & 7);
  EXPECT_EQ(hues.size(), status.steps.size());
}

TEST(MapCommand, EveryValueNamesItsQuantityAndUnit) {
  auto dir = testing::freshFolder();
  const struct {
    const char* value;
    std::vector<std::string> more;
    const char* title;
  } cases[] = {
      {"snr", {}, "SNR, S-units of 6 dB"},
      {"snr", {"--db"}, "SNR, dB"},
      {"signal", {}, "Signal, S-units (S9 -73 dBm)"},
      {"signal", {"--db"}, "Signal, dB over -127 dBm"},
      {"status", {}, "Band openings rating"},
      {"probability", {}, "MUF probability, % (MUF above the frequency)"},
      {"muf", {}, "MUF, MHz (highest band below it)"},
      {"luf", {}, "LUF, MHz (lowest band above it)"},
      {"best-band", {}, "Best band (band openings rating)"},
  };
  for (const auto& c : cases) {
    Result r = run(with(with({"map", "--grid", "10", "--value", c.value}), c.more), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(std::string("COVERAGE MAP  ") + c.title + ",", 0), 0u) << r.out.substr(0, 100);
    EXPECT_NE(r.out.find(std::string("\n") + c.title + ":"), std::string::npos) << c.value << " legend";
  }
}

// The plain terminal map: the legend says what its blank cells are, a
// region's edges are labelled, a disc has its edge, and a site given by its
// coordinates alone is named by them.
TEST(MapCommand, ThePlainMapExplainsItsMarksAndLabelsItsEdges) {
  if (isatty(STDOUT_FILENO)) GTEST_SKIP() << "standard output is a terminal";
  auto dir = testing::freshFolder();
  Result r = run(with({"map", "--grid", "2", "--region", "35,70,15,-40"}), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" blank <S0 .. S0-1"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("__"), std::string::npos);
  for (const char* label : {"\n70N ", "\n35N ", "\n65N ", "15W", "40E", " 0 "})
    EXPECT_NE(r.out.find(label), std::string::npos) << label << "\n" << r.out;
  // The point in the plain form, once; never "Longitude -10" for 10 E.
  EXPECT_NE(r.out.find("Local Site  51.5 N 0.1 W\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Longitude"), std::string::npos);
  Result named = run({"map", "--grid", "10", "--date", "2024-03-20", "--time", "14:00", "--local-prefix", "DL"}, dir);
  EXPECT_NE(named.out.find("Local Site  Germany                     51 N 10 E\n"), std::string::npos) << named.out;
  EXPECT_NE(r.out.find("@@ 51.5 N 0.1 W"), std::string::npos);
  Result az = run(with({"map", "--grid", "10", "--projection", "azimuthal"}), dir);
  ASSERT_EQ(az.status, 0) << az.err;
  EXPECT_NE(az.out.find("oo edge (antipode)"), std::string::npos);
  EXPECT_NE(az.out.find("ooooo"), std::string::npos);  // the rim across the top
}

// Pictures at the extremes of the sizes taken, of the world and of regions
// much wider than high or higher than wide: the map keeps a frame inside the
// picture, above its labels and legend, and is drawn (a 1600x200 plate map
// once crossed the bounds of a clamp, an abort under _GLIBCXX_ASSERTIONS).
TEST(MapCommand, EverySizeGetsASoundLayout) {
  const std::vector<std::pair<int, int>> sizes{{200, 200},  {8000, 200}, {200, 8000}, {1400, 220},
                                               {1600, 200}, {2400, 200}, {200, 2400}, {1600, 960}};
  const PlateCarree world(Region{}), wide(Region{0, 0.25, 180, -180}), high(Region{-90, 90, 10, 9.75});
  const AzimuthalEquidistant azimuthal(GeoPoint{51.5, 0.1});
  for (const Projection* projection : std::initializer_list<const Projection*>{&world, &wide, &high, &azimuthal}) {
    const auto* plate = dynamic_cast<const PlateCarree*>(projection);
    const Region region = plate ? plate->region() : Region{};
    const Grid grid = makeGrid(region, 1);
    MapLayers m;
    m.projection = projection;
    m.grid = &grid;
    m.steps.assign(grid.size(), 0);
    m.legend = {"SNR (dB)", {{"low", {200, 0, 0}}, {"high", {0, 200, 0}}}};
    m.heading = {"A heading", "of three", "lines"};
    m.centre = {{51.5, 0.1}, "G"};
    for (const auto& [width, height] : sizes) {
      std::ostringstream what;
      what << width << "x" << height << " of " << region.south << "," << region.north << "," << region.west << ","
           << region.east << (plate ? "" : " azimuthal");
      const MapPictureLayout l = mapPictureLayout(m, width, height);
      EXPECT_GE(l.w, 1) << what.str();
      EXPECT_GE(l.h, 1) << what.str();
      EXPECT_GE(l.x, 0) << what.str();
      EXPECT_LE(l.x + l.w, width) << what.str();
      EXPECT_GE(l.y, l.textSize) << what.str();
      // The frame, and a plate map's longitudes below it, stay above the legend's first row.
      EXPECT_LE(l.y + l.h + (plate ? l.textSize * 1.4 : 0), height - l.textSize * 5.4) << what.str();
      EXPECT_GE(l.textSize, 4) << what.str();
      if (width * height > 2'000'000) continue;  // the largest are laid out, not drawn
      std::string bytes;
      EXPECT_EQ(renderMapPicture(m, PictureFormat::Png, width, height, bytes), "") << what.str();
      EXPECT_GT(bytes.size(), 100u) << what.str();
    }
  }
}

// --map-only: the picture holds the map and its edge labels, no heading and
// no legend (fewer glyphs by far), and the frame takes the picture's height.
TEST(MapCommand, TheMapAloneTakesThePicture) {
  const auto dir = testing::freshFolder();
  auto glyphs = [&](const std::vector<std::string>& more) {
    const std::string svg = (dir / "map.svg").string();
    std::vector<std::string> args{"map", "--grid", "10", "--svg", svg, "--size", "1600x820"};
    args.insert(args.end(), more.begin(), more.end());
    const Result r = run(with(args), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream f(svg);
    const std::string text{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    std::size_t n = 0;
    for (auto at = text.find("xlink:href=\"#glyph"); at != std::string::npos;
         at = text.find("xlink:href=\"#glyph", at + 1))
      ++n;
    return n;
  };
  const std::size_t whole = glyphs({}), alone = glyphs({"--map-only"});
  EXPECT_GT(alone, 20u);  // the edge labels and the site's name
  EXPECT_LT(alone * 3, whole);
  const PlateCarree world(Region{});
  const Grid grid = makeGrid(Region{}, 10);
  MapLayers m;
  m.projection = &world;
  m.grid = &grid;
  m.steps.assign(grid.size(), 0);
  m.heading = {"A heading"};
  m.mapOnly = true;
  const MapPictureLayout l = mapPictureLayout(m, 1600, 820);
  EXPECT_LT(l.y, l.textSize);
  EXPECT_GE(l.w, 1500);
  EXPECT_LE(l.y + l.h + l.textSize * 1.4, 820);
}

TEST(MapCommand, TheTerminalMapIntoAPipeIsPlainText) {
  if (isatty(STDOUT_FILENO)) GTEST_SKIP() << "standard output is a terminal";
  auto dir = testing::freshFolder();
  setenv("COLORTERM", "truecolor", 1);
  Result r = run(with({"map", "--grid", "10"}), dir);
  unsetenv("COLORTERM");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_NE(r.out.find("COVERAGE MAP"), std::string::npos);
  EXPECT_NE(r.out.find('@'), std::string::npos);  // the local site, in plain text
  EXPECT_NE(r.out.find("\n    Frequency  14.1  MHz.                   Time 14:00"), std::string::npos) << r.out;
  // The best band rates each band at its own frequency: the heading names no one frequency.
  r = run(with({"map", "--grid", "10", "--value", "best-band"}), dir);
  EXPECT_EQ(r.out.find("Frequency"), std::string::npos);
  EXPECT_NE(r.out.find("\n    Bands  80m to 6m (usual frequencies)    Time 14:00"), std::string::npos) << r.out;
}

TEST(MapCommand, ChartJsonWithAPictureIsPrintedNotDropped) {
  auto dir = testing::freshFolder();
  const std::string png = (dir / "chart.png").string();
  Result plain = run(with({"chart", "--json"}, kChartSetting), dir);
  Result both = run(with({"chart", "--json", "--png", png}, kChartSetting), dir);
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, plain.out);  // the JSON alone: no "Wrote" line in it
  EXPECT_TRUE(std::filesystem::exists(png));
}

TEST(MapCommand, BadOptionsAreRefusedOnOneLine) {
  auto dir = testing::freshFolder();
  const std::vector<std::vector<std::string>> bad = {
      {"--grid", "0.1"},
      {"--grid", "11"},
      {"--grid", "two"},
      {"--region", "10,5,0,1"},
      {"--region", "1,2,3"},
      {"--region", "0,10,20,20"},
      {"--region", "-95,0,0,10"},
      {"--value", "noise"},
      {"--band", "11m"},
      {"--band", "30m"},
      {"--projection", "mercator"},
      {"--threads", "1.5"},
      {"--threads", "1025"},
      {"--size", "10x10"},
      {"--size", "800"},
      {"--emission", "PSK"},
      {"--band", "20m", "--freq", "14"},
      {"--json", "--csv", "--grid", "10"},  // one of the two, not the JSON alone without a word
      {"--remote", "10,10"},                // every point is the remote site: not taken and ignored
      {"--remote-prefix", "JA"},
  };
  for (const auto& args : bad) {
    std::vector<std::string> a = {"map", "--date", "2024-03-20", "--time", "14:00"};
    a.insert(a.end(), args.begin(), args.end());
    Result r = run(a, dir);
    EXPECT_EQ(r.status, 2) << args[0] << " " << args[1] << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << args[0];
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("orba36: ", 0), 0u) << r.err;
  }
  Result size = run(with({"chart", "--png", (dir / "c.png").string(), "--size", "9000x300"}, kChartSetting), dir);
  EXPECT_EQ(size.status, 2);
  // Marks: a missing file is a file error, a line that is no point a usage error.
  Result missing = run(with({"map", "--mark", (dir / "none.txt").string()}), dir);
  EXPECT_EQ(missing.status, 1);
  std::ofstream(dir / "marks.txt") << "35.7,-139.7,Tokyo\nnot a point\n";
  Result damaged = run(with({"map", "--mark", (dir / "marks.txt").string()}), dir);
  EXPECT_EQ(damaged.status, 2);
  EXPECT_NE(damaged.err.find("line 2"), std::string::npos);
}

TEST(MapCommand, AnUnwritablePictureNamesTheFileAndLeavesNothing) {
  auto dir = testing::freshFolder();
  std::ofstream(dir / "plain") << "a file, not a folder\n";
  std::filesystem::create_directory(dir / "taken.png");
  const std::string cases[] = {(dir / "plain" / "map.png").string(), (dir / "no" / "such" / "map.svg").string(),
                               (dir / "taken.png").string()};
  for (const std::string& target : cases) {
    for (const char* command : {"map", "chart"}) {
      const bool svg = target.ends_with(".svg");
      Result r = run(with({command, svg ? "--svg" : "--png", target, "--grid", "10"}), dir);
      if (std::string(command) == "chart")
        r = run(with({command, svg ? "--svg" : "--png", target}, kChartSetting), dir);
      EXPECT_EQ(r.status, 1) << command << " " << target;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_NE(r.err.find(target), std::string::npos) << r.err;
    }
  }
  // Nothing half-written is left beside the targets.
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"ORBA.QTH", "plain", "taken.png"}));
}

// A picture drawn into memory is the file --png or --svg writes, byte for
// byte, with nothing written and no "Wrote" line; a mistake is refused in the
// same words and status as on the command line.
TEST(MapCommand, APictureInMemoryIsTheFilesBytes) {
  auto dir = testing::freshFolder();
  const std::vector<std::pair<std::vector<std::string>, PictureFormat>> cases{
      {with({"map", "--grid", "10"}), PictureFormat::Png},
      {with({"chart", "--style", "text"}, kChartSetting), PictureFormat::Png},
      {with({"chart"}, kChartSetting), PictureFormat::Svg},
  };
  for (const auto& [args, format] : cases) {
    const bool svg = format == PictureFormat::Svg;
    const std::string file = (dir / (svg ? "p.svg" : "p.png")).string();
    std::vector<std::string> toFile = args;
    toFile.push_back(svg ? "--svg" : "--png");
    toFile.push_back(file);
    ASSERT_EQ(run(toFile, dir).status, 0) << args[0];
    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    FilePlaces places = FilePlaces::inFolder(dir.string());
    std::ostringstream out, err;
    std::string bytes;
    ASSERT_EQ(drawPicture(args, format, bytes, out, err, places), 0) << err.str();
    EXPECT_EQ(out.str(), "") << args[0];
    EXPECT_EQ(err.str(), "") << args[0];
    // cairo numbers an SVG's surfaces by a count of the whole process.
    static const std::regex ids("(image|surface|source|pattern|clip|mask)[0-9]+");
    EXPECT_TRUE(svg ? std::regex_replace(bytes, ids, "$1") == std::regex_replace(written, ids, "$1") : bytes == written)
        << args[0];
  }
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename());
  EXPECT_EQ(left, (std::vector<std::string>{"ORBA.QTH"}));
  FilePlaces places = FilePlaces::inFolder(dir.string());
  std::ostringstream out, err;
  std::string bytes;
  EXPECT_EQ(drawPicture(with({"map", "--grid", "0.1"}), PictureFormat::Png, bytes, out, err, places), 2);
  EXPECT_EQ(err.str(), run(with({"map", "--grid", "0.1", "--png", "x.png"}), dir).err);
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace orba
