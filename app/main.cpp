// The scenario program: no command line; it works in the folder that holds it.
#include <exception>
#include <string>

#include "app/app.h"
#include "files/files.h"

int main() {
  scenario::prepara_processo();
  auto schermo = scenario::apri_schermo();
  try {
    const auto programma = scenario::file_del_programma();
    if (!programma) {
      // Never fall back to the current directory: the program writes only beside itself.
      schermo->messaggio("Cannot find the folder that holds the program.");
      return 1;
    }
    // The scenario is settled before anything is written: a damaged one writes nothing.
    auto s = scenario::scenario_del_programma(*programma);
    if (const auto* no = std::get_if<std::string>(&s)) {
      schermo->messaggio(*no);
      return 1;
    }
    return scenario::Form_Load(programma->parent_path(), std::get<scenario::ScenarioPortato>(s), *schermo);
  } catch (const std::exception& e) {
    schermo->messaggio(std::string("The scenario run failed: ") + e.what());
  } catch (...) {
    schermo->messaggio("The scenario run failed.");
  }
  return 1;
}
