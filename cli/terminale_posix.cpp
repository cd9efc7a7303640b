// percorso's terminal on POSIX: the arguments and the bytes are already as they should be.
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

#include "cli/terminale.h"

namespace scenario {

std::vector<std::string> argomenti_del_processo(int argc, char** argv) { return {argv, argv + argc}; }

Terminale::Terminale() = default;
Terminale::~Terminale() = default;

std::size_t larghezza_terminale() {
  struct ::winsize w {};
  if (::isatty(STDOUT_FILENO) == 1 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col >= 40) {
    return w.ws_col;
  }
  return 80;
}

void scrittura_su_pipe_chiusa_come_errore() { std::signal(SIGPIPE, SIG_IGN); }

bool errore_a_colori() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace scenario
