// The observer that follows a reading field by field: the checks use it, with the table of
// row kinds (reader/tipi_riga.h), to say what the reader did with every field, without a
// second reader of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "model/esito.h"
#include "reader/tipi_riga.h"

namespace scenario {

// A field as it stands in the file.
struct CampoLetto {
  std::string_view testo;    // its bytes (a quoted text with its quotes)
  std::int32_t linea = 0;    // 1-based
  std::int32_t colonna = 0;  // 1-based
  std::int32_t colonna_fine = 0;
};

// Follows a reading. A reading with an observer is a check: it never stops at a code but
// reports it and goes on with the next row (after a field it could not read, with the next
// line), so that every problem is found at once; it deletes nothing.
class Osservatore {
 public:
  virtual ~Osservatore() = default;
  // A description starts (`treno`: the train description), and the section the reader is in.
  virtual void inizio(std::string_view file, bool treno) = 0;
  virtual void sezione(Sezione s) = 0;
  // A field passed over before the field holding "[generale]", and that field itself.
  virtual void prima_del_generale(const CampoLetto& c) = 0;
  // A field read where a keyword field stands: `scartato` when it holds "-" and the next
  // field takes its place; `guardato` false for the file's last field, which is never used.
  virtual void chiave(const CampoLetto& c, bool scartato, bool guardato) = 0;
  // The current keyword field is taken as row `r`; then its value fields, each with the
  // number read (nothing for a text or a field that could not be read).
  virtual void riga(const DescrizioneRiga& r) = 0;
  virtual void valore(const CampoLetto& c, std::optional<std::int64_t> numero) = 0;
  // An outcome: a code (with its place) the compile step would set, found here.
  virtual void esito(const Esito& e) = 0;
};

}  // namespace scenario
