// How band openings rate a path: the status of a path by an emission's row of
// the emission table (bandwidth, margin step and required signal-to-noise
// ratio), and the rating of one remote site. Band openings, the dx list and
// the map's status and best-band values all rate through here, so they agree.
// Numbers only: the writers make the words and colours.
#pragma once

#include "engine/engine.h"
#include "settings/emissions.h"
#include "settings/params.h"

namespace orba {

// The status of an open or closed path from FT, the path MUF, SN and PP, by
// the emission's rating (its RBW, margin step p and required SNR q: Good is
// SN >= q, Fair SN >= q - p, Poor SN >= q - 2p, Closed below or above 1.3 *
// MUF). Above the MUF an open path is shown as its circuit probability.
struct BandStatus {
  bool closed = false;
  bool aboveMuf = false;  // open above the MUF: shown as the probability PP
  int level = 0;          // 3 Good, 2 Fair, 1 Poor by SN alone (0 when closed)
  int16 PP = 0;           // circuit probability, per cent, closed or open
  bool operator==(const BandStatus&) const = default;
};
BandStatus bandStatus(float FT, float MUF, float SN, int16 PP, const EmissionRow& em);

// Good (3), Fair (2) or Poor (1) by SN alone: the rating colour of an open
// path, kept when the probability replaces the text above the MUF.
int ratingLevel(float SN, const EmissionRow& em);

// One remote site rated as band openings rate a prefix.
struct SiteRating {
  BandStatus status;
  bool multipath = false;  // DX above kMultipathShown: the two paths' signals within 10 dB
  int16 LAZ = 0;           // local beam heading, degrees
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
SiteRating rateRemote(Engine& e, const EmissionRow& em);

// rateRemote in its stages, for many points of one site: the path set-up
// (e.pathSetup()) reads neither the time nor the frequency; rateHour runs the
// steps that read the time but not the frequency (solar, F2 MUF);
// rateFrequency the rest (E, skip, two-path) and the status. Working values
// saved after a stage and put back give the rating of the whole run.
void rateHour(Engine& e);
SiteRating rateFrequency(Engine& e, const EmissionRow& em);

// Places the remote site at (lat, lon) degrees, north and west positive, by
// placeSite (the site separation follows), and rates it with rateRemote.
SiteRating rateSite(Params& p, Engine& e, float lat, float lon, const EmissionRow& em);

// Puts the frequency and the prediction time of p into e's working values,
// on the low-angle path, as every runner starts.
void startRating(const Params& p, Engine& e, float FT);

}  // namespace orba
