// libcurl transfers and the cache files.
#include "solar/fetch.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "files/file_io.h"
#include "solar/indices.h"
#include "text/text_helpers.h"

namespace orba {

namespace {

// A product is a few kilobytes; a server that sends megabytes is not it.

// The body as it comes, up to the cap: counted here, as an answer without a
// Content-Length (chunked) has no size to refuse beforehand.
struct Received {
  std::string body;
  // Set by collect when it ends a transfer itself, so that fetchOnce can tell this from other
  // write failures.
  bool tooLarge = false;
};

// The write callback libcurl calls for each piece of the body; out is the Received given as
// CURLOPT_WRITEDATA. Any return other than the byte count makes libcurl give up the transfer with
// an error.
std::size_t collect(char* data, std::size_t size, std::size_t n, void* out) {
  auto* r = static_cast<Received*>(out);
  const std::size_t bytes = size * n;
  // The subtraction cannot wrap, as the body never grows past the cap. With 10 bytes of room left,
  // a piece of 10 is taken and one of 11 refused whole.
  if (bytes > kSolarAnswerCap - r->body.size()) {
    r->tooLarge = true;
    return 0;  // ends the transfer
  }
  r->body.append(data, bytes);
  return bytes;
}

// libcurl is loaded the first time a product is fetched, not at every start:
// with its own dependencies it is most of the programs' start-up time.
struct Curl {
  // Each pointer has the signature of the libcurl function it is loaded from; the two variadic
  // ones must keep their "...", as the call convention may differ.
  CURLcode (*global_init)(long);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  void (*easy_cleanup)(CURL*);
  const char* (*easy_strerror)(CURLcode);
};

// F is deduced from the field, so the cast always fits the field's type; that the name belongs to
// that field is up to the caller.
template <typename F>
bool take(void* library, const char* name, F& f) {
  f = reinterpret_cast<F>(::dlsym(library, name));
  return f != nullptr;
}

// The library with its one global initialisation, or null when it cannot be loaded.
const Curl* curlLibrary() {
  // The initialiser runs once, so a failed load is remembered too and later calls return null
  // without trying again. The library is never closed, which keeps the pointers valid to the end
  // of the process.
  static const Curl* loaded = []() -> const Curl* {
    void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static Curl c;
    if (!take(library, "curl_global_init", c.global_init) || !take(library, "curl_easy_init", c.easy_init) ||
        !take(library, "curl_easy_setopt", c.easy_setopt) || !take(library, "curl_easy_perform", c.easy_perform) ||
        !take(library, "curl_easy_getinfo", c.easy_getinfo) || !take(library, "curl_easy_cleanup", c.easy_cleanup) ||
        !take(library, "curl_easy_strerror", c.easy_strerror))
      return nullptr;
    c.global_init(CURL_GLOBAL_DEFAULT);
    return &c;
  }();
  return loaded;
}

FetchResult fetchOnce(const std::string& url, const FetchSettings& s) {
  FetchResult r;
  const Curl* api = curlLibrary();
  if (!api) {
    r.error = "the transfer library libcurl.so.4 is not installed";
    return r;
  }
  // Named like the library function so that the calls below, even through curl.h's macro of that
  // name, go to the loaded pointer and need no link to libcurl.
  const auto curl_easy_setopt = api->easy_setopt;
  CURL* curl = api->easy_init();
  if (!curl) {
    r.error = "the transfer library could not start";
    return r;
  }
  char message[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, s.userAgent.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, s.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, s.timeoutSeconds);
  // Keeps libcurl from using signals for its timeouts, which could disturb other threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // The option is variadic, so the value must be passed as exactly curl_off_t. This refuses an
  // answer whose declared size is over the cap; collect stops the others.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kSolarAnswerCap));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  Received received;
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
  const CURLcode code = api->easy_perform(curl);
  // The status must be read before the cleanup, which ends the handle's life.
  long status = 0;
  api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  api->easy_cleanup(curl);
  r.body = std::move(received.body);
  if (code == CURLE_OPERATION_TIMEDOUT) {
    r.timedOut = true;
    r.error = "timed out after " + std::to_string(s.timeoutSeconds) + " s";
  } else if (received.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    r.tooLarge = true;
    r.error = "the answer is larger than " + std::to_string(kSolarAnswerCap >> 20) + " MB, no product";
  } else if (code != CURLE_OK) {
    r.error = *message ? message : api->easy_strerror(code);
  } else if (status < 200 || status > 299) {
    r.error = "server answered " + std::to_string(status);
  } else {
    r.ok = true;
    return r;
  }
  // Every failure ends here, so an error page or a partial body never leaves with a failed result.
  r.body.clear();
  return r;
}

}  // namespace

FetchResult fetchUrl(const std::string& url, const FetchSettings& settings) {
  FetchResult r;
  const auto start = std::chrono::steady_clock::now();
  int tries = 0;
  // retries counts the tries after the first: 1 allows two in all. Server error statuses are
  // retried as well.
  while (tries <= settings.retries) {
    r = fetchOnce(url, settings);
    ++tries;
    if (r.ok || r.tooLarge) break;  // a second try would fetch as much again
  }
  // A timeout says the time the tries took together.
  if (r.timedOut && tries > 1) {
    // Two tries of 5 s each give "timed out after 10 s (2 tries)" in place of the last try's own 5
    // s.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    r.error =
        "timed out after " + std::to_string(std::lround(took.count())) + " s (" + std::to_string(tries) + " tries)";
  }
  return r;
}

std::string solarCacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // Only an absolute path is taken; a relative one would put the cache under whatever folder the
  // program runs in.
  if (xdg && *xdg == '/') return std::string(xdg) + "/orba";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.cache/orba";
  return "";
}

