// Today's solar and geomagnetic indices from the space-weather centre's
// products: the Geophysical Alert Message text bulletin, the observed 10.7 cm
// flux JSON and the planetary K index JSON (three-hourly or one-minute). Each
// reader takes the product's text and returns the values it holds or the
// reason it holds none.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace orba {

// What one product says. A value a product does not carry stays empty.
struct SolarIndices {
  std::string product;                // "bulletin", "flux JSON", "K-index JSON", "one-minute K-index JSON"
  std::optional<int> flux;            // 10.7 cm solar flux, solar flux units
  std::optional<int> aIndex;          // planetary A index
  std::optional<int> kIndex;          // latest planetary K index, whole
  std::optional<double> kp;           // the K index as the product writes it (2.33)
  std::optional<std::time_t> issued;  // when the product was issued (UTC)
};

// A product's values, or why there are none; message is one line a user can act on.
struct SolarRead {
  bool ok = false;
  SolarIndices indices;
  std::string message;
};

// The three readers; each refuses a value outside the accepted range (flux
// 64 to 362, A index 0 to 400, K index 0 to 9) rather than clamp it.
SolarRead readBulletin(const std::string& text);
SolarRead readFluxJson(const std::string& text);
SolarRead readKIndexJson(const std::string& text);

// Tells the product by its text: an HTML page (an error page served as 200)
// and an empty body are refused; JSON goes to the flux or the K-index reader
// by its fields; anything else is read as the bulletin.
SolarRead readSolarProduct(const std::string& text);

// "2024-05-10T20:00:00", "2024-05-10 21:00:00.000" or "2024-05-10 21:00" as
// UTC; empty when the text is no such time.
std::optional<std::time_t> utcTime(const std::string& text);

// "2024-05-10 21:05 UTC".
std::string utcText(std::time_t t);

// "40 min", "5 h", "3 days".
std::string ageText(double seconds);

// The age of an issue time, seconds after it: "2 h ago", or when the time is
// a minute or more after the computer's clock "40 min after this computer's
// clock" (a clock behind, or an issue time misread), never a negative age.
std::string issuedAgoText(double seconds);

}  // namespace orba
