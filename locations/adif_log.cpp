// The ADIF reader, and the ADX reader on libxml2.
#include "locations/adif_log.h"

#include <dlfcn.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <charconv>
#include <cstring>
#include <set>

#include "text/text_helpers.h"

namespace orba {

namespace {
// Position of the next "<EOR>" (any case) at or after from, or npos.
std::size_t findTag(const std::string& text, const std::string& tag, std::size_t from) {
  for (std::size_t i = text.find('<', from); i != std::string::npos; i = text.find('<', i + 1))
    if (upper(text.substr(i, tag.size())) == tag) return i;
  return std::string::npos;
}

// A record without a call is no QSO that can be placed: named and left out.
void keep(AdifLog& log, const AdifRecord& rec) {
  if (rec.fields.empty()) return;
  if (auto it = rec.fields.find("CALL"); it == rec.fields.end() || it->second.empty()) {
    log.problems.push_back("record " + std::to_string(rec.number) + ": it has no CALL; left out");
    return;
  }
  log.records.push_back(rec);
}

// libxml2 is loaded at the first ADX log, as the other optional libraries
// are: a log in ADIF, and every run without a log, go without it.
struct Xml {
  xmlParserCtxtPtr (*newParserCtxt)();
  xmlDocPtr (*ctxtReadMemory)(xmlParserCtxtPtr, const char*, int, const char*, const char*, int);
  void (*freeParserCtxt)(xmlParserCtxtPtr);
  void (*freeDoc)(xmlDocPtr);
};

template <typename F>
bool take(void* library, const char* name, F& f) {
  f = reinterpret_cast<F>(::dlsym(library, name));
  return f != nullptr;
}

void quiet(void*, const char*, ...) {}

const Xml* xmlLibrary() {
  static const Xml* loaded = []() -> const Xml* {
    void* library = ::dlopen("libxml2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static Xml x;
    void (*setGenericErrorFunc)(void*, xmlGenericErrorFunc) = nullptr;
    void (*setStructuredErrorFunc)(void*, xmlStructuredErrorFunc) = nullptr;
    if (!take(library, "xmlSetGenericErrorFunc", setGenericErrorFunc) ||
        !take(library, "xmlSetStructuredErrorFunc", setStructuredErrorFunc) ||
        !take(library, "xmlNewParserCtxt", x.newParserCtxt) || !take(library, "xmlCtxtReadMemory", x.ctxtReadMemory) ||
        !take(library, "xmlFreeParserCtxt", x.freeParserCtxt) || !take(library, "xmlFreeDoc", x.freeDoc))
      return nullptr;
    // The library's own messages (a bad encoding, say) would land on the
    // screen; the log's damage is told from the parser's last error instead.
    setGenericErrorFunc(nullptr, quiet);
    setStructuredErrorFunc(nullptr, [](void*, xmlErrorPtr) {});
    return &x;
  }();
  return loaded;
}

std::string nameOf(const xmlChar* name) { return upper(reinterpret_cast<const char*>(name)); }

// The text of an element, its surrounding blanks left out. Entity
// references other than the five of XML itself are not expanded.
std::string textOf(const xmlNode* node) {
  std::string t;
  for (const xmlNode* c = node->children; c; c = c->next)
    if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
      t += reinterpret_cast<const char*>(c->content);
  const auto b = t.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return t.substr(b, t.find_last_not_of(" \t\r\n") - b + 1);
}

std::string attribute(const xmlNode* node, const char* name) {
  for (const xmlAttr* a = node->properties; a; a = a->next)
    if (nameOf(a->name) == name && a->children) return textOf(reinterpret_cast<const xmlNode*>(a));
  return "";
}

const xmlNode* child(const xmlNode* node, const char* name) {
  for (const xmlNode* c = node ? node->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && nameOf(c->name) == name) return c;
  return nullptr;
}

// <ADX><HEADER>...</HEADER><RECORDS><RECORD><CALL>G3ABC</CALL>...</RECORD>
// </RECORDS></ADX>: a field is an element named for it; an application's
// field <APP PROGRAMID="P" FIELDNAME="F"> is APP_P_F, a user-defined one
// <USERDEF FIELDNAME="F"> is F, as in ADIF.
AdifLog readAdx(const std::string& text) {
  AdifLog log;
  const Xml* xml = xmlLibrary();
  if (!xml) {
    log.problems.push_back("the log is ADX and the XML library libxml2.so.2 is not installed");
    return log;
  }
  xmlParserCtxtPtr ctxt = xml->newParserCtxt();
  if (!ctxt) {
    log.problems.push_back("the XML library could not start");
    return log;
  }
  // Never the network, no document type loaded, no entity of the log's own
  // expanded; a damaged or cut log gives the records before the damage.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_RECOVER;
  const int size = text.size() > std::size_t(INT32_MAX) ? INT32_MAX : int(text.size());
  xmlDocPtr doc = xml->ctxtReadMemory(ctxt, text.data(), size, nullptr, nullptr, options);
  if (ctxt->lastError.code != XML_ERR_OK) {
    std::string why = ctxt->lastError.message ? ctxt->lastError.message : "damaged";
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    log.problems.push_back("the ADX log is damaged at line " + std::to_string(ctxt->lastError.line) + " (" + why +
                           "); the records before it are read");
  }
  const xmlNode* root = nullptr;
  for (const xmlNode* n = doc ? doc->children : nullptr; n && !root; n = n->next)
    if (n->type == XML_ELEMENT_NODE) root = n;
  if (root && nameOf(root->name) == "ADX") {
    int number = 0;
    for (const xmlNode* r = child(root, "RECORDS") ? child(root, "RECORDS")->children : nullptr; r; r = r->next) {
      if (r->type != XML_ELEMENT_NODE || nameOf(r->name) != "RECORD") continue;
      AdifRecord rec;
      rec.number = ++number;
      for (const xmlNode* f = r->children; f; f = f->next) {
        if (f->type != XML_ELEMENT_NODE) continue;
        std::string name = nameOf(f->name);
        if (name == "APP")
          name = "APP_" + upper(attribute(f, "PROGRAMID")) + "_" + upper(attribute(f, "FIELDNAME"));
        else if (name == "USERDEF")
          name = upper(attribute(f, "FIELDNAME"));
        if (!name.empty()) rec.fields[name] = textOf(f);
      }
      keep(log, rec);
    }
  }
  if (doc) xml->freeDoc(doc);
  xml->freeParserCtxt(ctxt);
  return log;
}

// An ADX log opens with the XML declaration (or a comment, or its root).
bool isAdx(const std::string& text) {
  std::size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  const std::string head = upper(text.substr(i, 5));
  // "<ADX:3>" would be an ADIF field of that name.
  return head == "<?XML" || head.rfind("<!--", 0) == 0 || head == "<ADX>" ||
         (head.rfind("<ADX", 0) == 0 && head.size() == 5 && std::isspace(static_cast<unsigned char>(head[4])));
}

}  // namespace

AdifLog readAdif(const std::string& text) {
  if (isAdx(text)) return readAdx(text);
  AdifLog log;
  std::size_t at = 0;
  // A header is there when the log does not open with a field.
  if (text.empty() || text[0] != '<') {
    const std::size_t eoh = findTag(text, "<EOH>", 0);
    at = eoh == std::string::npos ? 0 : eoh + 5;
  }
  AdifRecord rec;
  rec.number = 1;
  auto damaged = [&](const std::string& field, const std::string& what) {
    log.problems.push_back("record " + std::to_string(rec.number) + ", field " + field + ": " + what);
    const std::size_t eor = findTag(text, "<EOR>", at);
    at = eor == std::string::npos ? text.size() : eor + 5;
    rec.fields.clear();
    ++rec.number;
  };
  while (true) {
    const std::size_t open = text.find('<', at);
    if (open == std::string::npos) break;
    const std::size_t close = text.find('>', open);
    if (close == std::string::npos) {
      at = text.size();
      if (!rec.fields.empty()) damaged(upper(text.substr(open + 1, 16)), "the tag is cut short");
      break;
    }
    const std::string tag = text.substr(open + 1, close - open - 1);
    at = close + 1;
    const std::string name = upper(tag.substr(0, tag.find(':')));
    if (name == "EOR") {
      keep(log, rec);
      rec.fields.clear();
      ++rec.number;
      continue;
    }
    if (name == "EOH") continue;
    const std::size_t colon = tag.find(':');
    if (colon == std::string::npos) {
      damaged(name, "it has no length");
      continue;
    }
    const std::string lengthText = tag.substr(colon + 1, tag.find(':', colon + 1) - colon - 1);
    std::size_t length = 0;
    auto [end, ec] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    if (ec != std::errc() || end != lengthText.data() + lengthText.size()) {
      damaged(name, "its length \"" + lengthText + "\" is not a number");
      continue;
    }
    if (length > text.size() - at) {
      damaged(name, "its length " + lengthText + " runs past the end of the log");
      continue;
    }
    rec.fields[name] = text.substr(at, length);
    at += length;
  }
  if (!rec.fields.empty()) {
    log.problems.push_back("record " + std::to_string(rec.number) + ": no <EOR> at the end; read as it stands");
    keep(log, rec);
  }
  return log;
}

bool adifBandName(const std::string& name) {
  static const std::set<std::string> kNames = {"2190M", "630M", "560M",  "160M", "80M",  "60M",  "40M", "30M", "20M",
                                               "17M",   "15M",  "12M",   "10M",  "8M",   "6M",   "5M",  "4M",  "2M",
                                               "1.25M", "70CM", "33CM",  "23CM", "13CM", "9CM",  "6CM", "3CM", "1.25CM",
                                               "6MM",   "4MM",  "2.5MM", "2MM",  "1MM",  "SUBMM"};
  return kNames.count(upper(name)) > 0;
}

}  // namespace orba
