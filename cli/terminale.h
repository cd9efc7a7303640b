// percorso's command line and terminal, the same on every system: the arguments as UTF-8, the
// output as UTF-8 bytes, colour on a terminal that shows it. One implementation per system,
// chosen by the build: terminale_posix.cpp, terminale_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scenario {

// The arguments the program was started with, argv[0] first, as UTF-8 text (on Windows read
// from the UTF-16 command line, so any name reaches the program whole).
[[nodiscard]] std::vector<std::string> argomenti_del_processo(int argc, char** argv);

// While it lives, standard output and error carry percorso's UTF-8 bytes as they are and a
// terminal shows them as UTF-8: on Windows no line end is changed, the console's output code
// page is UTF-8 and its virtual-terminal mode (colour) is on; both come back as they were.
class Terminale {
 public:
  Terminale();
  ~Terminale();
  Terminale(const Terminale&) = delete;
  Terminale& operator=(const Terminale&) = delete;

 private:
  std::uint32_t pagina_ = 0;                  // the console's output code page before
  std::optional<std::uint32_t> modo_errore_;  // standard error's console mode before
};

// The width of the terminal standard output shows, for the help's columns: 80 when it is no
// terminal or narrower than 40.
[[nodiscard]] std::size_t larghezza_terminale();

// From here on a write to a pipe the reader has closed fails as a write does, instead of ending
// the process (POSIX's SIGPIPE); on Windows it always did.
void scrittura_su_pipe_chiusa_come_errore();

// Whether standard error is a terminal that shows colour.
[[nodiscard]] bool errore_a_colori();

}  // namespace scenario
