// The page's draw area: as large as the page's display, and never so small that the overlay's
// rows, at their fixed places in pixels, would not fit whole.
#pragma once

namespace platform {

struct Size {
  int width = 0;
  int height = 0;
};

// The overlay's extent: the longest row, "  [Z]海松色 / 直線爆発弾" at x 528, ends at 912 pixels
// and the six rows of 32 pixels at 192; with the text's outline and a little room.
inline constexpr Size kOverlayExtent{928, 200};

// `wanted` where the overlay fits in it; otherwise `wanted` made larger at the same shape (to be
// scaled down to the page) until it does.
Size FitDrawArea(Size wanted);

}  // namespace platform
