/*
 * Prepares a compile from the command line. It reads both descriptions and settles the route and
 * train names from the options, from conventional input file names, or from the embedded names,
 * and refuses names that cannot name files in Windows-1252. It also gives diagnostics as JSON
 * (converted to UTF-8) or as printed text, creates the output folder, and writes a set of files
 * together under the folder's lock. Finally, it reads the optional header values file. Each
 * failure is returned as words or as an exit status rather than thrown.
 */
#include "cli/autore.h"

#include <cstdlib>
#include <iostream>

#include "cli/terminale.h"
#include "documents/documents.h"
#include "files/files.h"
#include "model/errori.h"

namespace scenario {
namespace {

// A name that would not name the files: a path separator, "." or "..", a control byte, or a
// character Windows-1252 cannot hold. Returns why, or nothing when the name is fine.
std::optional<std::string> nome_sbagliato(const std::string& nome, std::string& cp1252) {
  // The checks run in order and the first that fails is the reason. Only when all pass does cp1252
  // receive the converted name.
  if (nome.find_first_of("/\\") != std::string::npos) return "it holds a path separator";
  if (nome == "." || nome == "..") return "it is `" + nome + "`";
  for (const char c : nome) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "it holds a control character";
  }
  if (auto rifiuto = nome_rifiutato(nome)) return rifiuto;
  auto convertito = cp1252_da_utf8(nome);
  if (!convertito) return "it holds a character Windows-1252 cannot hold";
  cp1252 = std::move(*convertito);
  return std::nullopt;
}

// Words built from the command line and file names (UTF-8) as the diagnostics hold them
// (Windows-1252): a character the code page cannot hold becomes "?".
std::string in_cp1252(std::string_view utf8) {
  if (auto t = cp1252_da_utf8(utf8)) return *t;
  std::string s;
  for (const char c : utf8) s += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  return s;
}

Diagnostica errore_di(Id id, std::optional<std::int32_t> codice, Luogo l, std::string_view messaggio) {
  return {Gravita::errore, id, codice, std::move(l), in_cp1252(messaggio), {}, {}};
}

}  // namespace

std::optional<Ingressi> leggi_ingressi(const std::filesystem::path& linea, const std::filesystem::path& treno,
                                       const std::optional<std::string>& percorso,
                                       const std::optional<std::string>& nome_treno, Diagnostica& perche) {
  Ingressi in;
  // Both descriptions are read before either is checked. The line description is tested first, so
  // when both are unreadable only its error is given.
  in.descrizioni = {leggi_descrizione(linea, false), leggi_descrizione(treno, false)};
  for (const Descrizione* d : {&in.descrizioni.linea, &in.descrizioni.treno}) {
    if (!d->testo) {
      // What the compile step makes of it: code 101 for the line description, 25 for the train's.
      const bool linea_mancante = d == &in.descrizioni.linea;
      perche = errore_di(linea_mancante ? Id::line_description_missing : Id::unreadable_file,
                         linea_mancante ? codice::linea_mancante : codice::guasto, {d->nome, 0, 0, 0},
                         "cannot read " + d->nome + ": " + d->illeggibile);
      return std::nullopt;
    }
  }
  // The names from the inputs' names, where they follow the convention.
  std::optional<std::string> da_linea, da_treno;
  const std::string nl = linea.filename().string(), nt = treno.filename().string();
  // For example, "Valdora_linea.txt" gives the route "Valdora", and with it "Valdora_Tarvo-.txt"
  // gives the train "Tarvo". The train is taken from its file name only when the line name matched
  // and the train name starts with that route and "_".
  constexpr std::string_view coda_linea = "_linea.txt", coda_treno = "-.txt";
  if (nl.size() >= coda_linea.size() && nl.ends_with(coda_linea)) {
    da_linea = nl.substr(0, nl.size() - coda_linea.size());
    if (nt.starts_with(*da_linea + "_") && nt.ends_with(coda_treno) &&
        nt.size() >= da_linea->size() + 1 + coda_treno.size()) {
      da_treno = nt.substr(da_linea->size() + 1, nt.size() - da_linea->size() - 1 - coda_treno.size());
    }
  }
  // For each name, an option given wins, then the name taken from the file names, then the
  // embedded name.
  std::string p = percorso.value_or(da_linea.value_or(std::string(nome_percorso_incorporato)));
  std::string t = nome_treno.value_or(da_linea && da_treno ? *da_treno : std::string(nome_treno_incorporato));
  // The note is added only when neither option was given and at least one name fell back to an
  // embedded one.
  if (!percorso && !nome_treno) {
    if (!da_linea || !da_treno) {
      in.note.push_back("the inputs' names do not follow <route>_linea.txt and <route>_<train>-.txt, so the files "
                        "take the embedded names: route `" + p + "`, train `" + t +
                        "` (--route and --train choose others)");
    }
  }
  // Each accepted name is stored in its Windows-1252 form. The first bad name stops the read with
  // a bad_name error that has no code.
  for (auto [nome, dove, cosa] : {std::tuple{&p, &in.percorso, "route"}, std::tuple{&t, &in.treno, "train"}}) {
    if (auto no = nome_sbagliato(*nome, *dove)) {
      perche = errore_di(Id::bad_name, std::nullopt, Luogo{},
                         std::string("the ") + cosa + " name `" + *nome + "` cannot name the files: " + *no);
      return std::nullopt;
    }
  }
  return in;
}

