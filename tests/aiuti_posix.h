// Running programs through the shell, for the tests that run the built programs as a person
// does on Linux (their own processes, signals, limits, a virtual display).
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "aiuti.h"

namespace scenario::prova {

// The outcome of running a command through the shell.
struct Esecuzione {
  int stato = -1;  // exit status, or -1 when the command did not exit normally
  std::string out;
  std::string err;
};

// Runs `comando` in `cartella` with standard output and error caught in files of a private
// folder.
inline Esecuzione esegui(const std::string& comando, const std::filesystem::path& cartella) {
  CartellaTemporanea raccolta;
  const auto out = raccolta / "out";
  const auto err = raccolta / "err";
  const std::string completo = "cd '" + cartella.string() + "' && " + comando + " >'" + out.string() + "' 2>'" +
                               err.string() + "' </dev/null";
  const int r = std::system(completo.c_str());
  Esecuzione e;
  e.stato = WIFEXITED(r) ? WEXITSTATUS(r) : -1;
  e.out = leggi_file(out);
  e.err = leggi_file(err);
  return e;
}

}  // namespace scenario::prova

