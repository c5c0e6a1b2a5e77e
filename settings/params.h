// The prediction parameters: every value the user can set for a prediction,
// with the built-in defaults and the rules that derive one field from another.
// No screen or file dependency: the engine reads this record directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

namespace orba {

struct EmissionRow;  // settings/emissions.h

using int16 = std::int16_t;

// The logical colour table (CLR): 16 palette colours, each numbered 0 to 15.
// What an entry stands for is the screens' business (settings/colours.h): they
// read the table by a name of their own, for which slotOf(name) gives the
// entry, so that nothing here knows a colour.
struct ColourTable : std::array<std::int16_t, 16> {
  using std::array<std::int16_t, 16>::operator[];
  template <class Name>
  requires std::is_enum_v<Name> std::int16_t operator[](Name n) const { return (*this)[slotOf(n)]; }
};

// The presentation the compute key runs; PMODE holds its letter.
enum class Presentation : char {
  SignalNoiseChart = 'N',
  SignalChart = 'S',
  BandOpenings = 'B',
  SingleCalculation = 'C',
};

// The stored codes of PVAR: the units of the values shown, and the trace
// variants, in S-units, that list the path set-up. A settings file may hold
// any number: above 50 counts as dB.
inline constexpr std::int16_t kPvarSUnits = 0, kPvarListOnScreen = 1, kPvarListOnPrinter = 2, kPvarDecibels = 100;

// Where the diagnostic listing of the path set-up goes.
enum class Listing { None, Screen, Printer };

// The antenna gains in use; GAINMODE holds "INT", "ISO" or the user's gain.
enum class GainMode {
  Antennas,   // each antenna's own gain, from its type and height ("INT")
  Isotropic,  // 0 dB at both ends ("ISO")
  UserTotal,  // the user's total of both gains, shared by the two antennas
};

// The hard-copy switch of the main menu.
enum class HardCopy : int16 {
  Off = 0,
  On = 1,
};

struct Params {
  // Sites (degrees, north and west positive)
  std::string LNAME;  // local site name as shown on the main menu
  std::string LTAG;   // local prefix tag " (W1)", or empty
  float LLAT = 0;     // local latitude
  float LLON = 0;     // local longitude
  std::string RNAME;  // remote site name
  std::string RTAG;   // remote prefix tag
  float RLAT = 0;     // remote latitude
  float RLON = 0;     // remote longitude

  // Date and time, GMT
  int16 YEAR = 0, MONTH = 0, DAY = 0;
  int16 HR = 0;                        // hour 0..23
  int16 MN = 0;                        // minute 0..59
  int16 LEAP = 0;                      // 1 in a leap year
  int16 DOY = 0;                       // day of the year
  std::string DATETEXT;                // " 15 Dec 1963"
  std::string TIMETEXT;                // "00:00"
  std::array<int16, 13> DAYSIN{};      // days per month, [1..12]
  std::array<int16, 13> DAYSBEFORE{};  // days of the year before month j, [1..12]

  // Solar and geomagnetic activity
  int16 FLUX = 0;    // 10.7 cm solar flux, 64..362
  int16 SSN = 0;     // sunspot number, 0..300, kept consistent with FLUX
  int16 AINDEX = 0;  // geomagnetic A index, 0..400
  int16 KINDEX = 0;  // geomagnetic K index, 0..9

  // Frequency, power and reception
  float FR = 0;                      // operating frequency, MHz, 2..55
  float POWER = 0;                   // remote transmitter power, W, 1..500000
  int16 RBW = 0;                     // local receiver bandwidth, Hz, 10..20000
  std::string NOISETEXT;             // site noise class as shown ("Residential")
  float MMNOISE = 0;                 // man-made noise of the site noise class, dB above kT0b at 1 MHz
  std::string ZONESAVED;             // receive-noise zone of the user's own station
  std::string ZONE;                  // receive-noise zone in use
  std::array<int16, 25> LOCNOISE{};  // the user's own noise values, [1..24]
  std::array<int16, 25> NOISE{};     // noise row of the zone in use, [1..24], dB at 1 MHz
  float NOISEOFS = 0;                // offset added to NOISE, dB

