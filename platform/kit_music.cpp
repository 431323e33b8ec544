// Music: one track, played once in the background; no sound device or a bad file means silence.
#include <string>

#include "platform/kit.h"
#include "platform/kit_context.h"

using platform::Kit;
using platform::TraceCall;

int KitPlayMusic(std::string_view path, int playType) {
  TraceCall("KitPlayMusic", path, {double(playType)});
  // Every play type plays the track once here: the game only asks for background play.
  return Kit().device->PlayMusic(std::string(path)) ? 0 : -1;
}

int KitStopMusic() {
  TraceCall("KitStopMusic");
  Kit().device->StopMusic();
  return 0;
}

int KitSetMusicVolume(int volume) {
  TraceCall("KitSetMusicVolume", {double(volume)});
  Kit().device->SetMusicVolume(volume < 0 ? 0 : (volume > 255 ? 255 : volume));
  return 0;
}
