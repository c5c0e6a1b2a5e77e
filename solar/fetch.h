// Fetching a product over HTTP(S) with libcurl, and the cache that stands in
// when the server cannot be reached.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

namespace orba {

// The largest answer taken from a server, and so the largest cache entry and
// the largest indices file read.
inline constexpr std::size_t kSolarAnswerCap = std::size_t(4) << 20;

struct FetchSettings {
  long timeoutSeconds = 5;  // for the whole transfer, connection included
  int retries = 1;          // one more try after a failed one
  std::string userAgent;    // the server refuses requests without one
};

// The body of a 2xx answer, or why there is none ("timed out after 10 s (2
// tries)", "server answered 500", "could not connect to ...").
struct FetchResult {
  bool ok = false;
  std::string body;
  std::string error;
  bool timedOut = false;  // the last try ran out of time
  bool tooLarge = false;  // the answer passed the cap of a product (4 MB)
};

// HTTPS certificates and host names are verified; redirects are followed.
FetchResult fetchUrl(const std::string& url, const FetchSettings& settings);

// $XDG_CACHE_HOME/orba, else $HOME/.cache/orba; empty when neither is set.
std::string solarCacheFolder();

// The cache file of a URL inside folder: one file per URL, named by a digest
// of it. The body is stored as fetched; its age is the file's own time.
std::string cacheFileFor(const std::string& folder, const std::string& url);

struct CachedBody {
  bool found = false;
  std::string body;
  std::time_t written = 0;
};
CachedBody readCache(const std::string& file);

// Written beside the file and renamed over it; false when it cannot be (the
// prediction goes on without a cache).
bool writeCache(const std::string& file, const std::string& body);

}  // namespace orba
