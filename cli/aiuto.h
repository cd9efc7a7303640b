// How `percorso` speaks on its command line: the help of the tool and of each command (usage
// first, then the description, the arguments and options, the examples, wrapped to the
// terminal), and a command line it does not understand said as compilers and version-control
// tools say it: what was wrong, a near command or option, the usage line. Inside the cli room.
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace scenario {

class Aiuto final : public CLI::Formatter {
 public:
  explicit Aiuto(std::size_t larghezza) : larghezza_(larghezza) {}
  std::string make_help(const CLI::App* app, std::string nome, CLI::AppFormatMode modo) const override;
  std::string make_usage(const CLI::App* app, std::string nome) const override;

 private:
  std::string voci(const CLI::App* app, bool posizionali) const;
  std::size_t larghezza_;
};

// A command line not understood: "percorso: check: ...", with a near command or option when
// there is one, then the command's usage line. `argomenti` as given (the program's name first).
void errore_di_uso(const CLI::App& percorso, const CLI::ParseError& e, const std::vector<std::string>& argomenti,
                   std::ostream& err);

}  // namespace scenario
