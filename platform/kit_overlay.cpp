// World lines, screen text and packed colours: recorded into the frame's draw list.
#include "platform/kit.h"
#include "platform/kit_context.h"

using platform::Kit;
using platform::TraceCall;

int KitDrawWorldLine(Vector start, Vector end, Colour colour) {
  TraceCall("KitDrawWorldLine", {start.x, start.y, start.z, end.x, end.y, end.z, double(colour)});
  // Only the low 24 bits are kept: 0xFF112233 is stored as 0x112233.
  Kit().drawList.lines.push_back(platform::LineDraw{start, end, colour & 0xFFFFFFu});
  return 0;
}

int KitDrawText(int x, int y, std::string_view textUtf8, Colour colour, Colour edgeColour) {
  TraceCall("KitDrawText", textUtf8, {double(x), double(y), double(colour), double(edgeColour)});
  platform::DrawList& list = Kit().drawList;
  platform::TextDraw text;
  text.x = x;
  text.y = y;
  // The text is copied into one array shared by the frame's texts, so the caller's string may go
  // away after the call. Taken before the insert, this is the text's start: after 10 bytes, a
  // 4-byte text gets 10 and 4. The count is in UTF-8 bytes, not characters.
  text.firstChar = static_cast<std::uint32_t>(list.chars.size());
  text.charCount = static_cast<std::uint32_t>(textUtf8.size());
  text.colour = colour & 0xFFFFFFu;
  text.edgeColour = edgeColour & 0xFFFFFFu;
  list.chars.insert(list.chars.end(), textUtf8.begin(), textUtf8.end());
  list.texts.push_back(text);
  return 0;
}

Colour KitRgb(int r, int g, int b) {
  TraceCall("KitRgb", {double(r), double(g), double(b)});
  // Clamping keeps a component from spilling into its neighbour's bits: (255, 128, 300) packs to
  // 0xFF80FF.
  auto byte = [](int value) -> Colour {
    return static_cast<Colour>(value < 0 ? 0 : (value > 255 ? 255 : value));
  };
  return (byte(r) << 16) | (byte(g) << 8) | byte(b);
}
