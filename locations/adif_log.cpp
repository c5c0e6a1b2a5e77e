// The ADIF reader, and the ADX reader on libxml2's push parser: both take the
// log a block at a time.
#include "locations/adif_log.h"

#include <dlfcn.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "text/text_helpers.h"

namespace orba {

namespace {

// A value kept longer than this is cut: no field a QSO is placed by comes
// near it, and a damaged length cannot make one field hold the file.
constexpr std::size_t kKeptValueLimit = 4096;
// A tag ("<QSO_DATE:8:D>") longer than this is damage, not a tag.
constexpr std::size_t kTagLimit = 1024;
// The text before <EOH> is a header only this far; beyond it, none is taken.
constexpr std::size_t kHeaderLimit = std::size_t(1) << 20;
// ADX elements carry two or three attributes; an element with more than this
// many is damage (libxml2 takes time that grows with the square of their
// number to read one element).
constexpr int kAttributeLimit = 64;

// Where tag (upper case, "<EOR>") begins in s at or after from, in any case;
// npos for nowhere.
std::size_t findTag(std::string_view s, std::string_view tag, std::size_t from) {
  for (std::size_t i = s.find('<', from); i != std::string_view::npos; i = s.find('<', i + 1)) {
    if (s.size() - i < tag.size()) return std::string_view::npos;
    if (upper(std::string(s.substr(i, tag.size()))) == tag) return i;
  }
  return std::string_view::npos;
}

}  // namespace

// What both forms share: the record being read and where it goes.
struct LogReader::Impl {
  std::set<std::string> keep;
  RecordSink record;
  ProblemSink problem;
  std::string refused;    // why the log as a whole is no log this reader reads
  int number = 1;         // of the record being read
  bool anyField = false;  // the record being read has a field, kept or not
  AdifRecord rec;

  Impl(std::set<std::string> k, RecordSink r, ProblemSink p)
      : keep(std::move(k)), record(std::move(r)), problem(std::move(p)) {}
  virtual ~Impl() = default;
  virtual void feed(std::string_view bytes) = 0;
  virtual void finish() = 0;

  bool kept(const std::string& name) const { return keep.empty() || keep.count(name) > 0; }
  void field(const std::string& name, std::string_view value) {
    anyField = true;
    if (kept(name)) rec.fields[name] = trim(value.substr(0, kKeptValueLimit));
  }
  void tell(const std::string& what) { problem("record " + std::to_string(number) + what); }
  // The record ends: one without a call is no QSO that can be placed, named
  // and left out.
  void endRecord() {
    if (anyField) {
      auto call = rec.fields.find("CALL");
      if (call == rec.fields.end() || call->second.empty()) {
        tell(": it has no CALL; left out");
      } else {
        rec.number = number;
        record(std::move(rec));
      }
    }
    dropRecord();
  }
  void dropRecord() {
    rec = AdifRecord{};
    anyField = false;
    ++number;
  }
};

namespace {

// ADIF as a state machine over a buffer of what is not read yet: beside the
// block just given, it holds at most a tag, the start of a <EOR> or the
// header; a value is taken as it comes, only the fields kept are held.
class AdifReader : public LogReader::Impl {
 public:
  using Impl::Impl;

  void feed(std::string_view bytes) override {
    buf_.append(bytes);
    pump(false);
    // What is read goes; the rest moves to the front.
    if (at_ > 0) {
      buf_.erase(0, at_);
      at_ = 0;
    }
  }

  void finish() override {
    pump(true);
    if (state_ == State::Value) {
      tell(", field " + quotable(name_) + ": its length " + lengthText_ + " runs past the end of the log");
      dropRecord();
    } else if (state_ == State::Fields && at_ < buf_.size()) {
      // A tag that never closes.
      if (anyField) {
        tell(", field " + quotable(upper(buf_.substr(at_ + 1, 16))) + ": the tag is cut short");
        dropRecord();
      }
    } else if (state_ == State::Damaged && !pendingDamage_.empty()) {
      // A field without a length after the last record is an end marker
      // (LoTW's <APP_LoTW_EOF>): the log ends there, quietly.
      if (!pendingQuiet_) problem(pendingDamage_);
      dropRecord();
    }
    if (anyField) {
      tell(": no <EOR> at the end; read as it stands");
      endRecord();
    }
  }

