// The running program's file on Windows: the path of the module that started the process.
#include <windows.h>

#include <string>

#include "app/app.h"

namespace scenario {

std::optional<std::filesystem::path> file_del_programma() {
  // A path longer than the buffer is cut short and fills it: try again with more room, up to
  // the longest path Windows has.
  std::wstring nome(MAX_PATH, L'\0');
  while (true) {
    const DWORD n = ::GetModuleFileNameW(nullptr, nome.data(), static_cast<DWORD>(nome.size()));
    if (n == 0) return std::nullopt;
    if (n < nome.size()) {
      nome.resize(n);
      return std::filesystem::path(nome);
    }
    if (nome.size() >= 32768) return std::nullopt;
    nome.resize(nome.size() * 2);
  }
}

}  // namespace scenario
