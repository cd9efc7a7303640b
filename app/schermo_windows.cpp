// The wait window and the message box on Windows, through the Windows API itself: the window
// "Form1" with its one label "Attendere", shown and painted before the work, and MessageBoxW
// with its one OK button.
#include <windows.h>

#include <climits>
#include <iostream>
#include <string>
#include <string_view>

#include "app/app.h"

namespace scenario {
namespace {

// The window's client area and its label, in pixels at 96 dots per inch (15 twips each): 4200
// by 2688 twips; the label at 960, 960 twips, 2652 by 792.
constexpr int larghezza = 280, altezza = 179;
constexpr int etichetta_x = 64, etichetta_y = 64, etichetta_larghezza = 177, etichetta_altezza = 53;
constexpr int punti_etichetta = 24;
constexpr wchar_t nome_classe[] = L"scenario.Form1";

std::wstring utf16(std::string_view testo) {
  if (testo.empty() || testo.size() > INT_MAX) return {};
  const int lunghezza = static_cast<int>(testo.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, testo.data(), lunghezza, nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, testo.data(), lunghezza, w.data(), n);
  return w;
}

// Nothing to answer: the window only shows the wait text, and the run closes it itself.
LRESULT CALLBACK procedura(HWND finestra, UINT messaggio, WPARAM w, LPARAM l) {
  if (messaggio == WM_CLOSE) return 0;
  return ::DefWindowProcW(finestra, messaggio, w, l);
}

class SchermoFinestra final : public Schermo {
 public:
  SchermoFinestra(HWND finestra, HFONT carattere) : finestra_(finestra), carattere_(carattere) {}
  ~SchermoFinestra() override {
    ::DestroyWindow(finestra_);
    if (carattere_ != nullptr) ::DeleteObject(carattere_);
  }
  SchermoFinestra(const SchermoFinestra&) = delete;
  SchermoFinestra& operator=(const SchermoFinestra&) = delete;

  void mostra_attesa() override {
    ::ShowWindow(finestra_, SW_SHOWNORMAL);
    // Paint now, the label too: the work that follows answers no message until it ends.
    ::RedrawWindow(finestra_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&m);
      ::DispatchMessageW(&m);
    }
    ::GdiFlush();
  }
  void chiudi_attesa() override { ::ShowWindow(finestra_, SW_HIDE); }
  // Modal, one OK button; the program's name as the title, as the box carries by default.
  void messaggio(const std::string& testo) override {
    ::MessageBoxW(nullptr, utf16(testo).c_str(), L"scenario", MB_OK | MB_SETFOREGROUND);
  }
  // The window has only its wait label; a passing note goes where a console would show it.
  void nota(const std::string& testo) override { std::cerr << testo << std::endl; }

 private:
  HWND finestra_;
  HFONT carattere_;
};

// The window with its label, not yet shown; null when no window can be made here.
std::unique_ptr<Schermo> apri_finestra() {
  HINSTANCE modulo = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW classe{};
  classe.cbSize = sizeof classe;
  classe.lpfnWndProc = procedura;
  classe.hInstance = modulo;
  classe.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT));
  classe.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  classe.lpszClassName = nome_classe;
  if (::RegisterClassExW(&classe) == 0) return nullptr;
  constexpr DWORD stile = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT bordi{0, 0, larghezza, altezza};
  ::AdjustWindowRectEx(&bordi, stile, FALSE, 0);
  HWND finestra = ::CreateWindowExW(0, nome_classe, L"Form1", stile, CW_USEDEFAULT, CW_USEDEFAULT,
                                    bordi.right - bordi.left, bordi.bottom - bordi.top, nullptr, nullptr, modulo, nullptr);
  if (finestra == nullptr) return nullptr;
  HWND etichetta = ::CreateWindowExW(0, L"STATIC", L"Attendere", WS_CHILD | WS_VISIBLE | SS_LEFT, etichetta_x,
                                     etichetta_y, etichetta_larghezza, etichetta_altezza, finestra, nullptr, modulo,
                                     nullptr);
  HDC schermo = ::GetDC(finestra);
  const int punti_per_pollice = schermo != nullptr ? ::GetDeviceCaps(schermo, LOGPIXELSY) : 96;
  if (schermo != nullptr) ::ReleaseDC(finestra, schermo);
  // MS Sans Serif 24 point bold; Windows puts its sans-serif in its place where it is missing.
  HFONT carattere = ::CreateFontW(-::MulDiv(punti_etichetta, punti_per_pollice, 72), 0, 0, 0, FW_BOLD, FALSE, FALSE,
                                  FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
  if (etichetta != nullptr && carattere != nullptr) {
    ::SendMessageW(etichetta, WM_SETFONT, reinterpret_cast<WPARAM>(carattere), FALSE);
  }
  return std::make_unique<SchermoFinestra>(finestra, carattere);
}

}  // namespace

std::unique_ptr<Schermo> apri_schermo() {
  if (auto finestra = apri_finestra()) return finestra;
  return schermo_testuale();
}

}  // namespace scenario
