// POSIX terminal backend. Only this file knows termios and escape sequences.
// The saved terminal state lives in a few plain statics so that the signal
// handlers can restore it with async-signal-safe calls alone.
#include "screen/terminal_backend.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "screen/codepage.h"
#include "screen/pc_colours.h"
#include "text/clock.h"

namespace orba {

namespace {

struct termios gSaved;
volatile sig_atomic_t gActive = 0;  // 1 while the terminal is in program mode
volatile sig_atomic_t gRedraw = 0;  // set on resize and on resume
volatile sig_atomic_t gResumed = 0;

constexpr char kEnter[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J";
constexpr char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

void writeAll(const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= std::size_t(w);
  }
}

void enterProgramMode() {
  struct termios raw = gSaved;
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO | IEXTEN);
  raw.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  writeAll(kEnter, sizeof kEnter - 1);
  gActive = 1;
}

void leaveProgramMode() {
  if (!gActive) return;
  gActive = 0;
  writeAll(kLeave, sizeof kLeave - 1);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSaved);
}

// Every signal whose default action ends the program, but those that cannot
// be caught and SIGPIPE and SIGXFSZ, which are ignored so that the write
// fails instead (SIGRTMIN to SIGRTMAX are added at run time).
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT,
                                  SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
// What each signal did before the program took the terminal.
struct sigaction gBefore[NSIG];
bool gCaught[NSIG] = {};

// The terminal given back, then the signal's own end: the action it had
// before (a sanitizer's report, else the default, also for one ignored
// before: the key that sent it was meant to end the program), so the exit
// status tells which signal it was. A fault the processor raised happens
// again as the handler returns; one sent by a process is raised again.
void onTerminate(int sig, siginfo_t* info, void*) {
  leaveProgramMode();
  struct sigaction end = gBefore[sig];
  if (!(end.sa_flags & SA_SIGINFO) && end.sa_handler == SIG_IGN) end.sa_handler = SIG_DFL;
  ::sigaction(sig, &end, nullptr);
  const bool fault = (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP) &&
                     info != nullptr && info->si_code > 0;
  if (!fault) ::raise(sig);
}

void catchEndingSignal(int sig) {
  if (sig <= 0 || sig >= NSIG || ::sigaction(sig, nullptr, &gBefore[sig]) != 0) return;
  struct sigaction sa {};
  sa.sa_sigaction = onTerminate;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO;
  gCaught[sig] = ::sigaction(sig, &sa, nullptr) == 0;
}

void onStop(int) {
  leaveProgramMode();
  ::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);
}

void onContinue(int) {
  struct sigaction sa {};
  sa.sa_handler = onStop;
  ::sigaction(SIGTSTP, &sa, nullptr);
  if (!gActive) {
    enterProgramMode();
    gResumed = 1;
  }
  gRedraw = 1;
}

void onResize(int) { gRedraw = 1; }

void install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a waiting read returns so the screen can be redrawn
  ::sigaction(sig, &sa, nullptr);
}

bool windowSize(int& rows, int& cols) {
  struct winsize ws {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0) return false;
  rows = ws.ws_row;
  cols = ws.ws_col;
  return true;
}

bool bigEnough() {
  int r = 0, c = 0;
  return windowSize(r, c) && r >= kRows && c >= kCols;
}

void appendSgr(std::string& out, const Cell& c, ColourDepth depth) {
  out += "\x1b[0;";
  out += pcColourCodes(c.fg, c.bg & 7, depth);
  out += "m";
}

void atExitRestore() { leaveProgramMode(); }

}  // namespace

std::unique_ptr<TerminalBackend> TerminalBackend::open(std::string& error) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "needs a terminal: standard input and output must both be a terminal";
    return nullptr;
  }
  int rows = 0, cols = 0;
  if (!windowSize(rows, cols)) {
    error = "cannot read the terminal size";
    return nullptr;
  }
  if (rows < kRows || cols < kCols) {
    error = "the terminal is " + std::to_string(cols) + "x" + std::to_string(rows) +
            "; it must be at least 80 columns by 25 rows";
    return nullptr;
  }
  if (::tcgetattr(STDIN_FILENO, &gSaved) != 0) {
    error = std::string("cannot set up the terminal: ") + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<TerminalBackend> t(new TerminalBackend);
  t->depth_ = terminalColourDepth();
  static bool atExitInstalled = false;
  if (!atExitInstalled) {
    std::atexit(atExitRestore);
    atExitInstalled = true;
  }
  // A failed check or an uncaught exception ends in SIGABRT, a timer in
  // SIGALRM, a stray kill in SIGUSR1: each gives the terminal back.
  for (int sig : kEndingSignals) catchEndingSignal(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) catchEndingSignal(sig);
  install(SIGTSTP, onStop);
  install(SIGCONT, onContinue);
  install(SIGWINCH, onResize);
  ::signal(SIGPIPE, SIG_IGN);  // a printer pipe that closes reports a write error instead
  enterProgramMode();
  return t;
}

