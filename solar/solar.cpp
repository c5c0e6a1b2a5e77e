// Reading the sources in order, the cache rules and the merged values.
#include "solar/solar.h"

#include <iterator>

#include "files/file_io.h"
#include "solar/fetch.h"
#include "text/text_helpers.h"

namespace orba {

namespace {

// Reads the named files and URLs in list order and merges them into one flux, A index and K index,
// each from its newest source. readFile and readUrl turn one name into a Reading; loadSolar keeps
// the good ones in load.sources and then picks per index, storing the winner's place there.
// indicesFrom and solarHeading go by those places, so load.sources must keep its order once
// loaded. An unreadable file ends the load at once, while a failed URL is judged only after the
// merge.
struct Reading {
  bool ok = false;
  SolarSource source;
  std::string error;
  std::string warning;
};

Reading readFile(const std::string& name) {
  Reading r;
  r.source.name = name;
  std::string text;
  // The qualifier is needed: plain readFile would find the one-argument function here, which hides
  // the outer one.
  if (const FileStatus s = orba::readFile(name, kSolarAnswerCap, text); !s) {
    r.error = s.message;
    return r;
  }
  SolarRead read = readSolarProduct(text);
  if (!read.ok) {
    r.error = name + ": " + read.message;
    return r;
  }
  r.source.indices = read.indices;
  r.ok = true;
  return r;
}

// Through the cache, read as the product it is.
Reading readUrl(const std::string& url, const SolarSettings& s) {
  Reading r;
  r.source.name = url;
  const CacheRules rules{s.now, s.cacheFolder, s.cacheSeconds, s.fetch};
  const CachedFetch got = fetchThroughCache(
      url, rules,
      [](const std::string& body) {
        const SolarRead read = readSolarProduct(body);
        return read.ok ? std::string() : read.message;
      },
      "indices");
  if (!got.ok) {
    r.error = got.error;
    return r;
  }
  // Parsed a second time, since the check above hands back only a message and not the indices.
  r.source.indices = readSolarProduct(got.body).indices;
  r.source.cached = got.cached;
  r.source.fetched = got.fetched;
  r.warning = got.warning;
  r.ok = true;
  return r;
}

}  // namespace

namespace {

// True when reading b of an index is to win over reading a (a null a: no reading yet).
bool newer(const SolarSource* a, const SolarSource& b) {
  if (!a) return true;
  // An undated reading wins only over another undated one. Below, >= lets the later of two equal
  // issue times win, because loadSolar offers the sources in list order.
  if (!b.indices.issued) return !a->indices.issued;
  return !a->indices.issued || *b.indices.issued >= *a->indices.issued;
}

std::string described(const SolarSource& src, std::time_t now) {
  std::string d = src.indices.product + " " + src.name;
  if (src.indices.issued)
    d += ", issued " + utcText(*src.indices.issued) + " (" + issuedAgoText(double(now - *src.indices.issued)) + ")";
  if (src.cached) d += ", from the cache";
  return d;
}

}  // namespace

SolarLoad loadSolar(const std::string& sources, const SolarSettings& s) {
  SolarLoad load;
  std::vector<std::string> names;
  // "standard" is expanded in place, so "standard,my.txt" becomes four names with my.txt last,
  // where it wins ties on issue time.
  for (const std::string& name : splitList(sources)) {
    if (name == kStandardSolarName)
      names.insert(names.end(), std::begin(kStandardSolarSources), std::end(kStandardSolarSources));
    else
      names.push_back(name);
  }
  if (names.empty()) {
    load.error = "--solar: no file or URL given";
    return load;
  }
  std::vector<std::string> dead;  // URLs that gave nothing, each with its reason
  for (const std::string& name : names) {
    if (name.find("://") != std::string::npos && !isHttpUrl(name)) {
      load.error = name + ": only http and https URLs are fetched";
      return load;
    }
    Reading r = isHttpUrl(name) ? readUrl(name, s) : readFile(name);
    if (!r.ok && isHttpUrl(name)) {
      dead.push_back(r.error);
      continue;
    }
    if (!r.ok) {
      load.error = r.error;
      return load;
    }
    if (!r.warning.empty()) load.warnings.push_back(r.warning);
    if (!r.source.indices.issued)
      load.warnings.push_back(name + ": the " + r.source.indices.product + " gives no issue time");
    load.sources.push_back(r.source);
  }

  // Each index from its newest reading.
  const SolarSource *flux = nullptr, *a = nullptr, *k = nullptr;
  // Merging waits until load.sources is complete: flux, a and k point into it, and a later
  // push_back could move its elements.
  for (std::size_t n = 0; n < load.sources.size(); ++n) {
    const SolarSource& src = load.sources[n];
    const SolarIndices& i = src.indices;
    if (i.flux && newer(flux, src)) {
      flux = &src;
      load.flux = i.flux;
      load.fluxFrom = n;
    }
    if (i.aIndex && newer(a, src)) {
      a = &src;
      load.aIndex = i.aIndex;
      load.aFrom = n;
    }
    if (i.kIndex && newer(k, src)) {
      k = &src;
      load.kIndex = i.kIndex;
      // Taken along with the K index even when empty, so that both come from the same reading.
      load.kp = i.kp;
      load.kFrom = n;
    }
  }
  if (!dead.empty()) {
    // A missing index is an error only when a URL failed; when all sources were read, it is left
    // empty.
    if (!load.flux || !load.aIndex || !load.kIndex) {
      load.error = dead.front();
      return load;
    }
    for (const std::string& d : dead) load.warnings.push_back(d + "; the other sources give every index");
  }

  // The age of what is used is told, of each source once.
  for (std::size_t n = 0; n < load.sources.size(); ++n) {
    // An empty place compares unequal to n, so an index that no source gave keeps no source in.
    if (load.fluxFrom != n && load.aFrom != n && load.kFrom != n) continue;
    const SolarIndices& i = load.sources[n].indices;
    const std::string& name = load.sources[n].name;
    // Exactly staleSeconds old is not yet warned of, but exactly aheadSeconds ahead is: at 900 s,
    // an issue time 15 minutes after now gives -900 <= -900.
    if (i.issued && double(s.now - *i.issued) > s.staleSeconds)
      load.warnings.push_back(name + ": the indices were issued " + ageText(double(s.now - *i.issued)) + " ago (" +
                              utcText(*i.issued) + ")");
    if (i.issued && double(s.now - *i.issued) <= -s.aheadSeconds)
      load.warnings.push_back(name + ": the indices were issued " + utcText(*i.issued) + ", " +
                              issuedAgoText(double(s.now - *i.issued)) + "; is the clock right?");
  }
  load.ok = true;
  return load;
}

std::vector<std::string> indicesFrom(const SolarLoad& load, std::size_t i) {
  std::vector<std::string> gave;
  if (load.flux && load.fluxFrom == i) gave.push_back("flux");
  if (load.aIndex && load.aFrom == i) gave.push_back("a_index");
  if (load.kIndex && load.kFrom == i) gave.push_back("k_index");
  return gave;
}

std::string solarHeading(const SolarLoad& load, std::time_t now) {
  std::string used, unused;
  for (std::size_t n = 0; n < load.sources.size(); ++n) {
    std::string values;
    auto add = [&](const std::string& v) { values += (values.empty() ? "" : ", ") + v; };
    if (load.flux && load.fluxFrom == n) add("flux " + std::to_string(*load.flux));
    if (load.aIndex && load.aFrom == n) add("A index " + std::to_string(*load.aIndex));
    if (load.kIndex && load.kFrom == n) add("K index " + std::to_string(*load.kIndex));
    const std::string d = described(load.sources[n], now);
    // The values are gathered first because only then is it known which list the source belongs
    // to. A separator is added only after an earlier entry.
    std::string& into = values.empty() ? unused : used;
    if (!into.empty()) into += "; ";
    if (!values.empty()) into += values + " from ";
    into += d;
  }
  if (used.empty()) return "Solar indices: none used from " + unused;
  return "Solar indices: " + used + (unused.empty() ? "" : "; not used: " + unused);
}

}  // namespace orba