 private:
  enum class State { Start, Header, Fields, Value, Damaged };

  void pump(bool end) {
    for (;;) {
      switch (state_) {
        case State::Start:
          // The first byte tells: a log that opens with a field has no header.
          if (buf_.size() == at_) return;
          state_ = buf_[at_] == '<' ? State::Fields : State::Header;
          break;
        case State::Header:
          if (!header(end)) return;
          break;
        case State::Fields:
          if (!tag(end)) return;
          break;
        case State::Value:
          if (!value()) return;
          break;
        case State::Damaged:
          if (!skipToEor()) return;
          break;
      }
    }
  }

  // The header ends at <EOH>. A <EOR> before any <EOH> (or a header past
  // its bound) says there is none: the fields are read from the start.
  bool header(bool end) {
    const std::string_view s(buf_);
    const std::size_t eoh = findTag(s, "<EOH>", at_), eor = findTag(s, "<EOR>", at_);
    if (eoh != std::string_view::npos && (eor == std::string_view::npos || eoh < eor)) {
      at_ = eoh + 5;
      state_ = State::Fields;
      return true;
    }
    if (eor != std::string_view::npos || end || buf_.size() - at_ > kHeaderLimit) {
      state_ = State::Fields;
      return true;
    }
    return false;
  }

  // The next tag: a field opens its value, <EOR> ends the record.
  bool tag(bool end) {
    const std::size_t open = buf_.find('<', at_);
    if (open == std::string::npos) {
      at_ = buf_.size();  // text between fields says nothing
      return false;
    }
    at_ = open;
    const std::size_t close = buf_.find('>', open);
    // A tag not closed yet waits for more; at the end, finish() tells it.
    if (close == std::string::npos && (end || buf_.size() - open <= kTagLimit)) return false;
    if (close == std::string::npos || close - open > kTagLimit) {
      at_ = open + 1;
      damaged(upper(buf_.substr(open + 1, 16)), "the tag is longer than " + std::to_string(kTagLimit) + " bytes");
      return true;
    }
    const std::string tagText = buf_.substr(open + 1, close - open - 1);
    at_ = close + 1;
    const std::size_t colon = tagText.find(':');
    const std::string name = upper(tagText.substr(0, colon));
    if (name == "EOR") {
      endRecord();
      return true;
    }
    if (name == "EOH") return true;
    if (colon == std::string::npos) {
      damaged(name, "it has no length", !anyField);
      return true;
    }
    lengthText_ = tagText.substr(colon + 1, tagText.find(':', colon + 1) - colon - 1);
    auto [last, ec] = std::from_chars(lengthText_.data(), lengthText_.data() + lengthText_.size(), left_);
    if (ec != std::errc() || last != lengthText_.data() + lengthText_.size()) {
      damaged(name, "its length \"" + quotable(lengthText_) + "\" is not a number");
      return true;
    }
    name_ = name;
    value_.clear();
    state_ = State::Value;
    return true;
  }

  // The value's bytes, as many as its length says; those of a field not
  // kept (or beyond the bound of one kept) are passed over, never held.
  bool value() {
    const std::size_t here = std::min(left_, buf_.size() - at_);
    const bool keepIt = kept(name_);
    if (keepIt && value_.size() < kKeptValueLimit)
      value_.append(buf_, at_, std::min(here, kKeptValueLimit - value_.size()));
    at_ += here;
    left_ -= here;
    if (left_ > 0) return false;
    field(name_, value_);
    state_ = State::Fields;
    return true;
  }

  // A damaged record: told once the log goes on past it (a <EOR> follows),
  // the record left out. quiet: the damage is a tag between records, which
  // at the log's end is its end marker.
  void damaged(const std::string& field, const std::string& what, bool quiet = false) {
    pendingDamage_ = "record " + std::to_string(number) + ", field " + quotable(field) + ": " + what;
    pendingQuiet_ = quiet;
    state_ = State::Damaged;
  }

