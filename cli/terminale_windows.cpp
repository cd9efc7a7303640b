// percorso's terminal on Windows: the UTF-16 command line, standard output and error in binary
// mode, the console in UTF-8 with its virtual-terminal mode for colour.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <climits>
#include <cstdio>

#include "cli/terminale.h"

namespace scenario {
namespace {

std::string utf8(const wchar_t* w) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string s(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
  s.pop_back();  // the closing NUL
  return s;
}

}  // namespace

std::vector<std::string> argomenti_del_processo(int argc, char** argv) {
  int n = 0;
  LPWSTR* argomenti = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  if (argomenti == nullptr) return {argv, argv + argc};
  std::vector<std::string> testi;
  for (int i = 0; i < n; ++i) testi.push_back(utf8(argomenti[i]));
  ::LocalFree(argomenti);
  return testi;
}

Terminale::Terminale() {
  // The bytes as on Linux, both ways: a "\n" stays one byte in a file or a pipe (the language
  // server's frames count them); the console takes it as a new line anyway.
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  pagina_ = ::GetConsoleOutputCP();
  if (pagina_ != 0) ::SetConsoleOutputCP(CP_UTF8);
  DWORD modo = 0;
  HANDLE errore = ::GetStdHandle(STD_ERROR_HANDLE);
  if (::GetConsoleMode(errore, &modo)) {
    modo_errore_ = modo;
    ::SetConsoleMode(errore, modo | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

Terminale::~Terminale() {
  std::fflush(stdout);
  std::fflush(stderr);
  if (pagina_ != 0) ::SetConsoleOutputCP(pagina_);
  if (modo_errore_) ::SetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), *modo_errore_);
}

std::size_t larghezza_terminale() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
    const int colonne = info.srWindow.Right - info.srWindow.Left + 1;
    if (colonne >= 40) return static_cast<std::size_t>(colonne);
  }
  return 80;
}

void scrittura_su_pipe_chiusa_come_errore() {}

// A console whose virtual-terminal mode is on (a console that cannot have it, before Windows
// 10, shows no colour); a file or a pipe is no terminal.
bool errore_a_colori() {
  DWORD modo = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &modo) &&
         (modo & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace scenario
