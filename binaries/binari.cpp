// Finding and reading a scenario's binary files.
#include <algorithm>
#include <system_error>

#include "binaries/binaries.h"

#include <tuple>
#include "files/files.h"
#include "output/output.h"

namespace scenario {

// Gives the words that name each kind in messages, such as carica_scenario's "is empty: not a
// ..."; the empty return is reached only for a value outside the three enumerators.
std::string_view parole_genere(Genere g) {
  switch (g) {
    case Genere::linea: return "line data file";
    case Genere::simulazione: return "simulation file";
    case Genere::treno: return "train data file";
  }
  return "";
}

// This is the size cap that leggi_binario passes to leggi_intero. A value outside the three
// enumerators gives 0.
std::uintmax_t massimo_genere(Genere g) {
  switch (g) {
    case Genere::linea: return massimo_file_linea;
    case Genere::simulazione: return massimo_file_simulazione;
    case Genere::treno: return massimo_file_treno;
  }
  return 0;
}

// The order of the tests matters: the "_linea.dat" suffix is tested on the whole file name before
// the plain ".dat" extension. So "Valdora_linea.dat" is a line data file, while
// "Valdora_Tarvo.dat" falls through to a train data file.
std::optional<Genere> genere_da_nome(const std::filesystem::path& file) {
  if (file.filename().string().ends_with("_linea.dat")) return Genere::linea;
  if (file.extension() == ".sim") return Genere::simulazione;
  if (file.extension() == ".dat") return Genere::treno;
  return std::nullopt;
}

std::optional<Genere> genere_da_parola(std::string_view parola) {
  if (parola == "linea") return Genere::linea;
  if (parola == "simulazione") return Genere::simulazione;
  if (parola == "treno") return Genere::treno;
  return std::nullopt;
}

// A path that is not a folder is locked through its parent, and an empty parent (a bare name like
// "x.sim") becomes ".". When the folder is not a directory, no lock is taken and ok() stays true.
// Only a refusal whose reason starts with "another run" becomes perche_; any other refusal is
// dropped, and the read goes ahead without the lock.
LetturaCartella::LetturaCartella(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path cartella = std::filesystem::is_directory(file, ec) ? file : file.parent_path();
  if (cartella.empty()) cartella = ".";
  if (!std::filesystem::is_directory(cartella, ec)) return;  // the reading itself says what is wrong
  EsitoBlocco b = blocca_cartella(cartella, attesa_cartella, {}, ModoBlocco::condiviso);
  if (b.blocco) {
    blocco_.emplace(std::move(*b.blocco));
  } else if (b.perche.starts_with("another run")) {
    perche_ = b.perche;
  }
}

FileBinario leggi_binario(const std::filesystem::path& file, Genere g) {
  FileLetto letto = leggi_intero(file, massimo_genere(g));
  FileBinario f;
  f.dati = std::move(letto.dati);
  // troppo_grande is set only when no data came back and the reader's reason begins with "it is
  // larger than". Callers can then tell a size refusal from other failures without reparsing
  // perche.
  f.troppo_grande = !f.dati && letto.perche.starts_with("it is larger than");
  f.perche = std::move(letto.perche);
  return f;
}

FileScenario file_scenario(const std::filesystem::path& cartella, const std::string& percorso,
                           const std::string& treno) {
  // Each name from nome_file_* goes through da_utf8 before it is joined to the folder, so the
  // paths match the names on disk.
  return {cartella / da_utf8(nome_file_linea(percorso)), cartella / da_utf8(nome_file_simulazione(percorso, treno)),
          cartella / da_utf8(nome_file_treno(percorso, treno))};
}

std::filesystem::path simulazione_accanto(const std::filesystem::path& file_treno) {
  return std::filesystem::path(file_treno).replace_extension(".sim");
}

// Names already given are left as they are; only empty ones are filled. The listing is sorted so
// the result does not depend on directory order. A listing that fails leaves nomi empty, which
// comes out as a "no <route>_linea.dat" message.
std::optional<std::string> nomi_dalla_cartella(const std::filesystem::path& cartella, std::string& percorso,
                                               std::string& treno) {
  std::error_code ec;
  if (!std::filesystem::is_directory(cartella, ec)) return cartella.string() + " is not a folder";
  std::vector<std::string> nomi;
  for (const auto& e : std::filesystem::directory_iterator(cartella, ec)) nomi.push_back(e.path().filename().string());
  std::sort(nomi.begin(), nomi.end());

  constexpr std::string_view coda_linea = "_linea.dat";
  if (percorso.empty()) {
    std::vector<std::string> trovati;
    for (const auto& n : nomi) {
      // The size check skips a file named only "_linea.dat", which would give an empty route.
      if (n.ends_with(coda_linea) && n.size() > coda_linea.size()) {
        trovati.push_back(n.substr(0, n.size() - coda_linea.size()));
      }
    }
    if (trovati.size() != 1) {
      return trovati.empty() ? "no <route>_linea.dat in " + cartella.string() + " (name the route with --route)"
                             : "more than one route in " + cartella.string() + " (name one with --route)";
    }
    percorso = trovati[0];
  }
  if (treno.empty()) {
    std::vector<std::string> trovati;
    const std::string prefisso = percorso + "_";
    for (const auto& n : nomi) {
      // The "+ 4" requires at least one character of train name between the prefix and ".sim". For
      // example, "Valdora_Tarvo.sim" with the prefix "Valdora_" gives "Tarvo", while
      // "Valdora_.sim" is skipped.
      if (n.size() > prefisso.size() + 4 && n.starts_with(prefisso) && n.ends_with(".sim")) {
        trovati.push_back(n.substr(prefisso.size(), n.size() - prefisso.size() - 4));
      }
    }
    if (trovati.size() != 1) {
      return trovati.empty() ? "no " + percorso + "_<train>.sim in " + cartella.string()
                             : "more than one train of " + percorso + " in " + cartella.string() +
                                   " (name one with --train)";
    }
    treno = trovati[0];
  }
  return std::nullopt;
}

std::optional<std::string> unica_simulazione(const std::filesystem::path& cartella, std::filesystem::path& trovata) {
  std::vector<std::filesystem::path> sim;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(cartella, ec)) {
    if (e.path().extension() == ".sim") sim.push_back(e.path());
  }
  // Unlike nomi_dalla_cartella, a listing that fails is an error here. Zero or several .sim files
  // both give the count in the message.
  if (ec) return "cannot list " + cartella.string() + ": " + ec.message();
  if (sim.size() != 1) {
    return cartella.string() + " holds " + std::to_string(sim.size()) +
           " simulation files (*.sim): name the scenario with --route and --train";
  }
  trovata = sim.front();
  return std::nullopt;
}