  bool skipToEor() {
    const std::size_t eor = findTag(buf_, "<EOR>", at_);
    if (eor == std::string::npos) {
      // Keep what could be the start of a <EOR> cut by the block's end.
      at_ = std::max(at_, buf_.size() > 4 ? buf_.size() - 4 : std::size_t(0));
      return false;
    }
    problem(pendingDamage_);
    pendingDamage_.clear();
    at_ = eor + 5;
    dropRecord();
    state_ = State::Fields;
    return true;
  }

  std::string buf_;
  std::size_t at_ = 0;
  State state_ = State::Start;
  std::string name_, lengthText_, value_;
  std::size_t left_ = 0;  // bytes of the value still to come
  std::string pendingDamage_;
  bool pendingQuiet_ = false;
};

// libxml2 is loaded at the first ADX log, as the other optional libraries
// are: a log in ADIF, and every run without a log, go without it.
struct Xml {
  int (*saxVersion)(xmlSAXHandler*, int);
  xmlParserCtxtPtr (*createPushParserCtxt)(xmlSAXHandlerPtr, void*, const char*, int, const char*);
  int (*ctxtUseOptions)(xmlParserCtxtPtr, int);
  int (*parseChunk)(xmlParserCtxtPtr, const char*, int, int);
  void (*stopParser)(xmlParserCtxtPtr);
  void (*freeParserCtxt)(xmlParserCtxtPtr);
  void (*freeDoc)(xmlDocPtr);
};

template <typename F>
bool take(void* library, const char* name, F& f) {
  f = reinterpret_cast<F>(::dlsym(library, name));
  return f != nullptr;
}

void quiet(void*, const char*, ...) {}
void quietStructured(void*, xmlErrorPtr) {}

const Xml* xmlLibrary() {
  static const Xml* loaded = []() -> const Xml* {
    void* library = ::dlopen("libxml2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static Xml x;
    void (*setGenericErrorFunc)(void*, xmlGenericErrorFunc) = nullptr;
    void (*setStructuredErrorFunc)(void*, xmlStructuredErrorFunc) = nullptr;
    void (*initParser)() = nullptr;
    if (!take(library, "xmlInitParser", initParser) || !take(library, "xmlSetGenericErrorFunc", setGenericErrorFunc) ||
        !take(library, "xmlSetStructuredErrorFunc", setStructuredErrorFunc) ||
        !take(library, "xmlSAXVersion", x.saxVersion) ||
        !take(library, "xmlCreatePushParserCtxt", x.createPushParserCtxt) ||
        !take(library, "xmlCtxtUseOptions", x.ctxtUseOptions) || !take(library, "xmlParseChunk", x.parseChunk) ||
        !take(library, "xmlStopParser", x.stopParser) || !take(library, "xmlFreeParserCtxt", x.freeParserCtxt) ||
        !take(library, "xmlFreeDoc", x.freeDoc))
      return nullptr;
    // Once, here, before any two threads read logs at once (the server's).
    initParser();
    // The library's own messages (a bad encoding, say) would land on the
    // screen; the log's damage is told from the parser's last error instead.
    setGenericErrorFunc(nullptr, quiet);
    setStructuredErrorFunc(nullptr, quietStructured);
    return &x;
  }();
  return loaded;
}

std::string nameOf(const xmlChar* name) { return upper(reinterpret_cast<const char*>(name)); }

// Counts the attributes of each start tag in the bytes before the parser
// sees them, so that an element with too many is refused before libxml2
// spends its time on it. NUL bytes are passed over, so UTF-16 text of ASCII
// tags counts as the same tags in UTF-8 would.
class AttributeCounter {
 public:
  // Where in bytes the first element with more than kAttributeLimit
  // attributes begins to be too many; npos for nowhere.
  std::size_t scan(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\0') continue;
      if (c == '\n') ++line_;
      switch (state_) {
        case State::Text:
          if (c == '<') state_ = State::Open;
          break;
        case State::Open:
          // "<!" and "<?" open no element; "</" has no attributes.
          state_ = c == '!' || c == '?' || c == '/' ? State::Other : State::Tag;
          count_ = 0;
          break;
        case State::Tag:
          if (c == '>') state_ = State::Text;
          if (c == '"' || c == '\'') {
            quote_ = c;
            state_ = State::Quoted;
            if (++count_ > kAttributeLimit) return i;
          }
          break;
        case State::Quoted:
          if (c == quote_) state_ = State::Tag;
          break;
        case State::Other:
          if (c == '>') state_ = State::Text;
          break;
      }
    }
    return std::string_view::npos;
  }
  int line() const { return line_; }

 private:
  enum class State { Text, Open, Tag, Quoted, Other };
  State state_ = State::Text;
  char quote_ = 0;
  int count_ = 0, line_ = 1;
};

// <ADX><HEADER>...</HEADER><RECORDS><RECORD><CALL>G3ABC</CALL>...</RECORD>
// </RECORDS></ADX>: a field is an element named for it; an application's
// field <APP PROGRAMID="P" FIELDNAME="F"> is APP_P_F, a user-defined one
// <USERDEF FIELDNAME="F"> is F, as in ADIF. Read by the parser's events: no
// tree of the log is built.
class AdxReader : public LogReader::Impl {
 public:
  using Impl::Impl;

