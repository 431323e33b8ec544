#include "app/game_view.h"

#include "platform/kit.h"

namespace game_view {

void SetClearColour() {
  KitSetClearColour(kClearColour[0], kClearColour[1], kClearColour[2], 0);
}

void SetStretchFilter() {
  KitSetStretchFilter(kStretchNearest, 0);
}

void SetCameraAndLight() {
  KitSetCameraDepthRange(kNearest, kFarthest);
  KitPlaceCamera(kCameraPosition, kCameraTilt, 0.0f, 0.0f);
  KitSetAmbientLight(KitColourF(kAmbient, kAmbient, kAmbient, 1.0f));
  KitSetLightDirection(kLightDirection);
}

}  // namespace game_view
