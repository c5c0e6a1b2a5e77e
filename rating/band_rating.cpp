// The emissions as the rating takes them, the band-openings status rule and
// the rating of one site.
#include "rating/band_rating.h"

#include "rating/symbol.h"
#include "settings/emissions.h"
#include "settings/site.h"
#include "text/number_format.h"

namespace orba {

namespace {
Emission fromRow(const EmissionRow& row) { return Emission{true, row.RBW, row.p, row.q}; }
}  // namespace

Emission emissionSettings(const std::string& EMCODE, int16 RBW) {
  Emission em;
  em.RBW = RBW;
  if (const EmissionRow* row = bandOpeningsEmission(EMCODE.size() >= 4 ? EMCODE.substr(3, 2) : "")) em = fromRow(*row);
  return em;
}

Emission emissionByCode(const std::string& code) {
  const EmissionRow* row = emissionOfCode(code);
  return row ? fromRow(*row) : Emission{};
}

BandStatus bandStatus(float FT, float MUF, float SN, int16 PP, const Emission& em) {
  const double p = em.p, q = em.q;
  BandStatus s;
  if (FT > 1.3f * MUF || SN < q - 2 * p) {
    s.closed = true;
    s.text = "Closed";
    return s;
  }
  static constexpr const char* kText[] = {"", "Poor", "Fair", "Good"};
  s.text = kText[ratingLevel(SN, em)];
  if (FT > MUF) {
    s.aboveMuf = true;
    std::string t = freeNumberText(PP);
    s.text = (PP < 10 ? " " + t : t) + "%";
  }
  return s;
}

int ratingLevel(float SN, const Emission& em) {
  if (SN >= em.q) return 3;
  if (SN >= em.q - em.p) return 2;
  return 1;
}

void startRating(const Params& p, Engine& e, float FT) {
  e.w.FT = FT;
  e.w.PASS = 1;
  e.w.HR = p.HR;
  e.w.MN = p.MN;
  e.w.TD = float(p.HR + p.MN / 60.0);
}

SiteRating rateRemote(Engine& e, const Emission& em) {
  e.pathSetup();
  rateHour(e);
  return rateFrequency(e, em);
}

void rateHour(Engine& e) {
  e.solarStep();
  e.f2MufStep();
}

SiteRating rateFrequency(Engine& e, const Emission& em) {
  Work& w = e.w;
  e.eStep();
  e.skipStep(SkipFrom::PathMuf);
  e.twoPathStep(chartSymbol);

  SiteRating r;
  r.status = bandStatus(w.FT, w.MUF, w.SN, w.PP, em);
  r.multipath = w.DX > kMultipathShown;
  r.LAZ = w.LAZ;
  r.PP = w.PP;
  r.SN = w.SN;
  r.SS = w.SS;
  r.MUF = w.MUF;
  r.DIST = w.DIST;
  return r;
}

SiteRating rateSite(Params& p, Engine& e, float lat, float lon, const Emission& em) {
  // The site-separation rule follows, with its final check: near a pole the
  // 0.1-degree steps can make the latitudes equal again (a local -89.9 and
  // a record at -90), and the path formulas divide by their difference.
  placeSite(p, Side::Remote, pointLocation(lat, lon));
  return rateRemote(e, em);
}

}  // namespace orba