  ~AdxReader() override {
    if (ctxt_) {
      if (ctxt_->myDoc) xml_->freeDoc(ctxt_->myDoc);
      xml_->freeParserCtxt(ctxt_);
    }
  }

  void feed(std::string_view bytes) override {
    if (stopped_) return;
    if (!ctxt_ && !start()) return;
    const std::size_t tooMany = counter_.scan(bytes);
    // The records before the element are read; the parser never sees it.
    std::string_view rest = bytes.substr(0, tooMany);
    if (!pending_.empty()) {
      const std::size_t n = std::min(kXmlBlock - pending_.size(), rest.size());
      pending_.append(rest.substr(0, n));
      rest.remove_prefix(n);
      if (pending_.size() == kXmlBlock) flush();
    }
    for (; rest.size() >= kXmlBlock; rest.remove_prefix(kXmlBlock)) parse(rest.substr(0, kXmlBlock));
    pending_.append(rest);
    if (tooMany != std::string_view::npos) {
      flush();
      xml_->stopParser(ctxt_);
      stopped_ = true;
      problem("the ADX log is damaged at line " + std::to_string(counter_.line()) + " (an element with more than " +
              std::to_string(kAttributeLimit) + " attributes); the records before it are read");
    }
  }

  void finish() override {
    if (stopped_) return;
    if (!ctxt_ && !start()) return;
    flush();
    xml_->parseChunk(ctxt_, nullptr, 0, 1);
    if (ctxt_->lastError.code != XML_ERR_OK) {
      // At its end the parser says a cut log has "extra content": it is cut.
      std::string why = depth_ > 0 && ctxt_->lastError.code == XML_ERR_DOCUMENT_END ? "cut short inside an element"
                        : ctxt_->lastError.message                                  ? ctxt_->lastError.message
                                                                                    : "damaged";
      while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
      problem("the ADX log is damaged at line " + std::to_string(ctxt_->lastError.line) + " (" + quotable(why) +
              "); the records before it are read");
    }
  }

 private:
  bool start() {
    xml_ = xmlLibrary();
    stopped_ = true;
    if (!xml_) {
      refused = "it is an ADX log and the XML library libxml2.so.2 is not installed";
      return false;
    }
    // The library's own handlers for all but the elements and their text:
    // the document type is read (no entity of the log's own is expanded),
    // nothing of the records is built.
    xml_->saxVersion(&sax_, 2);
    sax_.startElementNs = &AdxReader::startElement;
    sax_.endElementNs = &AdxReader::endElement;
    sax_.characters = &AdxReader::text;
    sax_.cdataBlock = &AdxReader::text;
    sax_.ignorableWhitespace = &AdxReader::text;
    sax_.reference = nullptr;
    sax_.serror = quietStructured;
    sax_.error = quiet;
    sax_.warning = quiet;
    // The library's handlers take the parser as their context: this reader
    // rides along in it.
    ctxt_ = xml_->createPushParserCtxt(&sax_, nullptr, nullptr, 0, nullptr);
    if (!ctxt_) {
      problem("the XML library could not start");
      return false;
    }
    ctxt_->_private = this;
    // Never the network, no document type loaded; a damaged or cut log
    // gives the records before the damage.
    xml_->ctxtUseOptions(ctxt_, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_RECOVER);
    stopped_ = false;
    return true;
  }

