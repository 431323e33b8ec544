// The screen text's face on Windows: the named Gothic face from the Windows fonts folder, then
// another Japanese Gothic that comes with Windows, then the free Gothic shipped beside the
// program (fonts\ipag.ttf), so that text shows on a Windows without Japanese fonts too.
#include "platform/sdl_gl/font_finder.h"

#include <windows.h>

#include <string>

#include "platform/windows/wide_text.h"

namespace platform {

namespace {

struct Candidate {
  const wchar_t* file;
  int index;
  const char* family;
};

// Looked for in the fonts folders, in this order. The named face is fixed-pitch and the overlay
// lines up its columns with spaces, so the fixed-pitch Gothics come before the proportional.
// clang-format off
constexpr Candidate kInstalled[] = {
    {L"msgothic.ttc",      0, "ＭＳ ゴシック"},
    {L"BIZ-UDGothicR.ttc", 0, "BIZ UDゴシック"},
    {L"YuGothR.ttc",       0, "Yu Gothic"},
    {L"YuGothM.ttc",       0, "Yu Gothic Medium"},
    {L"meiryo.ttc",        0, "メイリオ"},
    {L"ipag.ttf",          0, "IPAゴシック"},
};
// clang-format on
constexpr Candidate kShipped = {L"fonts\\ipag.ttf", 0, "IPAゴシック"};

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The folder of a path, with its closing backslash.
std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring EnvironmentFolder(const wchar_t* name, const wchar_t* below) {
  wchar_t buffer[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(name, buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::wstring(buffer, length) + below;
}

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return FolderOf(path);
    }
    path.resize(path.size() * 2);
  }
}

FontFace Face(const std::wstring& path, const Candidate& candidate) {
  return FontFace{Utf8FromWide(path), candidate.index, candidate.family};
}

}  // namespace

const char* const kMissingFontAdvice = "fonts\\ipag.ttf belongs beside puchimeran.exe";

FontFace FindJapaneseGothicFace() {
  // The system's fonts, then the ones a user installed for themselves (Windows 10 and later).
  const std::wstring folders[] = {
      EnvironmentFolder(L"SystemRoot", L"\\Fonts\\"),
      EnvironmentFolder(L"LOCALAPPDATA", L"\\Microsoft\\Windows\\Fonts\\"),
  };
  for (const Candidate& candidate : kInstalled) {
    for (const std::wstring& folder : folders) {
      if (folder.empty()) continue;
      const std::wstring path = folder + candidate.file;
      if (IsFile(path)) return Face(path, candidate);
    }
  }
  const std::wstring shipped = ProgramFolder() + kShipped.file;
  if (IsFile(shipped)) return Face(shipped, kShipped);
  return {};
}

}  // namespace platform