namespace {

// The plan from the line data file, when there is one: nothing to add when it is missing (a
// scenario compiled without it), a warning said; an error when it is there and cannot be read.
std::optional<std::string> carica_linea(const std::filesystem::path& file, ScenarioBinario& s) {
  // exists() tells a missing line file from an unreadable one. Missing is only a warning, since a
  // scenario can be compiled without it; present but unreadable (a folder, too large) is an error.
  // A decoded plan of fewer than 2 metres is refused.
  const FileBinario linea = leggi_binario(file, Genere::linea);
  std::error_code assente;
  if (linea.dati) {
    if (linea.vuoto()) return file.string() + " is empty: not a line data file";
    auto t = decodifica_linea(*linea.dati);
    if (!t || t->metri() < 2) return file.string() + " is not a line data file (tagged plan values)";
    s.tracciato = std::move(*t);
  } else if (!std::filesystem::exists(file, assente)) {
    s.avvisi.push_back({file.string(), "no line data file: the plan of the line is not drawn"});
  } else {
    return "cannot read " + file.string() + ": " + linea.perche;
  }
  return std::nullopt;
}

// Files of one compile agree on the length; a warning for each that does not.
void confronta_lunghezze(const FileScenario& f, ScenarioBinario& s) {
  // The expected plan length is the general entry's fine_zona plus coda_percorso, counted as
  // estesa + 1 metres. A plan with no metres (no line data file) skips this check. Mismatches only
  // add warnings; they never stop the load.
  const std::int64_t estesa = std::int64_t{s.voci[voce_generale].fine_zona} + coda_percorso;
  if (s.tracciato.metri() != 0 && s.tracciato.metri() != estesa + 1) {
    s.avvisi.push_back({f.linea.string(), "the plan holds " + std::to_string(s.tracciato.metri()) +
                                              " metres, but the line length in the simulation file gives " +
                                              std::to_string(estesa + 1)});
  }
  // The cell count must be the index of the cell holding estesa, plus one.
  if (static_cast<std::int64_t>(s.celle.size()) != cella_di(estesa) + 1) {
    s.avvisi.push_back({f.treno.string(), "the file holds " + std::to_string(s.celle.size()) +
                                              " cells, which does not match the line length in the simulation file"});
  }
}

}  // namespace