// Each diagnostic becomes one object whose code is null when absent. Messages, notes and fix texts
// are held in Windows-1252 and converted to UTF-8 here.
nlohmann::json in_json(std::span<const Diagnostica> diagnostiche) {
  nlohmann::json tutte = nlohmann::json::array();
  auto luogo = [](nlohmann::json& j, const Luogo& l) {
    j["file"] = l.file;
    j["line"] = l.linea;
    j["column"] = l.colonna;
  };
  for (const Diagnostica& g : diagnostiche) {
    nlohmann::json j;
    j["severity"] = g.gravita == Gravita::errore ? "error" : "warning";
    j["id"] = std::string(nome_id(g.id));
    j["code"] = g.codice ? nlohmann::json(*g.codice) : nlohmann::json(nullptr);
    luogo(j, g.luogo);
    j["end_column"] = g.luogo.colonna_fine;
    j["message"] = utf8_da_cp1252(g.messaggio);
    j["notes"] = nlohmann::json::array();
    for (const Nota& n : g.note) {
      nlohmann::json k;
      luogo(k, n.luogo);
      k["message"] = utf8_da_cp1252(n.messaggio);
      j["notes"].push_back(std::move(k));
    }
    // The edits that mend it, where the check knows them: columns in the file's bytes.
    j["fixes"] = nlohmann::json::array();
    for (const Correzione& c : g.correzioni) {
      nlohmann::json k;
      luogo(k, c.luogo);
      k["end_column"] = c.luogo.colonna_fine;
      k["text"] = utf8_da_cp1252(c.testo);
      j["fixes"].push_back(std::move(k));
    }
    tutte.push_back(std::move(j));
  }
  return tutte;
}

bool diagnostiche_a_colori(const std::ostream& err) {
  const char* no_color = std::getenv("NO_COLOR");
  // Colour is used only on the real std::cerr, when errore_a_colori() allows it and NO_COLOR is
  // not set. A NO_COLOR set to the empty string still turns colour off, since getenv then returns
  // non-null.
  return &err == &std::cerr && errore_a_colori() && no_color == nullptr;
}

void mostra_diagnostiche(std::ostream& err, std::span<const Diagnostica> diagnostiche, const Descrizioni& d,
                         bool conteggio) {
  stampa(err, diagnostiche, d, diagnostiche_a_colori(err), conteggio);
}

std::string nome_su_disco(const std::string& nome) { return utf8_da_cp1252(nome); }

std::optional<std::string> crea_cartella(const std::filesystem::path& cartella) {
  // A dangling link and an existing non-folder are refused in their own words before
  // create_directories. create_directories also succeeds when the folder already exists.
  if (cartella.empty()) return "no output folder given: -o needs a folder";
  std::error_code ec;
  const auto stato = std::filesystem::symlink_status(cartella, ec);
  if (std::filesystem::is_symlink(stato) && !std::filesystem::exists(cartella, ec)) {
    return "the output folder " + cartella.string() + " is a link to " +
           std::filesystem::read_symlink(cartella, ec).string() + ", which does not exist: give a folder";
  }
  if (std::filesystem::exists(cartella, ec) && !std::filesystem::is_directory(cartella, ec)) {
    return "the output " + cartella.string() + " is a file, not a folder: give a folder";
  }
  std::filesystem::create_directories(cartella, ec);
  if (ec) return "cannot create the folder " + cartella.string() + ": " + ec.message();
  return std::nullopt;
}

std::optional<int> scrivi_insieme(const std::filesystem::path& cartella, const std::vector<FileDaScrivere>& file,
                                  std::ostream& out, std::ostream& err) {
  // The lock stays held while blocco is in scope, through staging, commit and listing. The
  // callback prints a waiting message while another run holds it.
  EsitoBlocco blocco = blocca_cartella(cartella, attesa_cartella, [&] {
    err << "percorso: another run is writing into " << cartella.string() << ": waiting for it to end\n";
  });
  if (!blocco.blocco) {
    err << "percorso: " << blocco.perche << "\n";
    return 2;
  }
  InsiemeFile insieme;
  for (const auto& [percorso, testo] : file) {
    // Every file is staged before any is committed, so a staging failure can say that nothing was
    // written.
    if (auto perche = insieme.aggiungi(percorso, *testo)) {
      err << "percorso: cannot write " << percorso.string() << ": " << *perche << "; nothing was written\n";
      return 2;
    }
  }
  if (const auto c = insieme.conferma(); c.guasto) {
    err << "percorso: cannot write " << c.file.string() << ": " << *c.guasto << "\n";
    return 2;
  }
  // The paths are listed on out only after conferma succeeded.
  for (const auto& [percorso, testo] : file) out << percorso.string() << "\n";
  return std::nullopt;
}

// The header values from the header file, or none given. On failure says why on `err` and
// gives the exit status: 2 when the file cannot be read, 1 when it holds a mistake.
std::optional<int> leggi_intestazione(const std::optional<std::filesystem::path>& intestazione, DatiModuli& dati,
                                      std::ostream& err) {
  // No header file given is not an error, and dati is left unchanged.
  if (!intestazione) return std::nullopt;
  const FileLetto letto = leggi_intero(*intestazione, massimo_intestazione);
  if (!letto.dati) {
    err << "percorso: error: cannot read " << intestazione->string() << ": " << letto.perche << "\n";
    return 2;
  }
  std::string perche;
  auto d = leggi_dati_moduli(*letto.dati, intestazione->string(), perche);
  if (!d) {
    err << "percorso: error: " << perche << "\n";
    return 1;
  }
  dati = std::move(*d);
  return std::nullopt;
}

}  // namespace scenario
