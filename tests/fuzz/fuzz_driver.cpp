// Runs the fuzz target without libFuzzer: deterministic mutations of the seed files given on
// the command line, for a bounded number of inputs and seconds. Exit status 0 when every input
// was handled; a fault in the parser crashes the program (the target traps).
//
//   mqo_fuzz_driver / replay_fuzz_driver [--inputs N] [--seconds S] seed...
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

class Generator {
 public:
  explicit Generator(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }

 private:
  std::uint64_t state_;
};

// Tokens that steer mutations toward the parser's edges.
const char* const kTokens[] = {"{",
                               "}",
                               "\"",
                               "(",
                               ")",
                               "\n",
                               "\r\n",
                               "-1",
                               "4294967296",
                               "99999999999",
                               "nan",
                               "1e39",
                               "V(0 1 2)",
                               "M(7)",
                               "Eof\n",
                               "face 999999 {\n",
                               "vertex 3 {\n",
                               "BVertex 1 {\nVector 1 [12]\n",
                               "mirror 1\nmirror_axis 7\n",
                               "4 V(0 1 2 3)"};

void Mutate(std::string& text, Generator& random, const std::vector<std::string>& seeds) {
  const int steps = 1 + static_cast<int>(random.Below(4));
  for (int step = 0; step < steps; ++step) {
    const std::size_t at = random.Below(text.size() + 1);
    switch (random.Below(7)) {
      case 0:  // flip a byte
        if (!text.empty()) text[random.Below(text.size())] = static_cast<char>(random.Next());
        break;
      case 1:  // cut the file short
        text.resize(at);
        break;
      case 2:  // drop a run of bytes
        text.erase(at, random.Below(64));
        break;
      case 3:  // insert a token
        text.insert(at, kTokens[random.Below(std::size(kTokens))]);
        break;
      case 4: {  // repeat a run of bytes
        const std::string run = text.substr(at, random.Below(128));
        text.insert(random.Below(text.size() + 1), run);
        break;
      }
      case 5: {  // splice in part of another seed
        const std::string& other = seeds[random.Below(seeds.size())];
        const std::size_t from = random.Below(other.size() + 1);
        text.insert(at, other.substr(from, random.Below(256)));
        break;
      }
      default:  // change a digit
        for (std::size_t i = at; i < text.size(); ++i) {
          if (text[i] >= '0' && text[i] <= '9') {
            text[i] = static_cast<char>('0' + random.Below(10));
            break;
          }
        }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  long inputs = 20000;
  double seconds = 10.0;
  std::vector<std::string> seeds;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--inputs") == 0 && i + 1 < argc) {
      inputs = std::atol(argv[++i]);
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else {
      std::ifstream in(argv[i], std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "%s: cannot read seed %s\n", argv[0], argv[i]);
        return 2;
      }
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  if (seeds.empty()) {
    std::fprintf(stderr, "%s: no seed files given\n", argv[0]);
    return 2;
  }
  Generator random(0x5eed2026);
  const auto start = std::chrono::steady_clock::now();
  long done = 0;
  for (const std::string& seed : seeds) {  // the seeds themselves first
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
  }
  for (; done < inputs; ++done) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) {
      break;
    }
    std::string text = seeds[random.Below(seeds.size())];
    Mutate(text, random, seeds);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  std::printf("%s: %ld mutated inputs, no fault\n", argv[0], done);
  return 0;
}