// The order is: settle the names, take the shared lock, read the simulation and train files,
// refuse empty ones, decode both, load the optional line file, then compare lengths. Every failure
// returns c with only errore set.
CaricamentoBinari carica_scenario(const std::filesystem::path& cartella, const std::string& nome_percorso,
                                  const std::string& nome_treno) {
  CaricamentoBinari c;
  ScenarioBinario s;
  s.percorso = nome_percorso;
  s.treno = nome_treno;
  if (auto perche = nomi_dalla_cartella(cartella, s.percorso, s.treno)) {
    c.errore = *perche;
    return c;
  }
  // The set is read whole under the folder's shared lock, up to its last file.
  const LetturaCartella lettura(cartella);
  // lettura lives until the function returns, so all three files, including the line file read
  // inside carica_linea, are read under one shared lock.
  if (!lettura.ok()) {
    c.errore = lettura.perche();
    return c;
  }
  const FileScenario f = file_scenario(cartella, s.percorso, s.treno);
  const FileBinario sim = leggi_binario(f.simulazione, Genere::simulazione);
  const FileBinario dat = leggi_binario(f.treno, Genere::treno);
  // When both reads fail, only the simulation file's reason is given.
  if (!sim.dati || !dat.dati) {
    c.errore = "cannot read " +
               (!sim.dati ? f.simulazione.string() + ": " + sim.perche : f.treno.string() + ": " + dat.perche);
    return c;
  }
  // Emptiness is checked only after both reads succeed. The simulation file is checked first, so
  // when both are empty only it is named.
  for (const auto& [letto, file, genere] : {std::tuple{&sim, &f.simulazione, Genere::simulazione},
                                            std::tuple{&dat, &f.treno, Genere::treno}}) {
    if (letto->vuoto()) {
      c.errore = file->string() + " is empty: not a " + std::string(parole_genere(genere));
      return c;
    }
  }
  auto voci = decodifica_simulazione(*sim.dati);
  if (!voci) {
    c.errore = f.simulazione.string() + " is not a simulation file (87 entries)";
    return c;
  }
  auto celle = decodifica_treno(*dat.dati);
  // A train file with at least two cells is required, since cell 1 is its header.
  if (!celle || celle->size() < 2) {
    c.errore = f.treno.string() + " is not a train data file (15-byte cells, at least two: cell 1 is its header)";
    return c;
  }
  s.voci = std::move(*voci);
  s.celle = std::move(*celle);
  if (auto perche = carica_linea(f.linea, s)) {
    c.errore = *perche;
    return c;
  }
  confronta_lunghezze(f, s);
  // Appending an empty element gives the folder a trailing separator, so the text reads like "dir/
  // (a_linea.dat, ...)".
  s.origine = (cartella / "").string() + " (" + nome_file_linea(s.percorso) + ", " +
              nome_file_simulazione(s.percorso, s.treno) + ", " + nome_file_treno(s.percorso, s.treno) + ")";
  c.scenario = std::move(s);
  return c;
}

}  // namespace scenario
