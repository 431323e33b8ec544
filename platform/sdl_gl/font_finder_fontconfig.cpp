#include "platform/sdl_gl/font_finder.h"

#include <fontconfig/fontconfig.h>

namespace platform {

namespace {

constexpr const char* kDefaultFamily = "ＭＳ ゴシック";
// Tried in order after the named face: the named face is fixed-pitch, and the overlay lines up
// its columns with spaces, so a fixed-pitch Gothic comes first.
constexpr const char* kFallbackPatterns[] = {"monospace:lang=ja", "sans-serif:lang=ja",
                                             "gothic:lang=ja"};

FcChar8* Bytes(const char* text) {
  return reinterpret_cast<FcChar8*>(const_cast<char*>(text));
}

bool CoversJapanese(FcPattern* font) {
  FcLangSet* langs = nullptr;
  if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch) return false;
  return FcLangSetHasLang(langs, Bytes("ja")) == FcLangEqual;
}

bool HasFamily(FcPattern* font, const char* family) {
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    if (FcStrCmpIgnoreCase(value, Bytes(family)) == 0) return true;
  }
  return false;
}

// The best match for `pattern`; `accept` decides whether it will do.
template <typename Accept>
FontFace Match(FcConfig* config, const char* patternText, Accept accept) {
  FontFace face;
  FcPattern* pattern = FcNameParse(Bytes(patternText));
  if (pattern == nullptr) return face;
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (font == nullptr) return face;
  FcChar8* file = nullptr;
  if (accept(font) && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
    face.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch) {
      face.family = reinterpret_cast<const char*>(family);
    }
  }
  FcPatternDestroy(font);
  return face;
}

}  // namespace

const char* const kMissingFontAdvice = "install fonts-ipafont-gothic";

FontFace FindJapaneseGothicFace() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return {};
  // fontconfig always answers with something; the named face counts only if it is the one.
  FontFace face = Match(config, kDefaultFamily,
                        [](FcPattern* font) { return HasFamily(font, kDefaultFamily); });
  for (const char* pattern : kFallbackPatterns) {
    if (!face.file.empty()) break;
    face = Match(config, pattern, CoversJapanese);
  }
  FcConfigDestroy(config);
  return face;
}

}  // namespace platform
