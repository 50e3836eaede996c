// Tones as the programs play them: through ALSA when a device opens (here a
// test configuration routes "default" into a file), and as a silent wait of
// the same length when none does. Either way nothing reaches standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "alsa_config.h"
#include "process.h"
#include "sound/sound.h"
#include "test_helpers.h"

namespace {

namespace ts = testing_support;

// How much longer than its length a tone may keep the program, in ms: a
// busy machine delays a tone's end by far less; a tone stuck on its device,
// or waiting out seconds of a device's buffer, crosses it. (A tone played
// twice shows in the frames the device took.)
constexpr double kSlack = 1000;

std::vector<std::int16_t> samples_of(const std::string& path) {
  std::string bytes = ts::read_file(path);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                           (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return samples;
}

int sign_changes(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  int changes = 0;
  int last = 0;
  for (std::size_t i = from; i < to; ++i) {
    int sign = s[i] > 0 ? 1 : s[i] < 0 ? -1 : 0;
    if (sign != 0 && last != 0 && sign != last) ++changes;
    if (sign != 0) last = sign;
  }
  return changes;
}

std::vector<double> lengths(const std::string& out) {
  std::vector<double> ms;
  std::istringstream in(out);
  for (double v; in >> v;) ms.push_back(v);
  return ms;
}

TEST(Tone, ReachesTheDeviceWithItsFrequencyAndLength) {
  ts::ScratchFolder scratch("tone_test");
  std::string raw = scratch / "out.raw";
  ts::RunOptions options;
  options.env = {"ALSA_CONFIG_PATH=" + ts::write_alsa_file_device(scratch / "asound.conf", raw)};
  ts::RunResult run = ts::run_program(TONE_PROBE, {"800", "200", "440", "100"}, options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  std::vector<std::int16_t> s = samples_of(raw);
  ASSERT_EQ(s.size(), 9600u + 4800u) << "48,000 frames a second, 200 ms then 100 ms";
  EXPECT_NEAR(sign_changes(s, 0, 9600), 2 * 800 * 0.2, 4);
  EXPECT_NEAR(sign_changes(s, 9600, s.size()), 2 * 440 * 0.1, 4);
  std::vector<double> ms = lengths(run.out);
  ASSERT_EQ(ms.size(), 2u);
  EXPECT_GE(ms[0], 200.0);
  EXPECT_LT(ms[0], 200.0 + kSlack) << "the layer keeps the tone's time";
  EXPECT_GE(ms[1], 100.0);
  EXPECT_LT(ms[1], 100.0 + kSlack);
}

TEST(Tone, WithoutADeviceIsASilentWaitOfTheSameLength) {
  ts::ScratchFolder scratch("tone_test");
  std::string conf = scratch / "none.conf";
  std::ofstream(conf) << ts::kAlsaNoDevice;
  ts::RunOptions options;
  options.env = {"ALSA_CONFIG_PATH=" + conf};
  ts::RunResult run = ts::run_program(TONE_PROBE, {"800", "150"}, options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "") << "the sound library's messages are silenced";
  EXPECT_EQ(run.out.find('\a'), std::string::npos) << "no bell when output is not a terminal";
  std::vector<double> ms = lengths(run.out);
  ASSERT_EQ(ms.size(), 1u);
  EXPECT_GE(ms[0], 150.0);
  EXPECT_LT(ms[0], 150.0 + kSlack);
}

TEST(SineTone, HasItsLengthAndFadesAtBothEnds) {
  std::vector<std::int16_t> s = con::sound::sine_tone(1000, 50);
  ASSERT_EQ(s.size(), 2400u);
  EXPECT_EQ(s.front(), 0);
  EXPECT_EQ(s.back(), 0);
  int peak = 0;
  for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_GT(peak, 10000);
  EXPECT_TRUE(con::sound::sine_tone(440, 0).empty());
}

}  // namespace
