// fifolifo's start sound: what make_start_wav makes (a file the layer's WAV
// loader reads, the notes it names at their lengths, the very file shipped
// beside the program), and the sound as it reaches the sound device when the
// real fifolifo plays it: ALSA is routed into a raw file, and what arrives
// there is compared with the start.wav of the folder, or with the default
// chime where that file is missing or cannot be played.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "alsa_config.h"
#include "process.h"
#include "pty_session.h"
#include "test_helpers.h"
#include "sound/synth.h"
#include "sound/wav.h"

namespace {

namespace ts = testing_support;
namespace cs = con::sound;

// What start.wav holds in a test folder.
enum class StartFile { shipped, missing, cut_header, float_samples };

struct SoundCase {
  const char* name;
  StartFile file;
};

const std::vector<SoundCase> kCases = {
    {"the shipped start.wav", StartFile::shipped},
    {"no start.wav", StartFile::missing},
    {"start.wav cut inside its header", StartFile::cut_header},
    {"start.wav of float samples", StartFile::float_samples},
};

// A folder with start.wav as the case wants it and an ALSA configuration
// whose default device writes every frame into out.raw.
class SoundFolder {
 public:
  explicit SoundFolder(StartFile file, bool with_device = true) {
    std::string shipped = ts::read_file(START_WAV);
    if (file == StartFile::shipped) put("start.wav", shipped);
    if (file == StartFile::cut_header) put("start.wav", shipped.substr(0, 30));
    if (file == StartFile::float_samples) {
      std::string floats = shipped;
      floats[20] = 3;  // format code 3: IEEE float
      put("start.wav", floats);
    }
    put("asound.conf", with_device ? ts::alsa_file_device(raw()) : "\n");
  }
  const std::string& path() const { return folder_.path; }
  std::string raw() const { return folder_ / "out.raw"; }
  std::vector<std::string> env() const { return {"ALSA_CONFIG_PATH=" + (folder_ / "asound.conf")}; }

 private:
  void put(const std::string& name, const std::string& bytes) {
    EXPECT_TRUE(ts::write_file(folder_ / name, bytes)) << folder_ / name;
  }

