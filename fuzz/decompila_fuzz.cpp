// Fuzz target: the round trip of decompile. A line description and a train description (the
// first part and the rest; either may hold any byte) are compiled as `percorso compile --force`
// would, with the plan of the line when the input's length is even; whatever set of files that
// writes is decompiled, and the descriptions must compile back to the same bytes or name the
// class of files whose traces no rows give back. Files the compile wrote are never refused.
// Lines longer than `metri_con_piano` are not taken.
#include <cstdlib>

#include "decompile/decompile.h"
#include "ingresso.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  scenario::fuzz::Ingresso ingresso(dati, n);
  const std::string linea(ingresso.parte());
  const std::string treno(ingresso.resto());
  if (!scenario::fuzz::piano_accettabile(linea)) return -1;  // not added to the corpus
  const bool con_linea = n % 2 == 0;
  const std::string percorso = "Valdora", nome_treno = "Tarvo";
  const auto c = scenario::compila_in_memoria(linea, treno, percorso, nome_treno, con_linea);
  if (c.rapporto != 0 || c.senza_celle) return 0;  // nothing written
  scenario::FileBinari f;
  if (con_linea) f.linea = c.file.at(scenario::nome_file_linea(percorso));
  f.simulazione = c.file.at(scenario::nome_file_simulazione(percorso, nome_treno));
  f.treno = c.file.at(scenario::nome_file_treno(percorso, nome_treno));
  const scenario::EsitoDecompila esito = scenario::decompila(f);
  if (!esito.risultato) std::abort();  // files the compile step wrote, refused
  const scenario::Decompilato& d = *esito.risultato;
  if (!d.identico && d.deduzioni.limiti.empty()) std::abort();  // differences with no class to name
  return 0;
}
