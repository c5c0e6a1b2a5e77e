// Command-line mistakes in our words.
#include "cliwords/usage_words.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>

#include "cliwords/errors.h"
#include "text/text_helpers.h"

namespace orba {

namespace {

// "calc, chart and bands"
std::string listed(const std::vector<std::string>& names) {
  std::string s;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The joint before the last name is " and ", earlier ones are ", "; a single name gets none
    // and an empty list gives an empty text.
    if (i > 0) s += i + 1 == names.size() ? " and " : ", ";
    s += names[i];
  }
  return s;
}

// The filter that accepts everything matters: without one, CLI11 returns the subcommands already
// parsed, and argumentMistake runs before the parse.
std::vector<std::string> subcommandNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* c : app.get_subcommands([](const CLI::App*) { return true; })) names.push_back(c->get_name());
  return names;
}

// The comparison is left to check_name, so aliases and any case rule set on the subcommand count
// here as they do in the parse.
const CLI::App* subcommandNamed(const CLI::App& app, const std::string& name) {
  for (const CLI::App* c : app.get_subcommands([](const CLI::App*) { return true; }))
    if (c->check_name(name)) return c;
  return nullptr;
}

// The option an argument names ("--freq=14" names --freq), or null.
const CLI::Option* optionOf(const CLI::App& app, const std::string& arg) {
  // A lone "-" is too short to name an option.
  if (arg.size() < 2 || arg[0] != '-') return nullptr;
  std::string name = arg.substr(0, arg.find('='));
  return app.get_option_no_throw(name);
}

bool isOptionLike(const std::string& arg) {
  // A negative number is a value ("--local -33.9,151.2"), not an option.
  return arg.size() > 1 && arg[0] == '-' && !(std::isdigit(static_cast<unsigned char>(arg[1])) || arg[1] == '.');
}

std::string optionName(const std::string& arg) { return arg.substr(0, arg.find('=')); }

// Why the arguments from index at on do not fit subcommand c.
std::string subcommandMistake(const CLI::App& app, const CLI::App& c, const std::vector<std::string>& args,
                              std::size_t at) {
  // Counted by option object, not by spelling, so a short and a long name of the same option add
  // up.
  std::map<const CLI::Option*, int> given;
  for (std::size_t i = at; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") break;
    if (!isOptionLike(a)) continue;
    const std::string name = optionName(a);
    const CLI::Option* opt = optionOf(c, a);
    // Reached when c does not list the help option itself; the empty answer leaves the request to
    // the parser.
    if (!opt && (name == "-h" || name == "--help")) return "";
    if (!opt) {
      // Before calling the option unknown, the other subcommands are asked, so that the message
      // can name those that take it.
      std::vector<std::string> takers;
      for (const CLI::App* other : app.get_subcommands([](const CLI::App*) { return true; }))
        if (other != &c && optionOf(*other, a)) takers.push_back(other->get_name());
      if (!takers.empty())
        return name + " is an option of " + listed(takers) + ", not of " + c.get_name() + " (see " + app.get_name() +
               " " + c.get_name() + " --help)";
      return c.get_name() + " has no option " + name + " (see " + app.get_name() + " " + c.get_name() + " --help)";
    }
    // An expected maximum of 0 items marks a flag, and both value checks below pass over flags.
    const bool takesValue = opt->get_type_size_max() > 0 || opt->get_items_expected_max() > 0;
    const bool flag = opt->get_items_expected_max() == 0;
    // Reported at the second use, for flags too; options that expect more than one item may be
    // repeated.
    if (++given[opt] == 2 && opt->get_items_expected_max() <= 1) return name + " is given twice; give it once";
    // An empty value ("--remote-call ''", "--bands=") is no value: taken as
    // given, it would leave the option's default in place without a word.
    if (takesValue && !flag && a.find('=') != std::string::npos && a.substr(a.find('=') + 1).empty())
      return name + " needs a value (" + opt->get_type_name() + ")";
    if (takesValue && !flag && a.find('=') == std::string::npos) {
      // The next word is no value when it is absent, empty, "--" or an option c knows. A dashed
      // word c does not know is accepted as the value, as is a negative number.
      if (i + 1 >= args.size() || args[i + 1] == "--" || args[i + 1].empty() ||
          (isOptionLike(args[i + 1]) && optionOf(c, args[i + 1])))
        return name + " needs a value (" + opt->get_type_name() + ")";
      ++i;  // its value, whatever it looks like
    }
  }
  return "";
}

}  // namespace

std::string notSubcommandText(const CLI::App& app, const std::string& word) {
  return "\"" + quotable(word) + "\" is not a subcommand; the subcommands are " + listed(subcommandNames(app)) +
         " (see " + app.get_name() + " --help)";
}

