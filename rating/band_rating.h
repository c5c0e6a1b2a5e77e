// How band openings rate a path: an emission's bandwidth, margin step and
// required signal-to-noise ratio (from the emission table), the status of a
// path, and the rating of one remote site. Band openings, the dx list and the map's status
// and best-band values all rate through here, so they agree.
#pragma once

#include <string>

#include "engine/engine.h"
#include "settings/params.h"

namespace orba {

// Bandwidth RBW (Hz), margin step p and required SNR q (dB in RBW) of an
// emission. Good is SN >= q, Fair SN >= q - p, Poor SN >= q - 2p, Closed below.
struct Emission {
  bool known = false;
  int16 RBW = 0;
  double p = 0;
  double q = 0;
};

// Emission settings from characters 4-5 of EMCODE's display form ("  (CW)"):
// the emissions band openings offer only. Unknown codes give
// known = false, RBW unchanged and p = q = 0.
Emission emissionSettings(const std::string& EMCODE, int16 RBW);

// An emission by its code as the map and dx take it: every code of the
// emission table, those band openings never offer (FT8) included. Case
// matters not; an unknown code gives known = false.
Emission emissionByCode(const std::string& code);

// Status of an open or closed path from FT, the path MUF, SN and PP: "Closed",
// "Good", "Fair", "Poor", or above the MUF the circuit probability ("  7%").
struct BandStatus {
  bool closed = false;
  std::string text;
  bool aboveMuf = false;  // open above the MUF: the text is the probability
};
BandStatus bandStatus(float FT, float MUF, float SN, int16 PP, const Emission& em);

// Good (3), Fair (2) or Poor (1) by SN alone: the rating colour of an open
// path, kept when the probability replaces the text above the MUF.
int ratingLevel(float SN, const Emission& em);

// One remote site rated as band openings rate a prefix.
struct SiteRating {
  BandStatus status;
  bool multipath = false;  // DX above kMultipathShown: the two paths' signals within 10 dB
  int16 LAZ = 0;           // local beam heading, degrees
  int16 PP = 0;            // circuit probability, per cent
  float SN = 0;            // signal-to-noise ratio, dB in the emission's bandwidth
  float SS = 0;            // signal, dBm
  float MUF = 0;           // path MUF, MHz
  float DIST = 0;          // path length, km
};

// Rates the remote site p holds (placed and separated from the local site)
// at the frequency and time in e.w (FT, HR, MN, TD, PASS 1), running the
// steps of band openings: path set-up, solar, F2 MUF, E, skip, two-path.
// p.RBW must be the emission's bandwidth, p's presentation other than the
// signal chart (the chart's symbol rule then rates by the SNR), and e an
// Engine of this same p. Working
// values the steps only sometimes write (SKIPKM above the MUF) carry over
// from the engine's previous work, as in band openings.
SiteRating rateRemote(Engine& e, const Emission& em);

// rateRemote in its stages, for many points of one site: the path set-up
// (e.pathSetup()) reads neither the time nor the frequency; rateHour runs the
// steps that read the time but not the frequency (solar, F2 MUF);
// rateFrequency the rest (E, skip, two-path) and the status. Working values
// saved after a stage and put back give the rating of the whole run.
void rateHour(Engine& e);
SiteRating rateFrequency(Engine& e, const Emission& em);

// Places the remote site at (lat, lon) degrees, north and west positive, by
// placeSite (the site separation follows), and rates it with rateRemote.
SiteRating rateSite(Params& p, Engine& e, float lat, float lon, const Emission& em);

// Puts the frequency and the prediction time of p into e's working values,
// on the low-angle path, as every runner starts.
void startRating(const Params& p, Engine& e, float FT);

}  // namespace orba
