// An original calm piece for the game's music slot, rendered by a small synthesiser: glassy FM
// bells for the melody, a soft additive pad, a light FM arpeggio and a sine bass over a slow
// eight-chord progression, with a ping-pong echo and a Schroeder reverb.
//
// Writes 16-bit 44.1 kHz stereo WAV to the file named by its argument. Built and run by
// tools/make_track.sh, which then encodes the MP3 with lame.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kBeat = 60.0 / 72.0;  // 72 beats a minute
constexpr double kBar = 4 * kBeat;

struct Stereo {
  std::vector<float> left, right;
  explicit Stereo(std::size_t frames) : left(frames), right(frames) {}
  std::size_t Frames() const { return left.size(); }
};

double Frequency(double midi) {
  return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Adds a mono voice at `start` seconds, panned (-1 left .. 1 right) with constant power.
template <typename Voice>
void Add(Stereo& out, double start, double seconds, double gain, double pan, Voice voice) {
  const double angle = (pan + 1.0) * kPi / 4.0;
  const double gl = gain * std::cos(angle), gr = gain * std::sin(angle);
  const auto first = static_cast<std::size_t>(start * kRate);
  const auto count = static_cast<std::size_t>(seconds * kRate);
  for (std::size_t i = 0; i < count && first + i < out.Frames(); ++i) {
    const double v = voice(static_cast<double>(i) / kRate);
    out.left[first + i] += static_cast<float>(v * gl);
    out.right[first + i] += static_cast<float>(v * gr);
  }
}

// Glass bell: an inharmonic FM pair (modulator at 3.5 times the carrier) whose brightness
// fades faster than its ring, plus a quiet octave partial.
void Bell(Stereo& out, double start, double midi, double gain, double pan, double ring = 3.2) {
  const double f = Frequency(midi);
  Add(out, start, ring * 2.2, gain, pan, [=](double t) {
    const double attack = std::min(1.0, t / 0.004);
    const double body = std::exp(-t / ring * 2.0);
    const double index = 2.2 * std::exp(-t * 3.0);
    const double mod = index * std::sin(2 * kPi * f * 3.5 * t);
    return attack * body *
           (std::sin(2 * kPi * f * t + mod) +
            0.25 * std::sin(2 * kPi * f * 2.0 * t) * std::exp(-t * 1.5));
  });
}

// Arpeggio note: a mellow FM tone with a 1:2 ratio and a short ring.
void Pluck(Stereo& out, double start, double midi, double gain, double pan) {
  const double f = Frequency(midi);
  Add(out, start, 1.6, gain, pan, [=](double t) {
    const double attack = std::min(1.0, t / 0.006);
    const double index = 1.2 * std::exp(-t * 6.0);
    return attack * std::exp(-t * 2.6) *
           std::sin(2 * kPi * f * t + index * std::sin(2 * kPi * f * 2 * t));
  });
}

// Pad: three slightly detuned soft additive voices with slow swells, spread across the field.
void Pad(Stereo& out, double start, double seconds, double midi, double gain) {
  const double f = Frequency(midi);
  const double release = 2.5;
  const double detune[3] = {-0.11, 0.0, 0.13};  // in semitones / 10 (cents-ish)
  const double pans[3] = {-0.7, 0.0, 0.7};
  for (int v = 0; v < 3; ++v) {
    const double fv = f * std::pow(2.0, detune[v] / 12.0);
    const double phase = v * 1.7;
    Add(out, start, seconds + release, gain / 3.0, pans[v], [=](double t) {
      const double swell = std::min(1.0, t / 1.8);
      const double fade = t < seconds ? 1.0 : std::max(0.0, 1.0 - (t - seconds) / release);
      const double shimmer = 1.0 + 0.15 * std::sin(2 * kPi * 0.23 * t + phase);
      const double w = 2 * kPi * fv * t + phase;
      return swell * fade * shimmer *
             (std::sin(w) + 0.30 * std::sin(2 * w) + 0.12 * std::sin(3 * w) +
              0.05 * std::sin(4 * w));
    });
  }
}

void Bass(Stereo& out, double start, double seconds, double midi, double gain) {
  const double f = Frequency(midi);
  Add(out, start, seconds + 1.0, gain, 0.0, [=](double t) {
    const double swell = std::min(1.0, t / 0.25);
    const double fade = t < seconds ? 1.0 : std::max(0.0, 1.0 - (t - seconds));
    return swell * fade * std::exp(-t * 0.25) *
           (std::sin(2 * kPi * f * t) + 0.2 * std::sin(4 * kPi * f * t));
  });
}

struct Chord {
  int bass;
  int tones[5];
};

// Two bars each: Dmaj9, Bm7(11), Gmaj7#11, Asus, F#m7, Gmaj9, Em9, A(add9).
constexpr Chord kChords[8] = {
    {38, {50, 57, 61, 64, 66}}, {35, {47, 54, 57, 62, 64}}, {31, {43, 50, 54, 59, 61}},
    {33, {45, 52, 54, 59, 62}}, {30, {42, 49, 52, 57, 61}}, {31, {43, 50, 54, 57, 59}},
    {28, {40, 47, 50, 54, 55}}, {33, {45, 52, 57, 59, 61}},
};

struct Note {
  double beats;  // length
  int midi;      // 0: rest
};

// The melody, two bars (eight beats) over each chord.
const std::vector<Note> kMelody[8] = {
    {{1.5, 81}, {0.5, 78}, {2, 76}, {1, 74}, {1, 76}, {2, 78}},
    {{1.5, 83}, {0.5, 81}, {2, 78}, {2, 76}, {2, 74}},
    {{1, 86}, {1, 85}, {2, 83}, {3, 81}, {1, 78}},
    {{2, 76}, {1, 78}, {1, 81}, {4, 76}},
    {{1.5, 85}, {0.5, 81}, {2, 76}, {4, 78}},
    {{1, 83}, {1, 81}, {1, 78}, {1, 74}, {4, 76}},
    {{2, 79}, {1, 78}, {1, 76}, {2, 71}, {2, 74}},
    {{2, 73}, {2, 76}, {4, 81}},
};

// Comb and all-pass filters for the reverb.
struct Comb {
  std::vector<float> line;
  std::size_t at = 0;
  float feedback, damp, store = 0;
  Comb(std::size_t length, float fb, float dp) : line(length), feedback(fb), damp(dp) {}
  float Run(float in) {
    const float out = line[at];
    store = out * (1 - damp) + store * damp;
    line[at] = in + store * feedback;
    at = (at + 1) % line.size();
    return out;
  }
};
struct AllPass {
  std::vector<float> line;
  std::size_t at = 0;
  explicit AllPass(std::size_t length) : line(length) {}
  float Run(float in) {
    const float delayed = line[at];
    line[at] = in + delayed * 0.5f;
    at = (at + 1) % line.size();
    return delayed - in * 0.5f;
  }
};

std::vector<float> Reverb(const std::vector<float>& in, int spread) {
  std::vector<Comb> combs;
  for (int length : {1557, 1617, 1491, 1422, 1277, 1356})
    combs.emplace_back(length + spread, 0.86f, 0.3f);
  std::vector<AllPass> passes;
  for (int length : {556, 441, 341}) passes.emplace_back(length + spread);
  std::vector<float> out(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    float sum = 0;
    for (Comb& c : combs) sum += c.Run(in[i] * 0.15f);
    for (AllPass& a : passes) sum = a.Run(sum);
    out[i] = sum;
  }
  return out;
}

// A dotted-eighth ping-pong echo on the bells.
void PingPong(Stereo& s, double delaySeconds, float feedback) {
  const auto d = static_cast<std::size_t>(delaySeconds * kRate);
  for (std::size_t i = d; i < s.Frames(); ++i) {
    const float l = s.left[i - d], r = s.right[i - d];
    s.left[i] += r * feedback;
    s.right[i] += l * feedback;
  }
}

void WriteWav(const char* path, const Stereo& s) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) {
    std::perror(path);
    return;
  }
  const std::uint32_t bytes = static_cast<std::uint32_t>(s.Frames() * 4);
  auto u32 = [f](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [f](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(2);
  u32(kRate);
  u32(kRate * 4);
  u16(4);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  for (std::size_t i = 0; i < s.Frames(); ++i) {
    for (float v : {s.left[i], s.right[i]}) {
      const auto sample =
          static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
      std::fwrite(&sample, 2, 1, f);
    }
  }
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s out.wav\n", argv[0]);
    return 2;
  }
  constexpr int kPasses = 2;                            // twice through the sixteen-bar progression
  const double endOfMusic = (kPasses * 16 + 2) * kBar;  // plus a closing chord of two bars
  Stereo dry(static_cast<std::size_t>((endOfMusic + 6.0) * kRate));
  Stereo bells(dry.Frames());

  for (int pass = 0; pass < kPasses; ++pass) {
    for (int c = 0; c < 8; ++c) {
      const Chord& chord = kChords[c];
      const double start = (pass * 16 + c * 2) * kBar;
      for (int tone : chord.tones) Pad(dry, start, 2 * kBar, tone, 0.055);
      Bass(dry, start, 2 * kBar, chord.bass + 12, 0.16);
      // Arpeggio in eighths from the third bar on, climbing and falling through the chord.
      if (pass > 0 || c > 0) {
        static constexpr int kOrder[8] = {0, 2, 4, 1, 3, 4, 2, 1};
        const int lift = pass == 0 ? 12 : 24;
        for (int step = 0; step < 16; ++step) {
          const int tone =
              chord.tones[kOrder[step % 8]] + lift - (pass == 1 && step % 8 > 5 ? 12 : 0);
          const double gain = (step % 2 == 0 ? 0.075 : 0.055) * (pass == 0 && c == 1 ? 0.6 : 1.0);
          Pluck(dry, start + step * kBeat / 2, tone, gain, step % 2 == 0 ? -0.45 : 0.45);
        }
      }
      if (pass == 0) {
        // The first time through, single chimes mark each chord.
        Bell(bells, start, chord.tones[4] + 12, 0.16, c % 2 == 0 ? 0.3 : -0.3, 4.0);
        if (c >= 4) Bell(bells, start + 2.5 * kBeat, chord.tones[2] + 24, 0.09, -0.5);
      } else {
        double t = start;
        for (const Note& note : kMelody[c]) {
          if (note.midi != 0) Bell(bells, t, note.midi, 0.2, 0.1 * ((note.midi % 5) - 2));
          t += note.beats * kBeat;
        }
      }
    }
  }
  // Closing Dmaj9, with a last high chime.
  const double close = kPasses * 16 * kBar;
  for (int tone : kChords[0].tones) Pad(dry, close, 2 * kBar, tone, 0.055);
  Bass(dry, close, 2 * kBar, kChords[0].bass + 12, 0.16);
  Bell(bells, close, 86, 0.2, 0.0, 5.0);
  Bell(bells, close + kBeat, 81, 0.12, -0.4, 5.0);

  PingPong(bells, 0.75 * kBeat, 0.35f);
  for (std::size_t i = 0; i < dry.Frames(); ++i) {
    dry.left[i] += bells.left[i];
    dry.right[i] += bells.right[i];
  }
  const std::vector<float> wetLeft = Reverb(dry.left, 0);
  const std::vector<float> wetRight = Reverb(dry.right, 23);
  float peak = 0;
  for (std::size_t i = 0; i < dry.Frames(); ++i) {
    dry.left[i] = dry.left[i] * 0.75f + wetLeft[i] * 0.55f;
    dry.right[i] = dry.right[i] * 0.75f + wetRight[i] * 0.55f;
    peak = std::max({peak, std::fabs(dry.left[i]), std::fabs(dry.right[i])});
  }
  // Peak at -1 dB, with a two-second fade at the very end.
  const float scale = peak > 0 ? 0.891f / peak : 1.0f;
  const std::size_t fade = 2 * kRate;
  for (std::size_t i = 0; i < dry.Frames(); ++i) {
    const std::size_t left = dry.Frames() - i;
    const float g = scale * (left < fade ? static_cast<float>(left) / fade : 1.0f);
    dry.left[i] *= g;
    dry.right[i] *= g;
  }
  WriteWav(argv[1], dry);
  std::printf("%.1f seconds\n", static_cast<double>(dry.Frames()) / kRate);
  return 0;
}