// Walks the words before the subcommand, checking them against app's own options. The first
// subcommand found hands the rest to subcommandMistake, whose answer is final, so each option is
// judged by the command it follows.
std::string argumentMistake(const CLI::App& app, const std::vector<std::string>& args) {
  const std::vector<std::string> names = subcommandNames(app);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Returns before later words are looked at, so a mistake after --help does not hide the help;
    // a mistake in front of it is still reported.
    if (a == "--help" || a == "-h" || a == "--version") return "";
    if (const CLI::App* c = subcommandNamed(app, a)) return subcommandMistake(app, *c, args, i + 1);
    if (!isOptionLike(a)) return notSubcommandText(app, a);
    const CLI::Option* opt = optionOf(app, a);
    if (!opt) {
      std::vector<std::string> takers;
      for (const CLI::App* c : app.get_subcommands([](const CLI::App*) { return true; }))
        if (optionOf(*c, a)) takers.push_back(c->get_name());
      if (!takers.empty())
        return optionName(a) + " is an option of " + listed(takers) + "; give it after the subcommand (" +
               app.get_name() + " " + takers.front() + " " + optionName(a) + " ...)";
      return "there is no option " + optionName(a) + " (see " + app.get_name() + " --help)";
    }
    // Both spellings of an empty value are caught: a following empty word, or "=" as the last
    // character. A value absent at the end of the line is left to the parser.
    if (opt->get_items_expected_max() > 0) {
      const auto eq = a.find('=');
      if (eq == std::string::npos ? i + 1 < args.size() && args[i + 1].empty() : eq + 1 == a.size())
        return optionName(a) + " needs a value (" + opt->get_type_name() + ")";
      // Steps over the separate value, which would otherwise be taken for a subcommand or an
      // unknown word.
      if (eq == std::string::npos) ++i;
    }
  }
  return "";
}

// Recognises errors by searching CLI11's English wording, so a text that matches none of the
// patterns falls through to the last line, which passes it on with a pointer to --help.
std::string parseErrorText(const CLI::App& app, const CLI::ParseError& e) {
  std::string what = e.what();
  // "--local excludes --local-prefix"
  const auto excludes = what.find(" excludes ");
  // The 10 is the length of " excludes ", and of " requires " below: "--local excludes
  // --local-prefix" is cut at 7 and resumed at 17, giving "--local and --local-prefix cannot be
  // given together".
  if (excludes != std::string::npos)
    return what.substr(0, excludes) + " and " + what.substr(excludes + 10) + " cannot be given together";
  const auto needs = what.find(" requires ");
  if (needs != std::string::npos) return what.substr(0, needs) + " needs " + what.substr(needs + 10) + " too";
  if (what.find("subcommand is required") != std::string::npos)
    return "give a subcommand: " + listed(subcommandNames(app)) + " (see " + app.get_name() + " --help)";
  const std::string extras = "The following argument";
  // Tests the beginning of the text, short enough to fit both the singular and the plural form of
  // the message.
  if (what.rfind(extras, 0) == 0) {
    const auto colon = what.find(": ");
    return "unexpected argument \"" + quotable(colon == std::string::npos ? what : what.substr(colon + 2)) +
           "\" (see " + app.get_name() + " --help)";
  }
  return what + " (see " + app.get_name() + " --help)";
}

}  // namespace orba

namespace orba {

void holdClosedStandardStreams() {
  // Goes upward because open returns the lowest free number: with the lower ones held, the new
  // descriptor normally is fd itself and must stay open. Otherwise it is duplicated onto fd and
  // the spare closed.
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      const int held = ::open("/dev/null", O_RDONLY);
      if (held >= 0 && held != fd) {
        ::dup2(held, fd);
        ::close(held);
      }
    }
}

int endStandardOutput(const char* program, int status) {
  // The C++ stream goes first, so that what it still holds reaches the C stream or the descriptor
  // before those are checked and closed.
  std::cout.flush();
  // Cleared so that an errno left by earlier work is not reported as the reason.
  errno = 0;
  // Stops at the first sign of failure, so fflush may not run and errno may still be 0; the empty
  // write below then looks for a reason.
  const bool failed = !std::cout || std::ferror(stdout) != 0 || std::fflush(stdout) != 0;
  int reason = errno;
  // The failed write's errno is long gone; an empty write asks the stream
  // again without adding to it (a full device, a closed stream say why).
  if (failed && (reason == 0 || reason == EBADF) && ::write(STDOUT_FILENO, "", 0) < 0) reason = errno;
  // Closing finds what the flush could not (a write-back that fails late).
  const bool closeFailed = std::fclose(stdout) != 0;
  // A close error supplies the reason when the flush succeeded; after a failed flush the earlier
  // reason stands.
  if (!failed && closeFailed) reason = errno;
  if (!failed && !closeFailed) return status;
  const std::string line = messageText(
      std::string("error writing standard output: ") + (reason != 0 ? std::strerror(reason) : "a write failed"),
      program);
  std::fprintf(stderr, "%s\n", line.c_str());
  // A run that had already failed keeps its own status: 2 stays 2, while 0 becomes 1.
  return status == 0 ? 1 : status;
}

}  // namespace orba
