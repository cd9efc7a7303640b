// The running program's own file, and files made runnable.
#include <system_error>

#include "files/files.h"

namespace scenario {

// Reads the link `/proc/self/exe`; nothing when it cannot be read or the target has no folder
// part.
std::optional<std::filesystem::path> questo_programma() {
  std::error_code ec;
  auto eseguibile = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !eseguibile.has_parent_path()) return std::nullopt;
  return eseguibile;
}

std::optional<std::string> rendi_eseguibile(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::perms p = fs::status(file, ec).permissions();
  if (ec) return ec.message();
  // Each execute bit follows its read bit: 0644 gives 0111 to add, so the file becomes 0755, while
  // 0600 becomes 0700.
  fs::perms esecuzione = fs::perms::none;
  if ((p & fs::perms::owner_read) != fs::perms::none) esecuzione |= fs::perms::owner_exec;
  if ((p & fs::perms::group_read) != fs::perms::none) esecuzione |= fs::perms::group_exec;
  if ((p & fs::perms::others_read) != fs::perms::none) esecuzione |= fs::perms::others_exec;
  // `add` only sets bits, so those already there stay.
  fs::permissions(file, esecuzione, fs::perm_options::add, ec);
  if (ec) return ec.message();
  return std::nullopt;
}

}  // namespace scenario
