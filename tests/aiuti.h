// Small helpers shared by the tests, on every system: temporary folders, whole-file reads, the
// authoring tool run in this process. Running programs through the shell: aiuti_posix.h.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace scenario::prova {

// A fresh empty folder, removed with everything in it when the object goes.
class CartellaTemporanea {
 public:
  CartellaTemporanea() {
    std::random_device rd;
    percorso_ = std::filesystem::temp_directory_path() /
                ("scenario-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(percorso_);
  }
  ~CartellaTemporanea() {
    std::error_code ec;
    std::filesystem::permissions(percorso_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(percorso_, ec);
  }
  CartellaTemporanea(const CartellaTemporanea&) = delete;
  CartellaTemporanea& operator=(const CartellaTemporanea&) = delete;
  const std::filesystem::path& operator()() const { return percorso_; }
  std::filesystem::path operator/(const std::string& nome) const { return percorso_ / nome; }

 private:
  std::filesystem::path percorso_;
};

// A short line and train description that compile clean into the three binary files.
inline const std::string linea_breve =
    "[generale]\r\nlunghezza percorso,    3000\r\n[curve]\r\ncurvad3,  500,  100\r\n[pendenze]\r\npendenza,  0,   2\r\n[fine]\r\n";
inline const std::string treno_breve =
    "[generale]\r\nvelocita,   0,    30\r\n[segnali]\r\nsegnale,    1050,   2, 4, 1,  1, 0,    2,  2,1,1, 0\r\n[fine]\r\n\r\n";

inline std::string leggi_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void scrivi_file(const std::filesystem::path& p, const std::string& dati) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << dati;
}

// The names of the files in a folder, sorted.
inline std::vector<std::string> elenco(const std::filesystem::path& cartella) {
  std::vector<std::string> nomi;
  for (const auto& e : std::filesystem::directory_iterator(cartella)) nomi.push_back(e.path().filename().string());
  std::sort(nomi.begin(), nomi.end());
  return nomi;
}

}  // namespace scenario::prova

namespace scenario::prova {

// The authoring tool run in this process, with its output caught.
struct UscitaPercorso {
  int stato;
  std::string out, err;
};

inline UscitaPercorso percorso(const std::vector<std::string>& argomenti) {
  std::ostringstream out, err;
  std::vector<std::string> tutti{"percorso"};
  tutti.insert(tutti.end(), argomenti.begin(), argomenti.end());
  const int stato = esegui_percorso(tutti, out, err);
  return {stato, out.str(), err.str()};
}

}  // namespace scenario::prova
