// The start sound of the real fifolifo as it reaches the sound device: ALSA
// is routed into a raw file, and what arrives there is compared with the
// start.wav of the folder, or with the default chime where that file is
// missing or cannot be played.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "alsa_config.h"
#include "process.h"
#include "pty_session.h"
#include "test_helpers.h"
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

void write_file(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr) << path;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
  std::fclose(out);
}

// A folder with start.wav as the case wants it and an ALSA configuration
// whose default device writes every frame into out.raw.
class SoundFolder {
 public:
  explicit SoundFolder(StartFile file, bool with_device = true) {
    char name[] = "/tmp/fifolifo_sound.XXXXXX";
    if (mkdtemp(name) != nullptr) path_ = name;
    std::string shipped = ts::read_file(START_WAV);
    if (file == StartFile::shipped) write_file(path_ + "/start.wav", shipped);
    if (file == StartFile::cut_header) write_file(path_ + "/start.wav", shipped.substr(0, 30));
    if (file == StartFile::float_samples) {
      std::string floats = shipped;
      floats[20] = 3;  // format code 3: IEEE float
      write_file(path_ + "/start.wav", floats);
    }
    std::string config = with_device ? ts::alsa_file_device(raw()) : "\n";
    write_file(path_ + "/asound.conf", config);
  }
  ~SoundFolder() {
    for (const char* f : {"/start.wav", "/asound.conf", "/out.raw"})
      std::remove((path_ + f).c_str());
    rmdir(path_.c_str());
  }
  const std::string& path() const { return path_; }
  std::string raw() const { return path_ + "/out.raw"; }
  std::vector<std::string> env() const { return {"ALSA_CONFIG_PATH=" + path_ + "/asound.conf"}; }

 private:
  std::string path_;
};

// The frames the device should get, as the raw file holds them: S16_LE.
std::string expected_bytes(StartFile file) {
  cs::Sound sound;
  if (file != StartFile::shipped || !cs::parse_wav(ts::read_file(START_WAV), sound))
    sound = cs::default_chime();
  std::string bytes;
  for (std::int16_t s : sound.samples) {
    bytes.push_back(static_cast<char>(s & 0xFF));
    bytes.push_back(static_cast<char>((s >> 8) & 0xFF));
  }
  return bytes;
}

int crossings(const std::string& raw, std::size_t frames) {
  int count = 0;
  auto at = [&](std::size_t i) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                     (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
  };
  for (std::size_t i = 1; i < frames && 2 * i + 1 < raw.size(); ++i)
    if ((at(i - 1) < 0) != (at(i) < 0)) ++count;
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

// The shipped sound is what the tool makes: a rising fanfare whose first
// note is G5 (784 Hz), at 22050 Hz.
TEST(ShippedStartWav, IsTheFanfare) {
  cs::Sound sound;
  ASSERT_TRUE(cs::parse_wav(ts::read_file(START_WAV), sound));
  EXPECT_EQ(sound.rate, 22050u);
  EXPECT_EQ(sound.channels, 1u);
  EXPECT_NEAR(static_cast<double>(sound.frames()) / sound.rate, 0.77, 0.01);
  std::string bytes = expected_bytes(StartFile::shipped);
  std::size_t first_note = 22050 * 130 / 1000;
  EXPECT_NEAR(crossings(bytes, first_note), 2 * 784 * 0.13, 4);
}

}  // namespace
