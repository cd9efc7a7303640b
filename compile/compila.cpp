// The compile step: read both descriptions, finish the cells with the completion pass, stamp
// the header marks and the scenario codes, and write the three binary files.
#include "compile/compile.h"

#include "documents/documents.h"
#include "model/codici.h"
#include "model/completamento.h"

namespace scenario {

// Each stamp below is refused when its slot already holds a nonzero value: the run then stops with
// a numbered report and writes no file.
EsitoCompilazione memorizza_percorso(Modello& m, std::int32_t scrivi_linea, const Descrizioni& d, Destinazione& dove) {
  EsitoCompilazione esito;
  m.scrivi_linea = scrivi_linea;
  azzera_voci(m);
  esito.esito = memorizza_dati(m, d);
  // Without cell 1 there is no header to stamp and nothing to write.
  if (m.celle.size() < 2) {
    // Here esito.esito still carries the reading outcome.
    esito.senza_celle = true;
    return esito;
  }
  // The last case the completion pass could not place replaces the reading outcome; with no such
  // case the reading outcome stands.
  esito.completamento = completa_celle(m);
  if (!esito.completamento.empty()) esito.esito = esito.completamento.back();
  Cella& intestazione = m.celle[1];
  std::int16_t& marca = campo(m.voci, testata::marca_linea);
  // Either the model's line mark or cell 1's first value being set is enough to stop the run.
  if (marca != 0 || intestazione.valore1 != 0) {
    esito.rapporto = rapporto::marca_occupata;
    return esito;
  }
  marca = marca_linea;
  intestazione.valore1 = marca_percorso;
  // When this check fails, the marks just stamped stay in the model, though nothing is written.
  std::int32_t& pesato = campo(m.voci, testata::codice_pesato);
  if (pesato != 0 || intestazione.valore2 != 0) {
    esito.rapporto = rapporto::codice_occupato;
    return esito;
  }
  pesato = codice_gara_st(m);
  // valore2 is 16-bit, so the code is narrowed to fit it.
  intestazione.valore2 = static_cast<std::int16_t>(codice_gara_og(m));
  esito.scrittura = scrivi_file_binari(m, dove);
  return esito;
}

std::optional<std::string> scrivi_documenti(Destinazione& dove, const std::string& nome_percorso,
                                            const std::string& nome_treno, bool descrizioni_provvisorie) {
  // The contents stay the embedded scenario's; only the names, and so the file names, change.
  ScenarioPortato s = scenario_incorporato();
  s.nome_percorso = nome_percorso;
  s.nome_treno = nome_treno;
  return scrivi_documenti(dove, s, descrizioni_provvisorie);
}

std::optional<std::string> scrivi_documenti(Destinazione& dove, const ScenarioPortato& s,
                                            bool descrizioni_provvisorie) {
  for (std::size_t i = 0; i < s.documenti.size(); ++i) {
    // Indices 0 and 1 are the two descriptions, the only documents that may be written as
    // provisional files.
    const bool descrizione = i < 2;
    const std::string nome = nome_documento(i, s.nome_percorso, s.nome_treno);
    const auto errore = descrizione && descrizioni_provvisorie ? dove.scrivi_provvisorio(nome, s.documenti[i])
                                                               : dove.scrivi(nome, s.documenti[i]);
    if (errore) {
      // The first failure abandons the whole set, so no old document is replaced by part of a new
      // one.
      dove.abbandona();
      return nome + ": " + *errore;
    }
  }
  // The five go in place together.
  return dove.conferma();
}

std::string_view descrizione_codice(std::int32_t c) {
  if (c == codice::nessuno) return "no error";
  // The second argument picks the table: false for error codes, true for reports, as
  // descrizione_rapporto passes it.
  const VoceErrore* v = voce_errore(c, false);
  return v != nullptr ? v->parole : "unknown error code";
}

std::string_view descrizione_rapporto(std::int32_t r) {
  const VoceErrore* v = voce_errore(r, true);
  return v != nullptr ? v->parole : "unknown report";
}

std::string parole_errore(const Modello& m) {
  // For example, code 12 at position 350 gives "<meaning> (code 12, position 350 m)".
  return std::string(descrizione_codice(m.codice_errore)) + " (code " + std::to_string(m.codice_errore) +
         ", position " + std::to_string(m.posizione_errore) + " m)";
}

}  // namespace scenario
