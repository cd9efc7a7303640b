// What keeps a run whole against the world around it, written once on top of what each system
// offers (files/sistema.h): the test "is this the same file" and the wait for a folder's lock.
#include <algorithm>
#include <system_error>
#include <thread>

#include "files/files.h"
#include "files/sistema.h"

namespace scenario {
namespace {

std::filesystem::path normale(const std::filesystem::path& p) {
  std::error_code ec;
  const auto assoluto = std::filesystem::absolute(p, ec);
  return (ec ? p : assoluto).lexically_normal();
}

}  // namespace

bool stesso_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (const auto stesso = sistema::stessa_identita(a, b)) return *stesso;
  return normale(a) == normale(b);
}

BloccoCartella::~BloccoCartella() {
  if (maniglia_ != nessuna) sistema::rilascia_blocco(maniglia_);
}

EsitoBlocco blocca_cartella(const std::filesystem::path& cartella, std::chrono::milliseconds attesa,
                            const std::function<void()>& in_attesa, ModoBlocco modo) {
  EsitoBlocco esito;
  const auto inizio = std::chrono::steady_clock::now();
  auto pausa = std::chrono::milliseconds(1);
  bool avvisato = false;
  while (true) {
    sistema::Tentativo t = sistema::prova_blocco(cartella, modo);
    if (t.maniglia) {
      esito.blocco.emplace(*t.maniglia);
      break;
    }
    if (!t.occupata) {
      esito.perche = std::move(t.perche);
      return esito;
    }
    const auto passato = std::chrono::steady_clock::now() - inizio;
    if (passato >= attesa) {
      esito.perche = "another run has been working in " + cartella.string() + " for " +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(passato).count()) +
                     " s; try again when it has ended";
      return esito;
    }
    if (!avvisato) {
      avvisato = true;
      if (in_attesa) in_attesa();
    }
    // A run takes milliseconds: look again soon, a little later each time, never past the bound.
    std::this_thread::sleep_for(std::min(pausa, std::chrono::duration_cast<std::chrono::milliseconds>(attesa - passato)));
    pausa = std::min(pausa * 2, std::chrono::milliseconds(50));
  }
  // No other run writes here now: what a killed one left half-written can go.
  if (modo == ModoBlocco::esclusivo) togli_temporanei_rimasti(cartella);
  return esito;
}

}  // namespace scenario
