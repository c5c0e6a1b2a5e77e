// The page as built into the program: one HTML file whose script and style
// are served at their own addresses, so that the page's policy allows its own
// scripts and no inline one.
#include <string>

#include "web/api.h"

namespace orba::web {

extern const unsigned char kPageSource[];  // page.html, made by the build

namespace {

struct Page {
  std::string html, script, style;
};

// Cuts the element open..close out of html into part and puts replacement in its place.
void takeOut(std::string& html, const std::string& open, const std::string& close, std::string& part,
             const std::string& replacement) {
  const auto a = html.find(open);
  const auto b = a == std::string::npos ? a : html.find(close, a);
  if (b == std::string::npos) return;
  part = html.substr(a + open.size(), b - a - open.size());
  html.replace(a, b + close.size() - a, replacement);
}

const Page& page() {
  static const Page p = [] {
    Page q;
    q.html = reinterpret_cast<const char*>(kPageSource);
    takeOut(q.html, "<style>", "</style>", q.style, "<link rel=\"stylesheet\" href=\"/page.css\">");
    takeOut(q.html, "<script>", "</script>", q.script, "<script src=\"/page.js\"></script>");
    return q;
  }();
  return p;
}

}  // namespace

const std::string& pageHtml() { return page().html; }
const std::string& pageScript() { return page().script; }
const std::string& pageStyle() { return page().style; }

}  // namespace orba::web
