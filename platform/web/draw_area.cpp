#include "platform/web/draw_area.h"

#include <algorithm>
#include <cmath>

namespace platform {

Size FitDrawArea(Size wanted) {
  if (wanted.width <= 0 || wanted.height <= 0) return wanted;
  const double scale = std::max({1.0, static_cast<double>(kOverlayExtent.width) / wanted.width,
                                 static_cast<double>(kOverlayExtent.height) / wanted.height});
  if (scale == 1.0) return wanted;
  return {static_cast<int>(std::ceil(wanted.width * scale)),
          static_cast<int>(std::ceil(wanted.height * scale))};
}

}  // namespace platform
