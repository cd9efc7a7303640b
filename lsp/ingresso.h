// The editor's pipe, read with a time limit: the lsp room's one use of the system, once per
// system, chosen by the build (ingresso_posix.cpp, ingresso_windows.cpp).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace scenario {

class Ingresso {
 public:
  // Reads the file descriptor `descrittore` (the editor's messages).
  explicit Ingresso(int descrittore);
  ~Ingresso();
  Ingresso(const Ingresso&) = delete;
  Ingresso& operator=(const Ingresso&) = delete;

  enum class Esito { dati, tempo, chiuso, guasto };
  // Waits up to `attesa` (with nothing, until something comes) and appends to `dati` what came:
  // `dati` when bytes came, `tempo` when the time passed first, `chiuso` when the editor closed
  // the pipe, `guasto` when the system could not wait or read.
  [[nodiscard]] Esito leggi(std::optional<std::chrono::milliseconds> attesa, std::string& dati);

 private:
  struct Stato;
  std::shared_ptr<Stato> stato_;
};

}  // namespace scenario
