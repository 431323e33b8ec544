// The kit: every operation the game uses to reach the window, graphics, text, sound, keyboard,
// time and random numbers. Game code includes this header and nothing from SDL, OpenGL or the OS.
//
// Operations that take a model handle accept any value; for one that names no instance they do
// nothing and return -1. Results other than KitInit's and KitPumpMessages' are informational.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/kit_types.h"
#include "platform/random.h"

// --- Window and screen settings, given before KitInit --------------------------------------------
int KitSetThreadSafeDevice(int flag);
int KitSetPresentVsync(int flag);
int KitAllowSecondInstance(int flag);
int KitSetClearColour(int r, int g, int b, int a);
int KitSetWindowTitle(std::string_view titleUtf8);
int KitSetWindowed(int flag);
// A captioned window with a system menu and minimise and maximise boxes.
inline constexpr int kKitWindowStyleCaptionedMaximisable = 7;
int KitSetWindowFrameStyle(int style);
int KitGetDisplaySize(int* width, int* height);
int KitSetScreenMode(int width, int height, int colourBits, int refreshRate);
int KitSetUserResizable(int userMayResize, int scaleToWindow);
int KitSetWindowClientSize(int width, int height);
int KitSetStretchFilter(int nearest, int unused);
int KitSetImageNegateFlag(int flag);

// Creates and shows the window, sets up graphics, sound and input. -1 on failure.
int KitInit();
// Stops music, releases every model and instance, closes the window.
int KitEnd();

// --- Settings after KitInit ----------------------------------------------------------------------
// Anti-aliased glyphs with a one-pixel edge in the edge colour of each text draw.
inline constexpr int kKitFontStyleAntialiasedEdged = 19;
int KitSetFontStyle(int style);
int KitSetFontPixelSize(int pixels);
int KitEnableInputMethod(int flag);
// The back buffer, which KitPresent shows.
inline constexpr int kKitDrawTargetBackBuffer = -2;
// Also resets the camera and the projection.
int KitSetDrawTarget(int target);
int KitSetRunWhenInactive(int flag);
int KitSetCameraDepthRange(float nearDistance, float farDistance);
int KitPlaceCamera(Vector position, float tilt, float turn, float roll);
int KitSetAmbientLight(ColourF colour);
int KitSetLightDirection(Vector direction);

// --- Frame ---------------------------------------------------------------------------------------
int KitClearScreen();
int KitReadKeyboard(std::uint8_t keys[kKeyCount]);
int KitPresent();
// -1 once the window has been closed or the program must end; 0 otherwise. Never waits.
int KitPumpMessages();

// --- Models --------------------------------------------------------------------------------------
ModelHandle KitLoadModel(std::string_view path);
ModelHandle KitDuplicateModel(ModelHandle source);
int KitSetModelVisible(ModelHandle model, int visible);
int KitSetModelScale(ModelHandle model, Vector scale);
int KitSetModelPosition(ModelHandle model, Vector position);
int KitSetModelRotation(ModelHandle model, Vector angles);
int KitDrawModel(ModelHandle model);
// 0 where no frame is ever shown (a replay being verified): model draws then record nothing, and
// a caller with thousands of them may leave out the placing and drawing altogether. 1 otherwise.
// A question, not an operation: it is not counted or traced.
int KitShowsFrames();
// 0 while the game runs frames that will not be shown (a replay played ahead of the picture):
// model draws record nothing and KitShowsFrames says 0, as where no frame is ever shown; 1
// again before the frame that is shown. The frame after a 0 must not be presented.
int KitSetFramesShown(int shown);
int KitSetMaterialDiffuse(ModelHandle model, int material, ColourF colour);
int KitSetMaterialAmbient(ModelHandle model, int material, ColourF colour);
int KitSetMaterialSpecular(ModelHandle model, int material, ColourF colour);
int KitSetMaterialEmissive(ModelHandle model, int material, ColourF colour);
ColourF KitColourF(float r, float g, float b, float a);

// Uniform over 0..n inclusive.
std::int32_t KitRandom(std::int32_t n);
// The generator's whole state, and putting one back (false, and nothing changes, for a state
// the generator refuses: the all-zero one). A replay starts from the state it recorded.
platform::RandomState KitRandomState();
bool KitRestoreRandomState(const platform::RandomState& state);

// --- Lines, text, colours ------------------------------------------------------------------------
int KitDrawWorldLine(Vector start, Vector end, Colour colour);
int KitDrawText(int x, int y, std::string_view textUtf8, Colour colour, Colour edgeColour);
Colour KitRgb(int r, int g, int b);

// --- Music ---------------------------------------------------------------------------------------
int KitPlayMusic(std::string_view path, int playType);
int KitStopMusic();
int KitSetMusicVolume(int volume);

// --- Time ----------------------------------------------------------------------------------------
// The high-resolution counter and its frequency in counts per second.
std::int64_t KitPerformanceCounter();
std::int64_t KitPerformanceFrequency();
// Sleeps until `ns` nanoseconds have passed by the wall clock or by the monotonic counter,
// whichever comes first, in whole-millisecond operating-system sleeps; never spins. A wall clock
// set back during the sleep does not lengthen it.
void KitSleepNs(std::int64_t ns);
