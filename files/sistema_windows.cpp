// The files room on Windows: the wide-character (UTF-16) calls throughout; renames by
// MoveFileExW with write-through; a folder's lock as a byte-range lock on a file deleted on
// close; requests to stop held back by a console control handler.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <tuple>

#include "files/files.h"
#include "files/sistema.h"

namespace scenario {
namespace {

// UTF-16 as UTF-8; a unit that is no character (a lone surrogate) becomes U+FFFD.
std::string utf8(std::wstring_view w) {
  if (w.empty() || w.size() > INT_MAX) return {};
  const int lunghezza = static_cast<int>(w.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), lunghezza, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(std::max(n, 0)), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, w.data(), lunghezza, s.data(), n, nullptr, nullptr);
  return s;
}

// The system's words for an error, as the POSIX side gives them: no full stop, no line end.
std::string motivo(DWORD codice) {
  wchar_t* testo = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, codice,
      0, reinterpret_cast<LPWSTR>(&testo), 0, nullptr);
  std::string s = n > 0 ? utf8(std::wstring_view(testo, n)) : "error " + std::to_string(codice);
  if (testo != nullptr) ::LocalFree(testo);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.')) s.pop_back();
  return s;
}

HANDLE maniglia(std::uintptr_t valore) { return reinterpret_cast<HANDLE>(valore); }

// Every byte of `pezzi` into the file; 0 or the error of the failure.
DWORD scrivi_tutto(HANDLE h, const Pezzi& pezzi) {
  DWORD errore = 0;
  pezzi([&](std::string_view dati) {
    while (!dati.empty()) {
      const auto pezzo = static_cast<DWORD>(std::min<std::size_t>(dati.size(), 1U << 30));
      DWORD scritti = 0;
      if (!::WriteFile(h, dati.data(), pezzo, &scritti, nullptr)) {
        errore = ::GetLastError();
        return false;
      }
      dati.remove_prefix(scritti);
    }
    return true;
  });
  return errore;
}

// The console calls a control handler with nothing but the kind of request, so what it shares
// with the holds of this process lives in two objects the system keeps, named for the process:
// a semaphore that counts the holds, and an event that records a request that came meanwhile.
std::wstring nome_oggetto(const wchar_t* cosa) {
  return std::wstring(L"Local\\scenario-") + cosa + L"-" + std::to_wstring(::GetCurrentProcessId());
}

BOOL WINAPI trattieni(DWORD richiesta) {
  HANDLE registro = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, nome_oggetto(L"interruzione").c_str());
  if (registro == nullptr) return FALSE;  // no hold: the system's own handling, the process ends
  ::SetEvent(registro);
  ::CloseHandle(registro);
  if (richiesta == CTRL_CLOSE_EVENT || richiesta == CTRL_LOGOFF_EVENT || richiesta == CTRL_SHUTDOWN_EVENT) {
    // The process ends when this returns: wait for the hold to end it, as long as the system
    // lets a closing console wait.
    ::Sleep(INFINITE);
  }
  return TRUE;
}

}  // namespace

