// Fetching a product over HTTP(S) with libcurl, and the cache that stands in
// when the server cannot be reached.
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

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

// True for an http:// or https:// URL, the scheme in any case ("HTTP://").
bool isHttpUrl(const std::string& s);

// How a URL's body is had: the cache and how long it is trusted, the fetch.
struct CacheRules {
  std::time_t now = 0;
  std::string folder;              // empty: no cache
  double freshSeconds = 3 * 3600;  // a cached body younger than this is used without a fetch
  FetchSettings fetch;
};

// The body a URL gives through the cache, or why there is none. reads is
// the product's reader as a check: the empty text when it takes the body,
// else its reason.
struct CachedFetch {
  bool ok = false;
  std::string body;
  bool cached = false;      // the body came from the cache
  std::time_t fetched = 0;  // when the body was fetched (the cache file's time)
  std::string warning;      // the cache stood in for a failed fetch
  std::string error;        // ok false: one line naming the URL
};

// A fresh cache that reads is used as it is; else the server is asked, and
// a body that reads replaces the cache. When the fetch or the body fails,
// the cache of any age stands in, with a warning naming its age ("using the
// cached " + what + " fetched 5 h ago").
CachedFetch fetchThroughCache(const std::string& url, const CacheRules& rules,
                              const std::function<std::string(const std::string& body)>& reads,
                              const std::string& what);

}  // namespace orba
