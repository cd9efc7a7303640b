// `percorso dump`: the three binary files decoded for people. A summary first, then every
// record that holds something with its byte offset, and each field with its name, its value
// and, where the value is a code or a packed group, what it means; or the same content as one
// JSON object. The kind of file comes from its name or is given; a train data file takes its
// station and sign names and its chainage from the simulation file beside it.
#pragma once

#include <filesystem>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "binaries/binaries.h"

namespace scenario {

// What `percorso dump` was asked to do.
struct OpzioniDump {
  std::filesystem::path file;
  std::optional<Genere> genere;       // nothing: from the file's name
  std::filesystem::path simulazione;  // for a train data file: the simulation file that names its features
  bool tutte = false;            // every record, even those that hold nothing
  bool json = false;
  std::int64_t passo = 1000;  // metres between the listed points of a line data file
};

// Prints the file on `out`. Exit status 0, or 2 when the file cannot be read, is larger than
// any file of its kind, is empty or is not a file of its kind (said on `err`).
int dump(const OpzioniDump& opzioni, std::ostream& out, std::ostream& err);

}  // namespace scenario