std::string cacheFileFor(const std::string& folder, const std::string& url) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits
  // The bytes are taken unsigned, so that those above 127 do not sign-extend into the upper bits.
  // A change to the digest would leave existing cache files unfound.
  for (unsigned char c : url) h = (h ^ c) * 1099511628211ull;
  char name[40];
  std::snprintf(name, sizeof name, "solar-%016llx.txt", static_cast<unsigned long long>(h));
  return folder + "/" + name;
}

CachedBody readCache(const std::string& file) {
  CachedBody c;
  if (file.empty()) return c;
  FileStatus opened;
  const int fd = openForReading(file, kSolarAnswerCap, opened);
  if (fd < 0) return c;
  struct stat st {};
  const bool dated = ::fstat(fd, &st) == 0;
  ::close(fd);
  // The body is cleared on failure, so found false always comes with an empty body.
  if (!dated || !readFile(file, kSolarAnswerCap, c.body)) {
    c.body.clear();
    return c;
  }
  c.found = true;
  c.written = st.st_mtime;
  return c;
}

bool writeCache(const std::string& file, const std::string& body) {
  if (file.empty()) return false;
  std::error_code ec;
  // The outcome in ec is not looked at; the write below alone decides the result.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  return bool(writeFile(file, body));
}

bool isHttpUrl(const std::string& s) {
  const std::string scheme = lower(s.substr(0, 8));
  return scheme.rfind("http://", 0) == 0 || scheme.rfind("https://", 0) == 0;
}

CachedFetch fetchThroughCache(const std::string& url, const CacheRules& rules,
                              const std::function<std::string(const std::string& body)>& reads,
                              const std::string& what) {
  CachedFetch r;
  const std::string file = rules.folder.empty() ? "" : cacheFileFor(rules.folder, url);
  CachedBody cache = readCache(file);
  // A stored body must pass the same check as a fetched one; one that fails counts as no cache,
  // both here and as a fallback.
  const bool cacheReads = cache.found && reads(cache.body).empty();
  const double cacheAge = double(rules.now - cache.written);
  // Moves the body out of cache, so it may run only once; each path that calls it returns straight
  // after.
  auto fromCache = [&] {
    r.body = std::move(cache.body);
    r.cached = true;
    r.fetched = cache.written;
    r.ok = true;
  };
  // With the default of 10800 s, a body 10799 s old is used and one of 10800 s asks the server.
  if (cacheReads && cacheAge < rules.freshSeconds) {
    fromCache();
    return r;
  }

  std::string reason;
  FetchResult got = fetchUrl(url, rules.fetch);
  if (got.ok) {
    // A 2xx answer can still be no product; its reason then takes the place of a transfer error
    // below, and the cache file is left alone.
    reason = reads(got.body);
    if (reason.empty()) {
      // Stored before the body is moved out. The result is ignored, as a failed write costs only a
      // later fetch.
      writeCache(file, got.body);
      r.body = std::move(got.body);
      r.fetched = rules.now;
      r.ok = true;
      return r;
    }
  } else {
    reason = got.error;
  }
  if (cacheReads) {
    fromCache();
    r.warning = url + ": " + reason + "; using the cached " + what + " fetched " + ageText(cacheAge) + " ago";
    return r;
  }
  r.error = url + ": " + reason + "; no cache yet";
  return r;
}

}  // namespace orba
