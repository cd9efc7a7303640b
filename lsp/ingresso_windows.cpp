// The editor's pipe on Windows, where a pipe cannot be waited on with a time limit: a thread
// of its own reads it, blocking, into a buffer the server's loop waits on. The thread may
// outlive the loop (blocked in a read when the server ends), so what it shares lives as long
// as either holds it.
#include <io.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "lsp/ingresso.h"

namespace scenario {

struct Ingresso::Stato {
  std::mutex mutex;
  std::condition_variable arrivato;
  std::string dati;
  bool chiuso = false;
};

Ingresso::Ingresso(int descrittore) : stato_(std::make_shared<Stato>()) {
  std::thread([stato = stato_, descrittore] {
    std::string blocco(std::size_t{1} << 16, '\0');
    for (;;) {
      const int n = ::_read(descrittore, blocco.data(), static_cast<unsigned>(blocco.size()));
      std::lock_guard<std::mutex> chiave(stato->mutex);
      if (n <= 0) {
        stato->chiuso = true;
        stato->arrivato.notify_all();
        return;
      }
      stato->dati.append(blocco.data(), static_cast<std::size_t>(n));
      stato->arrivato.notify_all();
    }
  }).detach();
}

Ingresso::~Ingresso() = default;

Ingresso::Esito Ingresso::leggi(std::optional<std::chrono::milliseconds> attesa, std::string& dati) {
  std::unique_lock<std::mutex> chiave(stato_->mutex);
  const auto pronto = [this] { return !stato_->dati.empty() || stato_->chiuso; };
  if (attesa) {
    if (!stato_->arrivato.wait_for(chiave, *attesa, pronto)) return Esito::tempo;
  } else {
    stato_->arrivato.wait(chiave, pronto);
  }
  if (stato_->dati.empty()) return Esito::chiuso;
  dati += stato_->dati;
  stato_->dati.clear();
  return Esito::dati;
}

}  // namespace scenario
