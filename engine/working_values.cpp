/*
 * Builds a constant table that describes engine values by name, unit, storage kind, reader
 * function and display places, and hands it out as a read-only span. Small compile-time builders
 * turn a pointer to a member, or a reader given directly, into a row, so the type, the array
 * length and the reading code follow from the member itself. Rows hold no engine values: a caller
 * takes a row and passes it an Engine, and the stored function pointer fetches what that engine
 * holds at that moment. Rows can overlap, as an array may appear whole and again through single
 * elements under names of their own.
 */
#include "engine/working_values.h"

#include <type_traits>

namespace orba {
namespace {

using WV = WorkingValue;

// Where a value is shown: its places in the two listings and whether the JSON
// holds it.
struct Shown {
  // Place 0 is a real position, taken by FR, so absence has to be -1 and a test for presence must
  // be >= 0.
  int screen = -1, printer = -1;
  bool json = false;
};
// One number serves both listings, which works only while their places agree, as for listed(20),
// giving {20, 20, true}. Where they part, the row spells out the pair: QC has {64, 63, true}.
constexpr Shown listed(int at) { return {at, at, true}; }  // both listings and the JSON
// The name speaks of the two listings only; the value goes to the JSON as well.
constexpr Shown screenOnly(int at) { return {at, -1, true}; }
constexpr Shown printerOnly(int at) { return {-1, at, true}; }
// Needed where two rows share a name: FOF[2] and Work's own foF2 are both listed as "foF2", at
// places 22 and 28, but a JSON key should stand for one value. FOF[2] still reaches the JSON
// through its second row, spelled "FOF2".
constexpr Shown listedNotJson(int at) { return {at, at, false}; }
constexpr Shown jsonOnly{-1, -1, true};
// All defaults: the row has no place and no JSON key, yet stays in the table, so code that walks
// the whole span still meets it.
constexpr Shown notShown{};

// The match is exact, so T must come without reference or const; the callers strip these first.
// Any type other than int16 is reported as Real.
template <class T>
constexpr WV::Kind kindOf() {
  return std::is_same_v<T, int16> ? WV::Kind::Whole : WV::Kind::Real;
}

using Reader = double (*)(const Engine&, int);

// Every builder ends here, so the layout of WorkingValue is spelled out once.
constexpr WV row(std::string_view name, std::string_view unit, WV::Source source, WV::Kind kind, int count, Reader read,
                 Shown s) {
  // The fields are filled by position and must follow the order of declaration in WorkingValue.
  // Screen and printer are both int, so exchanging them would still compile.
  return {name, unit, source, kind, count, read, s.screen, s.printer, s.json};
}

template <auto M>
constexpr WV work(std::string_view name, std::string_view unit, Shown s) {
  using T = std::remove_cvref_t<decltype(std::declval<Work&>().*M)>;
  // The choice must be made at compile time, since a single value cannot be indexed and an array
  // cannot be converted to double. It also relies on T having lost its reference: a reference to
  // an array does not count as an array, and such a member would take the other branch.
  if constexpr (std::is_array_v<T>) {
    // M is a template argument, so the lambda captures nothing and can become a plain function
    // pointer. The index is not checked here; k must lie in 0..count-1.
    Reader read = [](const Engine& e, int k) { return double((e.w.*M)[k]); };
    // The count is the declared extent, taken from the type, so it follows a resized array without
    // an edit here. The kind is set to Real without consulting the element type.
    return row(name, unit, WV::Source::Work, WV::Kind::Real, int(std::extent_v<T>), read, s);
  } else {
    // The index is ignored, so a loop over count, which is 1, and a call with the default k both
    // work.
    Reader read = [](const Engine& e, int) { return double(e.w.*M); };
    return row(name, unit, WV::Source::Work, kindOf<T>(), 1, read, s);
  }
}

// K is a template argument for the same reason as M: as an ordinary parameter it would have to be
// captured, and the reader could no longer be a function pointer.
template <auto M, int K>
constexpr WV element(std::string_view name, std::string_view unit, Shown s) {
  // The element is fixed by the row, not by the caller: the row AI3 gives AI[3] even though
  // value() passes k = 0.
  Reader read = [](const Engine& e, int) { return double((e.w.*M)[K]); };
  // The separate source tells this row from the one for the whole array, which covers the same
  // storage: AI[3] is reached through both AI3 and AI.
  return row(name, unit, WV::Source::Element, WV::Kind::Real, 1, read, s);
}

// The member pointer belongs to Params, so the value is fetched through params() and not from the
// work values in e.w.
template <auto M>
constexpr WV param(std::string_view name, std::string_view unit, Shown s) {
  using T = std::remove_cvref_t<decltype(std::declval<Params&>().*M)>;
  Reader read = [](const Engine& e, int) { return double(e.params().*M); };
  return row(name, unit, WV::Source::Params, kindOf<T>(), 1, read, s);
}

// For a value with no member to point at, the row supplies its own reader, which must capture
// nothing. LPWR is such a row: its reader calls the engine's function at each read, so nothing is
// stored between reads.
constexpr WV formed(std::string_view name, std::string_view unit, Reader read, Shown s) {
  return row(name, unit, WV::Source::Formed, WV::Kind::Real, 1, read, s);
}

// clang-format off
constexpr WorkingValue kValues[] = {
    // The first eight lines of both listings.
    param<&Params::FR>("FR", "MHz", listed(0)),
    work<&Work::FT>("FT", "MHz", listed(1)),
    work<&Work::TD>("TD", "h", listed(2)),
    work<&Work::HR>("HR%", "h", listed(3)),
    work<&Work::MN>("MN%", "min", listed(4)),
    work<&Work::AE1>("AE1", "rad", listed(5)),
    work<&Work::AE2>("AE2", "rad", listed(6)),
    work<&Work::AEC1>("AEC1", "rad", listed(7)),
    work<&Work::AEC2>("AEC2", "rad", listed(8)),
    work<&Work::AEF1>("AEF1", "rad", listed(9)),
    work<&Work::AEF2>("AEF2", "rad", listed(10)),
    work<&Work::AEE1>("AEE1", "rad", listed(11)),
    work<&Work::AEE2>("AEE2", "rad", listed(12)),
    work<&Work::NN>("NN%", "", listed(13)),
    work<&Work::PASS>("PASS", "", listed(14)),
    element<&Work::AI, 1>("AI1", "", listed(15)),
    element<&Work::AI, 2>("AI2", "", listed(16)),
    element<&Work::AI, 3>("AI3", "", listed(17)),
    element<&Work::AI, 4>("AI4", "", listed(18)),
    element<&Work::AI, 5>("AI5", "", listed(19)),
    work<&Work::HA>("HA", "km", listed(20)),
    element<&Work::FOF, 1>("foF1", "MHz", listed(21)),
    element<&Work::FOF, 2>("foF2", "MHz", listedNotJson(22)),  // the JSON key foF2 is the path's own, below
    work<&Work::MUF1>("MUF1", "MHz", listed(23)),
    work<&Work::MUF2>("MUF2", "MHz", listed(24)),
    work<&Work::EMUF1>("EMUF1", "MHz", listed(25)),
    work<&Work::EMUF2>("EMUF2", "MHz", listed(26)),
    work<&Work::FECO>("FECO", "MHz", listed(27)),
    work<&Work::foF2>("foF2", "MHz", listed(28)),
    work<&Work::foE>("foE", "MHz", listed(29)),
    work<&Work::MUF>("MUF", "MHz", listed(30)),
    work<&Work::EMUF>("EMUF", "MHz", listed(31)),
    work<&Work::EMODE>("EMODE", "", listed(32)),
    element<&Work::CHI, 1>("CHI1", "rad", listed(33)),
    element<&Work::CHI, 2>("CHI2", "rad", listed(34)),
    formed("LPWR", "dBm", [](const Engine& e, int) { return double(e.LPWR()); }, listed(35)),
    work<&Work::AGL>("AGL", "dBi", listed(36)),
    work<&Work::AGR>("AGR", "dBi", listed(37)),
    work<&Work::LP>("LP", "dB", listed(38)),
    work<&Work::LABS>("LABS", "dB", listed(39)),
    work<&Work::LDIST>("LDIST", "dB", listed(40)),
    work<&Work::LAU>("LAU", "dB", listed(41)),
    work<&Work::LTER>("LTER", "dB", listed(42)),
    work<&Work::LREF>("LREF", "dB", listed(43)),
    work<&Work::LION>("LION", "dB", listed(44)),
    work<&Work::FS>("FS", "dBuV/m", listed(45)),
    work<&Work::SS>("SS", "dBm", listed(46)),
    work<&Work::SR>("SR%", "", listed(47)),
    work<&Work::DX>("DX%", "", listed(48)),
    work<&Work::FS1>("FS1", "dBuV/m", listed(49)),
    work<&Work::FS2>("FS2", "dBuV/m", listed(50)),
    work<&Work::SS1>("SS1", "dBm", listed(51)),
    work<&Work::SS2>("SS2", "dBm", listed(52)),
    work<&Work::SN1>("SN1", "dB", listed(53)),
    work<&Work::SN2>("SN2", "dB", listed(54)),
    work<&Work::XF>("XF", "deg", listed(55)),

    // The last two lines: the path geometry's work values on the screen, the
    // noise and the probability on the printer.
    work<&Work::YD>("YD", "rad", screenOnly(56)),
    work<&Work::XD>("XD", "rad", screenOnly(57)),
    work<&Work::XM>("XM", "rad", screenOnly(58)),
    work<&Work::FA>("FA", "dB", {59, 59, true}),
    work<&Work::FC>("FC", "dB", {60, 60, true}),
    work<&Work::GA>("GA", "dB", {61, 61, true}),
    work<&Work::QA>("QA", "rad", screenOnly(62)),
    work<&Work::QB>("QB", "rad", screenOnly(63)),
    work<&Work::QC>("QC", "", {64, 63, true}),
    work<&Work::QD>("QD", "", {65, 64, true}),
    work<&Work::QV>("QV", "rad", {66, 65, true}),
    work<&Work::QR>("QR", "", screenOnly(67)),
    work<&Work::QS>("QS", "", screenOnly(68)),
    work<&Work::QT>("QT", "", screenOnly(69)),
    param<&Params::RBW>("RBW", "Hz", printerOnly(56)),
    work<&Work::SN>("SN", "dB", printerOnly(57)),
    work<&Work::FF>("FF", "dBm", printerOnly(58)),
    work<&Work::FZ>("FZ", "", printerOnly(62)),
    element<&Work::CHI, 4>("CHI4", "rad", printerOnly(66)),
    element<&Work::CHI, 5>("CHI5", "rad", printerOnly(67)),
    // printer place 68 is left blank
    work<&Work::PP>("PP%", "%", printerOnly(69)),

    // Written by the JSON only.
    work<&Work::DIST>("DIST", "km", jsonOnly),
    work<&Work::LAZ>("LAZ", "deg", jsonOnly),
    work<&Work::RAZ>("RAZ", "deg", jsonOnly),
    work<&Work::LGML>("LGML", "deg", jsonOnly),
    work<&Work::RGML>("RGML", "deg", jsonOnly),
    element<&Work::PTLATD, 1>("PTLATD1", "deg", jsonOnly),
    element<&Work::PTLATD, 2>("PTLATD2", "deg", jsonOnly),
    element<&Work::PTLATD, 3>("PTLATD3", "deg", jsonOnly),
    element<&Work::PTLATD, 4>("PTLATD4", "deg", jsonOnly),
    element<&Work::PTLATD, 5>("PTLATD5", "deg", jsonOnly),
    element<&Work::PTLOND, 1>("PTLOND1", "deg", jsonOnly),
    element<&Work::PTLOND, 2>("PTLOND2", "deg", jsonOnly),
    element<&Work::PTLOND, 3>("PTLOND3", "deg", jsonOnly),
    element<&Work::PTLOND, 4>("PTLOND4", "deg", jsonOnly),
    element<&Work::PTLOND, 5>("PTLOND5", "deg", jsonOnly),
    element<&Work::PTGMLD, 1>("PTGMLD1", "deg", jsonOnly),
    element<&Work::PTGMLD, 2>("PTGMLD2", "deg", jsonOnly),
    element<&Work::PTGMLD, 3>("PTGMLD3", "deg", jsonOnly),
    element<&Work::PTGMLD, 4>("PTGMLD4", "deg", jsonOnly),
    element<&Work::PTGMLD, 5>("PTGMLD5", "deg", jsonOnly),
    work<&Work::DECL>("DECL", "rad", jsonOnly),
    work<&Work::GHA>("GHA", "rad", jsonOnly),
    element<&Work::CHI, 3>("CHI3", "rad", jsonOnly),
    element<&Work::XFP, 1>("XFP1", "deg", jsonOnly),
    element<&Work::XFP, 2>("XFP2", "deg", jsonOnly),
    element<&Work::HM, 1>("HM1", "km", jsonOnly),
    element<&Work::HM, 2>("HM2", "km", jsonOnly),
    element<&Work::FOF, 1>("FOF1", "MHz", jsonOnly),
    element<&Work::FOF, 2>("FOF2", "MHz", jsonOnly),
    work<&Work::CMUF>("CMUF", "MHz", jsonOnly),
    work<&Work::CFOF2>("CFOF2", "MHz", jsonOnly),
    work<&Work::HOPMAX>("HOPMAX", "km", jsonOnly),
    work<&Work::SKIPKM>("SKIPKM", "km", jsonOnly),
    work<&Work::EBLOCK>("EBLOCK", "", jsonOnly),
    work<&Work::ELD>("ELD", "deg", jsonOnly),
    work<&Work::LOMUF>("LOMUF", "dB", jsonOnly),
    work<&Work::SLANT>("SLANT", "km", jsonOnly),
    work<&Work::AIM>("AIM", "", jsonOnly),
    work<&Work::LFOC>("LFOC", "dB", jsonOnly),
    element<&Work::AUR, 1>("AUR1", "dB", jsonOnly),
    element<&Work::AUR, 2>("AUR2", "dB", jsonOnly),
    element<&Work::AUR, 3>("AUR3", "", jsonOnly),
    work<&Work::PP1>("PP1%", "%", jsonOnly),
    work<&Work::PP2>("PP2%", "%", jsonOnly),

    // Neither listed nor written: the rest of Work, arrays whole.
    work<&Work::LLATR>("LLATR", "rad", notShown),
    work<&Work::LLONR>("LLONR", "rad", notShown),
    work<&Work::RLATR>("RLATR", "rad", notShown),
    work<&Work::RLONR>("RLONR", "rad", notShown),
    work<&Work::GCA>("GCA", "rad", notShown),
    work<&Work::GCAP>("GCAP", "rad", notShown),
    work<&Work::PTLAT>("PTLAT", "rad", notShown),
    work<&Work::PTLON>("PTLON", "rad", notShown),
    work<&Work::PTGML>("PTGML", "rad", notShown),
    work<&Work::PTLATD>("PTLATD", "deg", notShown),
    work<&Work::PTLOND>("PTLOND", "deg", notShown),
    work<&Work::PTGMLD>("PTGMLD", "deg", notShown),
    work<&Work::CHI>("CHI", "rad", notShown),
    work<&Work::AI>("AI", "", notShown),
    work<&Work::AUR>("AUR", "", notShown),
    work<&Work::FOF>("FOF", "MHz", notShown),
    work<&Work::HM>("HM", "km", notShown),
    work<&Work::XFP>("XFP", "deg", notShown),
};
// clang-format on

}  // namespace

// The span refers to a constant array with static lifetime, so it may be kept for the whole run
// and used with any Engine, without copying the rows.
std::span<const WorkingValue> workingValues() { return kValues; }

}  // namespace orba