  // Antennas
  std::string GAINMODE;  // "INT", "ISO" or the user's total gain in dB as text: gainMode(), userGain()
  std::string LANT;      // local antenna code "VE", "DI" or "TH"
  std::string LANTTEXT;  // local antenna description
  float LANTHT = 0;      // local antenna height, feet
  std::string RANT;      // remote antenna code
  std::string RANTTEXT;  // remote antenna description
  float RANTHT = 0;      // remote antenna height, feet

  // Presentation
  std::string PMODE;                    // the presentation's letter: presentation()
  int16 PVAR = kPvarSUnits;             // the units and the listing: decibels(), listing()
  std::string SPMODES;                  // "XA"/"**", "XC"/"**", "XL"/"**", site noise code: antipodean() ...
  const EmissionRow* EMCODE = nullptr;  // band-openings emission, its row of the table; null outside them
  std::array<std::string, 16> REMLIST;  // band-openings remote prefixes, [1..15]

  // Operating options
  int16 ANTIPODAL = 0;  // maximum antipodal focusing gain, per cent
  float TAKEOFF = 0;    // minimum takeoff angle, degrees
  int16 CLOCKADJ = 0;   // hours added to the computer clock to obtain GMT
  int16 FORMFEED = 0;   // 1: a form feed follows each print-out
  ColourTable CLR{};    // logical colour table, read by role: settings/colours.h
  HardCopy HARDCOPY = HardCopy::Off;

  // Typed views of the stored codes above, so that no caller reads a code by
  // its position; the settings file, the command line and the mode screen
  // store them through the setters. A PMODE that is none of the four letters
  // counts as the S/N chart, the built-in default.
  Presentation presentation() const;
  void setPresentation(Presentation m);
  bool decibels() const;      // PVAR above 50: values in dB/10 rather than S-units
  void setDecibels(bool on);  // kPvarDecibels or kPvarSUnits, which drops a listing
  Listing listing() const;
  bool antipodean() const;        // SPMODES characters 1-2 are "XA"
  bool chordalHop() const;        // characters 3-4 are "XC"
  bool longPath() const;          // characters 5-6 are "XL"
  std::string siteNoise() const;  // the site noise class code, characters 7-8
  void setAntipodean(bool on);
  void setChordalHop(bool on);  // on turns the long path off: the two are never on together
  void setLongPath(bool on);
  GainMode gainMode() const;
  double userGain() const;  // dB, the leading number of GAINMODE (0 when none)
};

// Sets every field the settings file stores (all but PVAR) to its built-in
// default and empties LTAG. Date, time, KINDEX, EMCODE and HARDCOPY are untouched.
void applyDefaults(Params& p);

// CINT: round half to even, as every real stored into an integer field;
// held at -32768 or 32767 past the 16-bit range.
int16 CINT(double x);

// Sunspot number from 10.7 cm flux, and back.
int16 ssnFromFlux(double flux);
int16 fluxFromSsn(double ssn);

// A index for a K index 0..9.
int16 aIndexFromK(int k);

// Moves the remote site (and a polar local site) so that the path formulas
// never see equal latitudes or longitudes, nor a latitude beyond 89.9.
void separateSites(Params& p);

// An entered frequency is truncated to three decimals.
float truncateFrequency(double mhz);

// Days in a month (1..12) of a year of the Gregorian calendar.
int daysInMonth(int year, int month);

// Refills DAYSIN with the fixed table (February 28) and recomputes DAYSBEFORE.
void resetCalendar(Params& p);

// Sets LEAP and DAYSIN(2) from YEAR, then DOY, DATETEXT and TIMETEXT.
void completeDate(Params& p);

// Takes the date and time from clock readings (the computer clock in UTC): adds
// CLOCKADJ to the hour, moving the date across month and year ends, then
// completes the date.
void clockValues(Params& p, int year, int month, int day, int hour, int minute);

// Site noise class code ("RE") to NOISETEXT and MMNOISE; false for an unknown code.
bool applyNoiseClass(Params& p, const std::string& code);

// Antenna description for a code ("TH" -> "3 El Beam"); empty for an unknown code.
std::string antennaText(const std::string& code);

// Built-in REMLIST default k (1..15).
const char* defaultRemote(int k);

}  // namespace orba