TerminalBackend::~TerminalBackend() {
  leaveProgramMode();
  for (int sig = 1; sig < NSIG; ++sig)
    if (std::exchange(gCaught[sig], false)) ::sigaction(sig, &gBefore[sig], nullptr);
  for (int sig : {SIGTSTP, SIGCONT, SIGWINCH}) ::signal(sig, SIG_DFL);
}

void TerminalBackend::handleEvents() {
  if (gRedraw) {
    gRedraw = 0;
    gResumed = 0;
    shownValid_ = false;
    const bool wasTooSmall = tooSmall_;
    if (last_) present(*last_);
    // Keys typed while the enlarge message stood (during a pause, say) are
    // not for the screen now shown again.
    if (wasTooSmall && !tooSmall_) discardTypedKeys();
  }
}

void TerminalBackend::discardTypedKeys() {
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  decoder_ = KeyDecoder{};
}

void TerminalBackend::present(const Screen& s) {
  last_ = &s;
  std::string out;
  tooSmall_ = !bigEnough();
  if (tooSmall_) {
    out = "\x1b[0m\x1b[2J\x1b[H Please enlarge the terminal to 80 columns by 25 rows.";
    writeAll(out.data(), out.size());
    shownValid_ = false;
    return;
  }
  if (!shownValid_) out += "\x1b[0m\x1b[2J";
  Cell current{};
  bool sgrValid = false;
  int curRow = -1, curCol = -1;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const Cell& cell = s.at(r + 1, c + 1);
      if (shownValid_ && shown_[r][c] == cell) continue;
      if (curRow != r || curCol != c) { out += "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H"; }
      if (!sgrValid || !(current.fg == cell.fg && current.bg == cell.bg)) {
        appendSgr(out, cell, depth_);
        current = cell;
        sgrValid = true;
      }
      out += codePageUtf8(cell.ch);
      shown_[r][c] = cell;
      curRow = r;
      curCol = c + 1;
    }
  }
  shownValid_ = true;
  out += "\x1b[" + std::to_string(s.row()) + ";" + std::to_string(s.col() > kCols ? kCols : s.col()) + "H";
  out += s.cursorVisible() ? "\x1b[?25h" : "\x1b[?25l";
  writeAll(out.data(), out.size());
}

int TerminalBackend::readKey() {
  for (;;) {
    handleEvents();
    struct pollfd pfd {
      STDIN_FILENO, POLLIN, 0
    };
    int timeout = decoder_.pending() ? 60 : -1;
    int n = ::poll(&pfd, 1, timeout);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) {
      if (auto k = decoder_.flush()) return *k;
      continue;
    }
    unsigned char b = 0;
    ssize_t got = ::read(STDIN_FILENO, &b, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return -1;
    // While the window is too small the screen cannot be seen, so keys are
    // not acted on (Ctrl-C and the other signal keys still work).
    if (tooSmall_ || !bigEnough()) {
      discardTypedKeys();
      continue;
    }
    if (auto k = decoder_.feed(b)) return *k;
  }
}

void TerminalBackend::beep() { writeAll("\a", 1); }

void TerminalBackend::sleep(double seconds) {
  struct timespec ts;
  ts.tv_sec = time_t(seconds);
  ts.tv_nsec = long((seconds - double(ts.tv_sec)) * 1e9);
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) handleEvents();
}

// The computer clock is read in UTC whatever the local time zone; CLOCKADJ
// is the user's own correction on top of it.
DateTime TerminalBackend::now() {
  time_t t = wallClock();
  struct tm tmv {};
  ::gmtime_r(&t, &tmv);
  return DateTime{tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec};
}

}  // namespace orba