  // The reader of an event of the log itself; null for one of the parser's
  // own look into an entity's text (which is never taken for the log's).
  // The parser's words on damage depend on where its blocks end: it is
  // given blocks of one size from the log's start, however the log comes.
  static constexpr std::size_t kXmlBlock = std::size_t(1) << 16;
  void parse(std::string_view block) { xml_->parseChunk(ctxt_, block.data(), int(block.size()), 0); }
  void flush() {
    parse(pending_);
    pending_.clear();
  }

  static AdxReader* self(void* ctx) {
    auto* r = static_cast<AdxReader*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
    return r && r->ctxt_ == ctx ? r : nullptr;
  }

  // depth 1 ADX, 2 RECORDS, 3 RECORD, 4 a field
  static void startElement(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar*, int, const xmlChar**,
                           int attributeCount, int, const xmlChar** attributes) {
    AdxReader* reader = self(ctx);
    if (!reader) return;
    AdxReader& r = *reader;
    const std::string name = nameOf(localname);
    ++r.depth_;
    const bool inside = r.open_ == r.depth_ - 1;
    const char* want[] = {"ADX", "RECORDS", "RECORD"};
    if (r.depth_ <= 3 && inside && name == want[r.depth_ - 1]) {
      r.open_ = r.depth_;
      return;
    }
    if (r.depth_ != 4 || !inside) return;
    auto attribute = [&](const char* wanted) {
      for (int i = 0; i < attributeCount; ++i) {
        const xmlChar* const* a = attributes + 5 * i;
        if (nameOf(a[0]) == wanted)
          return upper(trim(std::string_view(reinterpret_cast<const char*>(a[3]), std::size_t(a[4] - a[3]))));
      }
      return std::string();
    };
    r.field_ = name == "APP"       ? "APP_" + attribute("PROGRAMID") + "_" + attribute("FIELDNAME")
               : name == "USERDEF" ? attribute("FIELDNAME")
                                   : name;
    r.value_.clear();
    r.inField_ = true;
  }

  static void endElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    AdxReader* reader = self(ctx);
    if (!reader) return;
    AdxReader& r = *reader;
    if (r.depth_ == 4 && r.inField_) {
      if (!r.field_.empty()) r.field(r.field_, r.value_);
      r.inField_ = false;
    }
    if (r.open_ == r.depth_) {
      --r.open_;
      if (r.depth_ == 3) r.endRecord();
    }
    --r.depth_;
  }

  static void text(void* ctx, const xmlChar* ch, int len) {
    AdxReader* r = self(ctx);
    if (!r || !r->inField_ || r->depth_ != 4 || !r->kept(r->field_) || r->value_.size() >= kKeptValueLimit) return;
    r->value_.append(reinterpret_cast<const char*>(ch), std::min(std::size_t(len), kKeptValueLimit - r->value_.size()));
  }

  const Xml* xml_ = nullptr;
  xmlSAXHandler sax_{};
  xmlParserCtxtPtr ctxt_ = nullptr;
  bool stopped_ = false;
  AttributeCounter counter_;
  int depth_ = 0, open_ = 0;  // the element's depth, and that of the innermost of ADX, RECORDS, RECORD open
  bool inField_ = false;
  std::string field_, value_;
  std::string pending_;  // bytes not given to the parser yet
};

// Told apart once this much of the log is there (or at its end).
constexpr std::size_t kHeadBytes = 512;

// UTF-16 text, by its byte-order mark or by "<" beside a NUL.
bool isUtf16(std::string_view head) {
  if (head.size() < 2) return false;
  if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") return true;
  return head[0] == '\0' || head[1] == '\0';
}

// An ADX log opens with the XML declaration (or a comment, or its root), in
// UTF-8 or (its NUL bytes left out here) UTF-16.
bool isAdx(std::string_view text) {
  std::string head;
  if (isUtf16(text)) {
    for (std::size_t i = text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF" ? 2 : 0;
         i < text.size() && head.size() < kHeadBytes; ++i)
      if (text[i] != '\0') head += text[i];
  } else {
    head = std::string(text.substr(0, kHeadBytes));
  }
  std::size_t i = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i]))) ++i;
  head = upper(head.substr(i, 5));
  // "<ADX:3>" would be an ADIF field of that name.
  return head == "<?XML" || head.rfind("<!--", 0) == 0 || head == "<ADX>" ||
         (head.rfind("<ADX", 0) == 0 && head.size() == 5 && std::isspace(static_cast<unsigned char>(head[4])));
}