  ts::ScratchFolder folder_{"fifolifo_sound"};
};

// The frames the device should get, as the raw file holds them: S16_LE.
std::string expected_bytes(StartFile file) {
  cs::Sound sound;
  if (file != StartFile::shipped || !cs::parse_wav(ts::read_file(START_WAV), sound))
    sound = cs::default_chime();
  return cs::sample_bytes(sound.samples);
}

// Sign changes of the samples from `from` up to `to`.
int crossings(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  int count = 0;
  for (std::size_t i = from + 1; i < to; ++i)
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++count;
  return count;
}

using testing_support::contains;

class PipedRun : public testing::TestWithParam<SoundCase> {};

// With piped input the program ends at once and stops the sound; what
// reached the device by then is the start of the right sound, in whole
// frames, and the program itself is unaffected.
TEST_P(PipedRun, StartsTheRightSoundAndEndsNormally) {
  const SoundCase& c = GetParam();
  SoundFolder folder(c.file);
  ts::RunOptions options;
  options.input = "1 2 3 /\n";
  options.directory = folder.path();
  options.env = folder.env();
  ts::RunResult run = ts::run_program(FIFOLIFO, {}, options);
  EXPECT_EQ(run.exit_code, 0) << c.name;
  EXPECT_EQ(run.err, "") << c.name;
  EXPECT_TRUE(contains(run.out, u8"\n Опашката е: 1  2  3  \n Стекът е: 3  2  1  \n\n")) << c.name;

  std::string raw = ts::read_file(folder.raw());
  std::string expected = expected_bytes(c.file);
  ASSERT_GE(raw.size(), 2u) << c.name << ": nothing reached the device";
  EXPECT_EQ(raw.size() % 2, 0u) << c.name;
  ASSERT_LE(raw.size(), expected.size()) << c.name;
  EXPECT_EQ(raw, expected.substr(0, raw.size())) << c.name;
}

INSTANTIATE_TEST_SUITE_P(StartFiles, PipedRun, testing::ValuesIn(kCases));

TEST(PipedRunWithoutDevice, IsSilentAndQuiet) {
  SoundFolder folder(StartFile::shipped, false);
  ts::RunOptions options;
  options.input = "1 2 3 /\n";
  options.directory = folder.path();
  options.env = folder.env();
  ts::RunResult run = ts::run_program(FIFOLIFO, {}, options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(contains(run.out, "Press any key to continue . . . \n"));
  EXPECT_EQ(access(folder.raw().c_str(), F_OK), -1);
}

class TerminalRun : public testing::TestWithParam<SoundCase> {};

// At a terminal the pause waits for a key, so the whole sound plays in the
// background meanwhile: every frame of it reaches the device, unchanged.
TEST_P(TerminalRun, PlaysTheWholeSoundWhileTheProgramGoesOn) {
  const SoundCase& c = GetParam();
  SoundFolder folder(c.file);
  std::string expected = expected_bytes(c.file);
  ts::PtySession session;
  ASSERT_TRUE(session.start(FIFOLIFO, folder.env(), folder.path()));
  ASSERT_TRUE(session.wait_for("('/' ", 10)) << c.name;
  session.send("1 2 3 /\r");
  ASSERT_TRUE(session.wait_for("Press any key to continue . . . ", 10)) << c.name;
  std::string raw;
  auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    raw = ts::read_file(folder.raw());
    if (raw.size() >= expected.size()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  session.send("x");
  EXPECT_EQ(session.wait_exit(5), 0) << c.name;
  EXPECT_EQ(raw.size(), expected.size()) << c.name;
  EXPECT_TRUE(raw == expected) << c.name << ": the frames differ";
}

INSTANTIATE_TEST_SUITE_P(StartFiles, TerminalRun, testing::ValuesIn(kCases));

// make_start_wav into a scratch folder: the file it made, as bytes.
std::string made_start_wav() {
  ts::ScratchFolder folder("make_start_wav");
  ts::RunResult run = ts::run_program(MAKE_START_WAV, {folder / "start.wav"}, ts::RunOptions{});
  return run.exit_code == 0 ? ts::read_file(folder / "start.wav") : "";
}

// The tool makes a file that the layer's loader reads as a rising fanfare:
// G5, C6, E6 and a held G6, each note found between the silences that its
// fades leave, its pitch counted by zero crossings. The shipped start.wav
// is the very file the tool makes.
TEST(MakeStartWav, MakesTheShippedFanfare) {
  std::string made = made_start_wav();
  ASSERT_FALSE(made.empty()) << "make_start_wav wrote nothing";
  EXPECT_TRUE(made == ts::read_file(START_WAV)) << "start.wav is not what the tool makes";
  cs::Sound sound;
  ASSERT_TRUE(cs::parse_wav(made, sound));
  ASSERT_EQ(sound.channels, 1u);
  ASSERT_GT(sound.rate, 0u);
  // A note ends on a silent sample and the next begins on one.
  std::vector<std::size_t> starts = {0};
  for (std::size_t i = 1; i + 1 < sound.samples.size(); ++i)
    if (sound.samples[i] == 0 && sound.samples[i + 1] == 0) starts.push_back(i + 1);
  starts.push_back(sound.samples.size());
  struct Heard {
    double hz, seconds;
  };
  const Heard notes[] = {{784.0, 0.13}, {1046.5, 0.13}, {1318.5, 0.13}, {1568.0, 0.38}};
  ASSERT_EQ(starts.size(), std::size(notes) + 1);
  for (std::size_t n = 0; n < std::size(notes); ++n) {
    double seconds = static_cast<double>(starts[n + 1] - starts[n]) / sound.rate;
    double hz = crossings(sound.samples, starts[n], starts[n + 1]) / 2.0 / seconds;
    EXPECT_NEAR(seconds, notes[n].seconds, 0.002) << "note " << n + 1;
    EXPECT_NEAR(hz, notes[n].hz, notes[n].hz * 0.02) << "note " << n + 1;
  }
}

}  // namespace
