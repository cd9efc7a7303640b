// Fuzz target: a program file's image and the scenario it carries. Any bytes give the embedded
// scenario, a whole scenario or a refusal; a scenario read back is appended again to the very
// same bytes.
#include <cstdlib>

#include "documents/documents.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const std::string_view file(reinterpret_cast<const char*>(dati), n);
  const scenario::Portato p = scenario::scenario_portato(file);
  if (p.scenario && p.guasto) std::abort();
  if (p.scenario) {
    std::string perche;
    const auto immagine = scenario::immagine_programma(file, perche);
    if (!immagine || immagine->lunghezza > n) std::abort();
    const auto lunghezza = static_cast<std::size_t>(immagine->lunghezza);
    if (std::string(file.substr(0, lunghezza)) + scenario::coda_pacchetto(*p.scenario, lunghezza) != file) std::abort();
  }
  return 0;
}
