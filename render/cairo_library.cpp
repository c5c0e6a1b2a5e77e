// The library's own names here, not the calls through it.
#define ORBA_CAIRO_NO_CALLS
#include "render/cairo_library.h"

#include <dlfcn.h>

namespace orba {

const CairoLibrary* cairoLibrary() {
  // The initializer runs once, even with several threads calling, and a null result is kept too,
  // so a failed load is not tried again.
  static const CairoLibrary* loaded = []() -> const CairoLibrary* {
    void* library = ::dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    // Static, because the returned pointer must outlive this lambda.
    static CairoLibrary c;
    bool all = true;
#define ORBA_CAIRO_TAKE(name)                                           \
  c.name = reinterpret_cast<decltype(c.name)>(::dlsym(library, #name)); \
  all = all && c.name != nullptr;
    ORBA_CAIRO_FUNCTIONS(ORBA_CAIRO_TAKE)
#undef ORBA_CAIRO_TAKE
    return all ? &c : nullptr;
  }();
  return loaded;
}

}  // namespace orba
