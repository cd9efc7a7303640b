// percorso's terminal on POSIX: the arguments and the bytes are already as they should be.
#include <unistd.h>

#include "cli/terminale.h"

namespace scenario {

std::vector<std::string> argomenti_del_processo(int argc, char** argv) { return {argv, argv + argc}; }

Terminale::Terminale() = default;
Terminale::~Terminale() = default;

bool errore_a_colori() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace scenario