namespace sistema {

Temporaneo scrivi_temporaneo(const std::filesystem::path& destinazione, const Pezzi& pezzi, bool provvisorio) {
  Temporaneo t;
  const std::filesystem::path cartella =
      destinazione.has_parent_path() ? destinazione.parent_path() : std::filesystem::path(L".");
  // `.NAME.parziale-XXXXXX` beside the target, as on POSIX, so the rename never crosses volumes
  // and a run that holds the folder knows what a killed run left.
  static constexpr char segni[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device caso;
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD errore = 0;
  for (int prova = 0; prova < 100 && h == INVALID_HANDLE_VALUE; ++prova) {
    std::wstring coda;
    for (int i = 0; i < 6; ++i) coda += static_cast<wchar_t>(segni[caso() % (sizeof segni - 1)]);
    t.file = cartella / (L"." + destinazione.filename().native() + L".parziale-" + coda);
    h = ::CreateFileW(t.file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    errore = h == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    if (errore != 0 && errore != ERROR_FILE_EXISTS) break;
  }
  if (h == INVALID_HANDLE_VALUE) {
    t.guasto = "cannot create a file in " + cartella.string() + ": " + motivo(errore);
    t.file.clear();
    return t;
  }
  auto fallisce = [&](DWORD numero, bool aperto) {
    if (aperto) ::CloseHandle(h);
    ::DeleteFileW(t.file.c_str());
    t.guasto = motivo(numero);
    return t;
  };
  if (const DWORD numero = scrivi_tutto(h, pezzi); numero != 0) return fallisce(numero, true);
  // The bytes reach the disk before the name does: after a power loss the name holds the old
  // file or the whole new one, never an empty one.
  if (!provvisorio && !::FlushFileBuffers(h)) return fallisce(::GetLastError(), true);
  if (!::CloseHandle(h)) return fallisce(::GetLastError(), false);
  return t;
}

std::optional<std::string> ostacolo(const std::filesystem::path& destinazione) {
  const DWORD attributi = ::GetFileAttributesW(destinazione.c_str());
  if (attributi == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  if ((attributi & FILE_ATTRIBUTE_DIRECTORY) != 0) return "it is a folder";
  // Windows replaces no read-only file, and no file another program opened without letting it
  // be deleted (the simulator reading it, say): found now, the old set stays whole.
  if ((attributi & FILE_ATTRIBUTE_READONLY) != 0) return "it is read-only";
  HANDLE h = ::CreateFileW(destinazione.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (::GetLastError() == ERROR_SHARING_VIOLATION) return "another program has it open";
    return std::nullopt;  // the rename itself says what is wrong
  }
  ::CloseHandle(h);
  return std::nullopt;
}

std::optional<std::string> sostituisci(const std::filesystem::path& temporaneo,
                                       const std::filesystem::path& destinazione) {
  if (!::MoveFileExW(temporaneo.c_str(), destinazione.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return motivo(::GetLastError());
  }
  return std::nullopt;
}

// MoveFileExW with write-through returns once the rename is on the disk: the folder needs no
// step of its own.
std::optional<std::string> scarica_cartella(const std::filesystem::path&) { return std::nullopt; }

std::optional<bool> stessa_identita(const std::filesystem::path& a, const std::filesystem::path& b) {
  auto identita = [](const std::filesystem::path& p) -> std::optional<std::tuple<DWORD, DWORD, DWORD>> {
    HANDLE h = ::CreateFileW(p.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION i{};
    const bool letta = ::GetFileInformationByHandle(h, &i) != 0;
    ::CloseHandle(h);
    if (!letta) return std::nullopt;
    return std::tuple{i.dwVolumeSerialNumber, i.nFileIndexHigh, i.nFileIndexLow};
  };
  const auto ia = identita(a), ib = identita(b);
  if (!ia || !ib) return std::nullopt;
  return *ia == *ib;
}

Tentativo prova_blocco(const std::filesystem::path& cartella, ModoBlocco modo) {
  Tentativo t;
  const std::filesystem::path file = cartella / L".blocco-cartella";
  HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD errore = ::GetLastError();
    if (errore == ERROR_ACCESS_DENIED) {
      // Either the last holder is deleting the file this moment (look again), or this user
      // cannot make a file here: then no run of this user can replace the files here either,
      // and a run that tries is told why by the write itself.
      if (::GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES || ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        t.occupata = true;
      } else {
        t.maniglia = BloccoCartella::nessuna;
      }
      return t;
    }
    t.perche = "cannot open the folder " + cartella.string() + ": " + motivo(errore);
    return t;
  }
  OVERLAPPED dove{};
  const DWORD come = LOCKFILE_FAIL_IMMEDIATELY | (modo == ModoBlocco::esclusivo ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (::LockFileEx(h, come, 0, 1, 0, &dove)) {
    t.maniglia = reinterpret_cast<std::intptr_t>(h);
    return t;
  }
  const DWORD errore = ::GetLastError();
  ::CloseHandle(h);
  if (errore == ERROR_LOCK_VIOLATION || errore == ERROR_IO_PENDING) {
    t.occupata = true;
  } else {
    t.perche = "cannot lock the folder " + cartella.string() + ": " + motivo(errore);
  }
  return t;
}

// Unlocked first, as Windows asks (a lock left to the closing goes when the system gets to it);
// the last handle closed deletes the file.
void rilascia_blocco(std::intptr_t valore) {
  HANDLE h = reinterpret_cast<HANDLE>(valore);
  OVERLAPPED dove{};
  ::UnlockFileEx(h, 0, 1, 0, &dove);
  ::CloseHandle(h);
}

}  // namespace sistema

FileLetto leggi_intero(const std::filesystem::path& file, std::uintmax_t massimo) {
  FileLetto letto;
  // Opened with backup semantics, so a folder opens too and is told apart below.
  HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD errore = ::GetLastError();
    letto.perche = errore == ERROR_FILE_NOT_FOUND || errore == ERROR_PATH_NOT_FOUND ? "no such file" : motivo(errore);
    return letto;
  }
  BY_HANDLE_FILE_INFORMATION i{};
  LARGE_INTEGER dimensione{};
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    letto.perche = "it is not a regular file";  // a console, a pipe, a device such as NUL
  } else if (!::GetFileInformationByHandle(h, &i) || !::GetFileSizeEx(h, &dimensione)) {
    letto.perche = motivo(::GetLastError());
  } else if ((i.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    letto.perche = "it is a folder";
  } else if (static_cast<std::uintmax_t>(dimensione.QuadPart) > massimo) {
    letto.perche = "it is larger than " + std::to_string(massimo) + " bytes";
  }
  if (!letto.perche.empty()) {
    ::CloseHandle(h);
    return letto;
  }
  std::string dati(static_cast<std::size_t>(dimensione.QuadPart), '\0');
  std::size_t n = 0;
  // Read to the end, never past the limit: a file that grows while it is read is refused too.
  while (true) {
    if (n == dati.size()) {
      if (dati.size() >= massimo) {
        char resto = 0;
        DWORD r = 0;
        const bool ok = ::ReadFile(h, &resto, 1, &r, nullptr) != 0;
        if (ok && r == 0) break;
        letto.perche = !ok ? motivo(::GetLastError()) : "it is larger than " + std::to_string(massimo) + " bytes";
        ::CloseHandle(h);
        return letto;
      }
      dati.resize(std::min<std::uintmax_t>(massimo, dati.size() * 2 + 4096));
    }
    const auto pezzo = static_cast<DWORD>(std::min<std::size_t>(dati.size() - n, 1U << 30));
    DWORD r = 0;
    if (!::ReadFile(h, dati.data() + n, pezzo, &r, nullptr)) {
      letto.perche = motivo(::GetLastError());
      ::CloseHandle(h);
      return letto;
    }
    if (r == 0) break;
    n += r;
  }
  ::CloseHandle(h);
  dati.resize(n);
  letto.dati = std::move(dati);
  return letto;
}

SegnaliRimandati::SegnaliRimandati() {
  HANDLE prese = ::CreateSemaphoreW(nullptr, 0, LONG_MAX, nome_oggetto(L"rimandati").c_str());
  LONG prima = 0;
  if (prese == nullptr) return;
  if (!::ReleaseSemaphore(prese, 1, &prima)) {
    ::CloseHandle(prese);
    return;
  }
  stato_[0] = reinterpret_cast<std::uintptr_t>(prese);
  if (prima == 0) {
    // The outermost hold: it keeps the record of a request and ends the process by it.
    HANDLE registro = ::CreateEventW(nullptr, TRUE, FALSE, nome_oggetto(L"interruzione").c_str());
    if (registro != nullptr && ::SetConsoleCtrlHandler(trattieni, TRUE)) {
      stato_[1] = reinterpret_cast<std::uintptr_t>(registro);
    } else if (registro != nullptr) {
      ::CloseHandle(registro);
    }
  }
}

SegnaliRimandati::~SegnaliRimandati() {
  if (stato_[0] != 0) {
    ::WaitForSingleObject(maniglia(stato_[0]), 0);  // one hold fewer
    ::CloseHandle(maniglia(stato_[0]));
  }
  if (stato_[1] != 0) {
    ::SetConsoleCtrlHandler(trattieni, FALSE);
    const bool venuta = ::WaitForSingleObject(maniglia(stato_[1]), 0) == WAIT_OBJECT_0;
    ::CloseHandle(maniglia(stato_[1]));
    // As the system ends a program on Ctrl+C.
    if (venuta) ::ExitProcess(STATUS_CONTROL_C_EXIT);
  }
}

bool interruzione_in_attesa() {
  HANDLE registro = ::OpenEventW(SYNCHRONIZE, FALSE, nome_oggetto(L"interruzione").c_str());
  if (registro == nullptr) return false;
  const bool venuta = ::WaitForSingleObject(registro, 0) == WAIT_OBJECT_0;
  ::CloseHandle(registro);
  return venuta;
}

std::string nome_come_testo(std::string_view nome) {
  if (nome.empty() || nome.size() > INT_MAX) return {};
  const int lunghezza = static_cast<int>(nome.size());
  const int n = ::MultiByteToWideChar(1252, 0, nome.data(), lunghezza, nullptr, 0);
  std::wstring w(static_cast<std::size_t>(std::max(n, 0)), L'\0');
  ::MultiByteToWideChar(1252, 0, nome.data(), lunghezza, w.data(), n);
  return utf8(w);
}

std::optional<std::string> nome_rifiutato(std::string_view nome) {
  const auto vietato = nome.find_first_of("<>:\"|?*\\");
  if (vietato == std::string_view::npos) return std::nullopt;
  return "it holds `" + std::string(1, nome[vietato]) + "`, which no Windows file name may hold";
}

void prepara_processo() {}

std::optional<std::filesystem::path> questo_programma() {
  // The path of the module that started the process. A path longer than the buffer is cut
  // short and fills it: try again with more room, up to the longest path Windows has.
  std::wstring nome(MAX_PATH, L'\0');
  while (true) {
    const DWORD n = ::GetModuleFileNameW(nullptr, nome.data(), static_cast<DWORD>(nome.size()));
    if (n == 0) return std::nullopt;
    if (n < nome.size()) {
      nome.resize(n);
      std::filesystem::path eseguibile(nome);
      if (!eseguibile.has_parent_path()) return std::nullopt;
      return eseguibile;
    }
    if (nome.size() >= 32768) return std::nullopt;
    nome.resize(nome.size() * 2);
  }
}

// Windows runs a file by its name (.exe): nothing to add.
std::optional<std::string> rendi_eseguibile(const std::filesystem::path&) { return std::nullopt; }

}  // namespace scenario
