// percorso: the authoring tool for scenario descriptions.
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/terminale.h"
#include "files/files.h"

// Prepares the process, then keeps a Terminale alive for the whole run, the catch handlers
// included, so every message leaves as UTF-8; any exception escaping the command becomes one line
// on standard error and exit status 2.
int main(int argc, char** argv) {
  scenario::prepara_processo();
  const scenario::Terminale terminale;
  try {
    return scenario::esegui_percorso(scenario::argomenti_del_processo(argc, argv), std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    std::cerr << "percorso: out of memory: the input is too large for this machine\n";
  } catch (const std::exception& e) {
    std::cerr << "percorso: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "percorso: an unexpected failure\n";
  }
  return 2;
}