// A log in UTF-16 that is no ADX: refused in one line.
class Utf16Refusal : public LogReader::Impl {
 public:
  using Impl::Impl;
  void feed(std::string_view) override {}
  void finish() override { refused = "it is UTF-16 text, which an ADIF log never is (save it as UTF-8)"; }
};

}  // namespace

// The form is told by the first bytes: they wait until there are enough.
class FormChooser : public LogReader::Impl {
 public:
  using Impl::Impl;
  void feed(std::string_view bytes) override {
    if (chosen_) return chosen_->feed(bytes);
    head_.append(bytes);
    if (head_.size() >= kHeadBytes) choose();
  }
  void finish() override {
    if (!chosen_) choose();
    chosen_->finish();
    refused = chosen_->refused;
  }

 private:
  void choose() {
    const std::string_view h(head_);
    if (isAdx(h))
      chosen_ = std::make_unique<AdxReader>(keep, record, problem);
    else if (isUtf16(h))
      chosen_ = std::make_unique<Utf16Refusal>(keep, record, problem);
    else
      chosen_ = std::make_unique<AdifReader>(keep, record, problem);
    chosen_->feed(h);
    head_.clear();
    head_.shrink_to_fit();
  }
  std::unique_ptr<LogReader::Impl> chosen_;
  std::string head_;
};

LogReader::LogReader(std::set<std::string> keep, RecordSink record, ProblemSink problem)
    : impl_(std::make_unique<FormChooser>(std::move(keep), std::move(record), std::move(problem))) {}
LogReader::~LogReader() = default;
void LogReader::feed(std::string_view bytes) { impl_->feed(bytes); }
void LogReader::finish() { impl_->finish(); }
const std::string& LogReader::refused() const { return impl_->refused; }

AdifLog readAdif(const std::string& text) {
  AdifLog log;
  LogReader reader(
      {}, [&](AdifRecord&& r) { log.records.push_back(std::move(r)); },
      [&](const std::string& p) { log.problems.push_back(p); });
  reader.feed(text);
  reader.finish();
  log.refused = reader.refused();
  return log;
}

namespace {

// The bands of the log format, lowest first, with their edges in MHz.
struct AdifBand {
  const char* name;
  double low, high;
};
constexpr AdifBand kAdifBands[] = {
    {"2190m", 0.1357, 0.1378}, {"630m", 0.472, 0.479},  {"560m", 0.501, 0.504},
    {"160m", 1.8, 2.0},        {"80m", 3.5, 4.0},       {"60m", 5.06, 5.45},
    {"40m", 7.0, 7.3},         {"30m", 10.1, 10.15},    {"20m", 14.0, 14.35},
    {"17m", 18.068, 18.168},   {"15m", 21.0, 21.45},    {"12m", 24.89, 24.99},
    {"10m", 28.0, 29.7},       {"8m", 40, 45},          {"6m", 50, 54},
    {"5m", 54.000001, 69.9},   {"4m", 70, 71},          {"2m", 144, 148},
    {"1.25m", 222, 225},       {"70cm", 420, 450},      {"33cm", 902, 928},
    {"23cm", 1240, 1300},      {"13cm", 2300, 2450},    {"9cm", 3300, 3500},
    {"6cm", 5650, 5925},       {"3cm", 10000, 10500},   {"1.25cm", 24000, 24250},
    {"6mm", 47000, 47200},     {"4mm", 75500, 81000},   {"2.5mm", 119980, 123000},
    {"2mm", 134000, 149000},   {"1mm", 241000, 250000}, {"submm", 300000, 7500000},
};

}  // namespace

bool adifBandName(const std::string& name) {
  const std::string n = upper(name);
  return std::any_of(std::begin(kAdifBands), std::end(kAdifBands),
                     [&](const AdifBand& b) { return upper(b.name) == n; });
}

std::string adifBandAt(double mhz) {
  for (const AdifBand& b : kAdifBands)
    if (mhz >= b.low && mhz <= b.high) return b.name;
  return "";
}

}  // namespace orba
