// The running program's file on Linux: the link the kernel keeps for it.
#include <system_error>

#include "app/app.h"

namespace scenario {

std::optional<std::filesystem::path> file_del_programma() {
  std::error_code ec;
  auto eseguibile = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return eseguibile;
}

}  // namespace scenario
