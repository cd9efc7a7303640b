// The help text and the words for a command line not understood.
#include "cli/aiuto.h"

#include <algorithm>
#include <ostream>

#include "cli/terminale.h"
#include "text/text.h"

namespace scenario {
namespace {

// Descriptions in the Arguments and Options lists start at this column. A label that would leave
// fewer than two spaces before it moves the description to the next line instead.
constexpr std::size_t colonna_descrizioni = 28;

// The name of an option as the help shows it: "-o, --output DIR".
std::string nome_opzione(const CLI::Option* o) {
  // Short names come first, then long ones, separated by commas. The type name is appended only
  // when the option takes a value (type size not zero), so a flag such as --help shows no type.
  std::string s;
  for (const std::string& n : o->get_snames()) s += (s.empty() ? "-" : ", -") + n;
  for (const std::string& n : o->get_lnames()) s += (s.empty() ? "--" : ", --") + n;
  if (o->get_type_size() != 0) s += " " + o->get_type_name();
  return s;
}

// The nearest of `nomi` to `parola`, when it is near enough to be what was meant.
std::string vicina(const std::string& parola, const std::vector<std::string>& nomi) {
  std::string migliore;
  // The threshold starts at max(2, size/3) + 1 and drops to each closer match, so ties keep the
  // earlier name. For "chek" (4 characters) it starts at 3, so only names within distance 2 are
  // offered. An empty result means none was near enough.
  std::size_t minima = std::max<std::size_t>(2, parola.size() / 3) + 1;
  for (const std::string& n : nomi) {
    const std::size_t d = distanza(parola, n);
    if (d < minima) {
      minima = d;
      migliore = n;
    }
  }
  return migliore;
}

}  // namespace

std::string Aiuto::make_usage(const CLI::App* app, std::string nome) const {
  std::string s = "usage: " + nome;
  // "[OPTIONS]" appears only if some non-positional option exists. Required positionals are shown
  // bare and optional ones in brackets, and any that take more than one item get "...".
  if (!app->get_options([](const CLI::Option* o) { return !o->get_positional(); }).empty()) s += " [OPTIONS]";
  for (const CLI::Option* o : app->get_options([](const CLI::Option* o) { return o->get_positional(); })) {
    s += o->get_required() ? " " + o->get_name() : " [" + o->get_name() + "]";
    if (o->get_items_expected_max() > 1) s += "...";
  }
  if (!app->get_subcommands([](const CLI::App*) { return true; }).empty()) s += " COMMAND [ARGS]";
  return s + "\n";
}

// Lists either the positionals, by name, or the options, in nome_opzione's form. Any default is
// appended to the description, which is wrapped to larghezza_ with both indents at
// colonna_descrizioni.
std::string Aiuto::voci(const CLI::App* app, bool posizionali) const {
  std::string s;
  for (const CLI::Option* o : app->get_options([posizionali](const CLI::Option* o) { return o->get_positional() == posizionali; })) {
    std::string voce = "  " + (posizionali ? o->get_name() : nome_opzione(o));
    std::string descrizione = o->get_description();
    if (!o->get_default_str().empty()) descrizione += " (default: " + o->get_default_str() + ")";
    // For example, a 27-character label plus 2 exceeds 28, so its description starts on a new line
    // indented 28 spaces. A 10-character label is padded with 18 spaces instead.
    if (voce.size() + 2 > colonna_descrizioni) {
      voce += "\n" + std::string(colonna_descrizioni, ' ');
    } else {
      voce.append(colonna_descrizioni - voce.size(), ' ');
    }
    s += voce + a_capo(descrizione, larghezza_, colonna_descrizioni, colonna_descrizioni) + "\n";
  }
  return s;
}

std::string Aiuto::make_help(const CLI::App* app, std::string nome, CLI::AppFormatMode) const {
  // A subcommand's help uses "parent sub" as its name, so its usage line reads like "usage:
  // percorso check".
  if (app->get_parent() != nullptr) nome = app->get_parent()->get_name() + " " + app->get_name();
  std::string s = make_usage(app, nome) + "\n" + a_capo(app->get_description(), larghezza_) + "\n";
  const auto comandi = app->get_subcommands([](const CLI::App*) { return true; });
  if (!comandi.empty()) {
    s += "\nCommands:\n";
    for (const CLI::App* c : comandi) {
      std::string voce = "  " + c->get_name();
      // Labels are padded to 12 columns; a label of 12 or more gets a single space.
      voce.append(voce.size() < 12 ? 12 - voce.size() : 1, ' ');
      std::string descrizione = c->get_description();
      // Its first sentence.
      if (const auto punto = descrizione.find(". "); punto != std::string::npos) descrizione.resize(punto + 1);
      s += voce + a_capo(descrizione, larghezza_, 12, 12) + "\n";
    }
  }
  const std::string argomenti = voci(app, true), opzioni = voci(app, false);
  if (!argomenti.empty()) s += "\nArguments:\n" + argomenti;
  if (!opzioni.empty()) s += "\nOptions:\n" + opzioni;
  if (!app->get_footer().empty()) s += "\n" + app->get_footer() + "\n";
  if (!s.ends_with("\n")) s += "\n";
  return s;
}

void errore_di_uso(const CLI::App& percorso, const CLI::ParseError& e, const std::vector<std::string>& argomenti,
                   std::ostream& err) {
  std::vector<std::string> nomi_comandi;
  for (const CLI::App* c : percorso.get_subcommands([](const CLI::App*) { return true; })) {
    nomi_comandi.push_back(c->get_name());
  }
  // The command given, if any: the first argument that names one.
  const CLI::App* comando = nullptr;
  // The command is the first argument after the program name that exactly matches a subcommand's
  // name. Its options and usage are then used instead of the tool's.
  for (std::size_t i = 1; i < argomenti.size() && comando == nullptr; ++i) {
    for (const CLI::App* c : percorso.get_subcommands([](const CLI::App*) { return true; })) {
      if (c->get_name() == argomenti[i]) comando = c;
    }
  }
  const CLI::App& app = comando != nullptr ? *comando : percorso;
  const std::string nome = comando != nullptr ? "percorso " + comando->get_name() : "percorso";
  const Aiuto aiuto(larghezza_terminale());
  std::string perche = e.what();
  // When no command matched and the first argument does not start with "-", it is treated as a
  // mistyped command. The parser's message is then replaced by one naming it.
  if (comando == nullptr && argomenti.size() > 1 && !argomenti[1].starts_with("-")) {
    perche = "`" + argomenti[1] + "` is not a percorso command";
    const std::string forse = vicina(argomenti[1], nomi_comandi);
    if (!forse.empty()) perche += "; did you mean `" + forse + "`?";
  } else if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
    // What was not expected, in the order given, and the option an unknown one may mean.
    std::vector<std::string> opzioni;
    for (const CLI::Option* o : app.get_options()) {
      for (const std::string& n : o->get_lnames()) opzioni.push_back("--" + n);
      for (const std::string& n : o->get_snames()) opzioni.push_back("-" + n);
    }
    // An unknown option is named alone: the arguments after it are most likely its value, and
    // complaining about them too would only mislead.
    std::vector<std::string> in_piu = app.remaining();
    // If any leftover starts with "-", every leftover that does not is dropped.
    if (std::any_of(in_piu.begin(), in_piu.end(), [](const std::string& a) { return a.starts_with("-"); })) {
      std::erase_if(in_piu, [](const std::string& a) { return !a.starts_with("-"); });
    }
    // With nothing left to name, the parser's own message is kept.
    perche = in_piu.empty() ? std::string(e.what()) : "";
    for (const std::string& a : in_piu) {
      const bool opzione = a.starts_with("-");
      perche += (perche.empty() ? "" : "; ") + ((opzione ? "unknown option `" : "unexpected argument `") + a + "`");
      if (opzione) {
        // Text from "=" on is cut before matching, so "--ouput=dir" is compared as "--ouput".
        const std::string forse = vicina(a.substr(0, a.find('=')), opzioni);
        if (!forse.empty()) perche += " (did you mean `" + forse + "`?)";
      }
    }
  }
  // The output is the reason, prefixed with the command name when one was found, then the usage
  // line of that command, then a pointer to its --help.
  err << "percorso: " << (comando != nullptr ? comando->get_name() + ": " : std::string()) << perche << "\n" << aiuto.make_usage(&app, nome) << "Run `" << nome
      << " --help` for more.\n";
}

}  // namespace scenario
