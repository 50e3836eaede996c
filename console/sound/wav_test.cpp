// Tests of WAV reading: the PCM forms played, files cut short, damaged and
// foreign headers refused, the writer's header, and the default chime.
#include "sound/wav.h"
#include "test_helpers.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace cs = con::sound;
namespace ts = testing_support;

namespace {

// Low byte first, as RIFF stores its numbers: 0xFFFE becomes FE FF. Bits above the sixteenth are
// lost, so callers split wider values first.
std::string U16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// The low half comes first, so 1000 (0x3E8) becomes E8 03 00 00.
std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }

// The length field counts the body alone, while an odd body still takes a zero byte after it.
// "abc" stores 3 but fills 4 bytes, and the parser has to step over that extra byte to find the
// next chunk.
std::string Chunk(const std::string& id, const std::string& body) {
  std::string chunk = id + U32(static_cast<std::uint32_t>(body.size())) + body;
  if (body.size() % 2 != 0) chunk.push_back('\0');
  return chunk;
}

// A "fmt " body; block align and byte rate follow from the others unless
// `block` is given.
std::string Fmt(unsigned code, unsigned channels, unsigned rate, unsigned bits, int block = -1) {
  // The division drops fractions: 12-bit mono would come out as 1 byte, so that case passes 2
  // itself. 16-bit stereo gives 4.
  unsigned align = block >= 0 ? static_cast<unsigned>(block) : channels * bits / 8;
  // These fields make 16 bytes, the shortest body read_format accepts.
  return U16(code) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits);
}

// The length covers "WAVE" and the chunks but not the 8 bytes before them. The parser ignores this
// field, so the cut-short case can write any number there.
std::string Riff(const std::string& chunks) {
  return "RIFF" + U32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// Taking int lets cases write values such as 255 without a narrowing error, and zero bytes are
// kept where a C string would end.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// `samples` holds the expected values interleaved, so a stereo case lists left and right in turn.
struct GoodCase {
  const char* name;
  std::string file;
  unsigned rate;
  unsigned channels;
  std::vector<std::int16_t> samples;
};

class PlayableTest : public testing::TestWithParam<GoodCase> {};

TEST_P(PlayableTest, GivesSigned16BitFrames) {
  const GoodCase& c = GetParam();
  cs::Sound sound;
  // A failed parse stops the case here, since the sound would still be empty and the comparisons
  // below would only add noise.
  ASSERT_TRUE(cs::parse_wav(c.file, sound)) << c.name;
  EXPECT_EQ(sound.rate, c.rate) << c.name;
  EXPECT_EQ(sound.channels, c.channels) << c.name;
  EXPECT_EQ(sound.samples, c.samples) << c.name;
}

// Little-endian pairs at both ends of the range and on both sides of zero: 00 80 is -32768, FF 7F
// is 32767, 01 00 is 1 and FF FF is -1. This is four mono frames or two stereo ones.
const std::string kSixteen = Bytes({0x00, 0x80, 0xFF, 0x7F, 0x01, 0x00, 0xFF, 0xFF});
const std::vector<std::int16_t> kSixteenValues = {-32768, 32767, 1, -1};

// The extensible form with the PCM sub-format, as some editors write it.
std::string Extensible(unsigned subformat) {
  // The 22 counts the bytes after it: 2 + 4 + 2 + 14. The body is then 40 bytes, the least
  // read_format takes for this form, with the sub-format code at offset 24.
  std::string body = Fmt(0xFFFE, 1, 16000, 16) + U16(22) + U16(16) + U32(4) + U16(subformat) +
                     Bytes({0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00,
                            0x38, 0x9B, 0x71});
  return Riff(Chunk("fmt ", body) + Chunk("data", kSixteen));
}

// Eight-bit values map by (v - 128) * 256, so 255 gives 32512 and 129 gives 256. Incomplete frames
// are dropped: three bytes of 8-bit stereo give one frame, and so do the 7 bytes left of a claimed
// 1000 in 16-bit stereo. An empty "data" chunk is still a success. Tests are named by index
// because the case names hold spaces and punctuation, which test names may not.
INSTANTIATE_TEST_SUITE_P(
    Forms, PlayableTest,
    testing::ValuesIn(std::vector<GoodCase>{
        {"16-bit mono", Riff(Chunk("fmt ", Fmt(1, 1, 44100, 16)) + Chunk("data", kSixteen)),
         44100, 1, kSixteenValues},
        {"16-bit stereo", Riff(Chunk("fmt ", Fmt(1, 2, 48000, 16)) + Chunk("data", kSixteen)),
         48000, 2, kSixteenValues},
        {"8-bit mono, centred on 128",
         Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8)) + Chunk("data", Bytes({0, 128, 255, 129}))), 8000,
         1, {-32768, 0, 32512, 256}},
        {"8-bit stereo, odd length padded",
         Riff(Chunk("fmt ", Fmt(1, 2, 11025, 8)) + Chunk("data", Bytes({0, 255, 128}))), 11025, 2,
         {-32768, 32512}},
        {"other chunks skipped, odd one padded",
         Riff(Chunk("LIST", "abc") + Chunk("fmt ", Fmt(1, 1, 22050, 16)) + Chunk("fact", "1234") +
              Chunk("data", kSixteen)),
         22050, 1, kSixteenValues},
        {"extensible PCM", Extensible(1), 16000, 1, kSixteenValues},
        {"data cut short: the whole frames there",
         "RIFF" + U32(1000) + "WAVE" + Chunk("fmt ", Fmt(1, 2, 8000, 16)) + "data" + U32(1000) +
             kSixteen.substr(0, 7),
         8000, 2, {-32768, 32767}},
        {"no frames at all", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16)) + Chunk("data", "")), 8000,
         1, {}},
    }),
    [](const testing::TestParamInfo<GoodCase>& info) { return "Case" + std::to_string(info.index); });

struct BadCase {
  const char* name;
  std::string file;
};

class RefusedTest : public testing::TestWithParam<BadCase> {};

TEST_P(RefusedTest, IsRefusedAndLeavesTheSoundAlone) {
  const BadCase& c = GetParam();
  cs::Sound sound;
  // Values unlike the defaults, so that a parser which cleared or partly filled the caller's sound
  // before refusing the file would show.
  sound.rate = 123;
  sound.channels = 1;
  sound.samples = {5};
  EXPECT_FALSE(cs::parse_wav(c.file, sound)) << c.name;
  EXPECT_EQ(sound.rate, 123u) << c.name;
  EXPECT_EQ(sound.samples, std::vector<std::int16_t>{5}) << c.name;
}

const std::string kData = Chunk("data", kSixteen);

// Most cases spoil one thing in a file that would otherwise play, so the refusal can be tied to
// it. "format past the end" claims 16 bytes with 4 present, "block align wrong" gives 2 where
// 16-bit stereo needs 4, and the huge "LIST" length must be refused before it is added to an
// offset. "chunk header cut" leaves 3 bytes, too few for the 8 of a chunk header.
INSTANTIATE_TEST_SUITE_P(
    Damaged, RefusedTest,
    testing::ValuesIn(std::vector<BadCase>{
        {"empty", ""},
        {"RIFF alone", "RIFF"},
        {"not WAVE", "RIFF" + U32(4) + "AVI " + Chunk("fmt ", Fmt(1, 1, 8000, 16)) + kData},
        {"no format", Riff(kData)},
        {"data before format", Riff(kData + Chunk("fmt ", Fmt(1, 1, 8000, 16)))},
        {"format too short", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16).substr(0, 14)) + kData)},
        {"format past the end", "RIFF" + U32(40) + "WAVEfmt " + U32(16) + U16(1) + U16(1)},
        {"float samples", Riff(Chunk("fmt ", Fmt(3, 1, 8000, 32)) + kData)},
        {"compressed samples", Riff(Chunk("fmt ", Fmt(2, 1, 8000, 4)) + kData)},
        {"extensible, not PCM", Extensible(3)},
        {"no channels", Riff(Chunk("fmt ", Fmt(1, 0, 8000, 16, 2)) + kData)},
        {"three channels", Riff(Chunk("fmt ", Fmt(1, 3, 8000, 16)) + kData)},
        {"24-bit", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 24)) + kData)},
        {"12-bit", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 12, 2)) + kData)},
        {"rate 0", Riff(Chunk("fmt ", Fmt(1, 1, 0, 16)) + kData)},
        {"block align wrong", Riff(Chunk("fmt ", Fmt(1, 2, 8000, 16, 2)) + kData)},
        {"no data chunk", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16)))},
        {"chunk past the end", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16)) + "LIST" + U32(0xFFFFFFFF) +
                                    "xx" + kData)},
        {"chunk header cut", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16)) + "dat")},
    }),
    [](const testing::TestParamInfo<BadCase>& info) { return "Case" + std::to_string(info.index); });

// Every cut of a good file is either refused or gives whole frames only.
TEST(CutFiles, NeverGiveMoreThanIsThere) {
  std::string file = Riff(Chunk("fmt ", Fmt(1, 2, 8000, 16)) + Chunk("data", kSixteen));
  // The whole file is 52 bytes: 12 of RIFF header, 24 of "fmt " chunk, 8 of "data" header and 8 of
  // samples.
  for (std::size_t size = 0; size < file.size(); ++size) {
    cs::Sound sound;
    if (!cs::parse_wav(file.substr(0, size), sound)) continue;
    // No cut below 44 bytes reaches this line, because the "data" header is not yet whole. If one
    // were accepted, the subtraction would wrap and the check below would fail.
    std::size_t data_bytes = size - 44;
    // Dividing first drops the incomplete frame: a cut at 51 leaves 7 bytes, hence one frame and 2
    // samples.
    EXPECT_EQ(sound.samples.size(), data_bytes / 4 * 2) << "cut at " << size;
  }
}

TEST(Writer, MakesTheCanonicalHeader) {
  std::string file = cs::wav_bytes(8000, 1, 8, Bytes({1, 2, 3}));
  // 39 is 36 + 3: the final padding zero is written but counted in neither length.
  std::string expected = "RIFF" + U32(39) + "WAVEfmt " + U32(16) + U16(1) + U16(1) + U32(8000) +
                         U32(8000) + U16(1) + U16(8) + "data" + U32(3) + Bytes({1, 2, 3, 0});
  EXPECT_EQ(file, expected);
  std::string stereo = cs::wav_bytes(44100, 2, 16, kSixteen);
  // Offset 28 holds the byte rate, 44100 * 4 = 176400, and offset 32 the block align.
  EXPECT_EQ(stereo.substr(28, 6), U32(44100 * 4) + U16(4));
  cs::Sound sound;
  ASSERT_TRUE(cs::parse_wav(stereo, sound));
  EXPECT_EQ(sound.samples, kSixteenValues);
}

// Writes `bytes` as the file `path`; false when it cannot.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Closing comes first in the condition so that it happens even after a short write. Its result
  // counts too, as buffered bytes may only fail to reach the disk then.
  return std::fclose(out) == 0 && written;
}

TEST(LoadWav, ReadsFilesAndRefusesWhatIsNotThere) {
  ts::ScratchFolder folder("wav_test");
  ASSERT_FALSE(folder.path.empty());
  ASSERT_TRUE(WriteFile(folder / "sound.wav", cs::wav_bytes(8000, 1, 16, kSixteen)));

  cs::Sound sound;
  ASSERT_TRUE(cs::load_wav((folder / "sound.wav").c_str(), sound));
  EXPECT_EQ(sound.samples, kSixteenValues);
  EXPECT_FALSE(cs::load_wav((folder / "missing.wav").c_str(), sound));
  EXPECT_FALSE(cs::load_wav(folder.path.c_str(), sound));  // a folder, not a file
  EXPECT_FALSE(cs::load_wav(nullptr, sound));
}

// What load_wav says of `path`, from a child process, so that a load that
// would wait for ever is seen as a failure: 1 loaded, 0 refused, -1 no
// answer within two seconds.
int LoadInChild(const std::string& path) {
  pid_t child = fork();
  if (child == 0) {
    cs::Sound sound;
    // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent,
    // which could otherwise print test output twice.
    _exit(cs::load_wav(path.c_str(), sound) ? 1 : 0);
  }
  // 200 rounds of 10 ms make the two seconds.
  for (int i = 0; i < 200; ++i) {
    int status = 0;
    // WNOHANG returns 0 while the child still runs. A child ended by a signal also counts as -1,
    // so a crash is not taken for a refusal.
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(10000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

// Only a regular file is read; anything else put in its place (a FIFO with
// no writer, an endless device, a link to one) is refused at once.
TEST(LoadWav, RefusesWhatIsNotARegularFileAtOnce) {
  ts::ScratchFolder folder("wav_test");
  ASSERT_FALSE(folder.path.empty());
  std::string fifo = folder / "fifo.wav";
  std::string link = folder / "zero.wav";
  // The owner may read and write it, so permissions are no reason for the refusal.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
  for (const std::string& path : {fifo, link, std::string("/dev/zero"), std::string("/dev/null")})
    EXPECT_EQ(LoadInChild(path), 0) << path;
}

// A file longer than kMaxSeconds plays its beginning, and only that much is
// held decoded.
TEST(LoadWav, TakesTheBeginningOfALongFile) {
  ts::ScratchFolder folder("wav_test");
  ASSERT_FALSE(folder.path.empty());
  const unsigned rate = 8000;
  // 70 seconds of 16-bit mono, 1,120,000 bytes, of which the parser should take 960,000. That is
  // more than one piece of read_samples, so the joins between pieces are exercised as well.
  std::string data(static_cast<std::size_t>(rate) * 2 * (cs::kMaxSeconds + 10), '\x01');
  ASSERT_TRUE(WriteFile(folder / "long.wav", cs::wav_bytes(rate, 1, 16, data)));
  cs::Sound sound;
  ASSERT_TRUE(cs::load_wav((folder / "long.wav").c_str(), sound));
  EXPECT_EQ(sound.frames(), static_cast<std::size_t>(rate) * cs::kMaxSeconds);
  // Two 01 bytes make 0x0101. Samples start as zero when the vector is sized, so a last piece left
  // unread would show here.
  EXPECT_EQ(sound.samples.back(), 0x0101);
}

// Zero crossings of one stretch of mono samples.
int Crossings(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  // Zero counts as positive, so touching zero from above is no crossing. Starting at from + 1
  // keeps the comparison inside the stretch, away from the previous note.
  int count = 0;
  for (std::size_t i = from + 1; i < to; ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++count;
  return count;
}

TEST(Chime, HasItsNotesInTurn) {
  cs::Sound chime = cs::default_chime();
  EXPECT_EQ(chime.rate, cs::kChimeRate);
  EXPECT_EQ(chime.channels, 1u);
  std::size_t at = 0;
  for (const cs::ChimeNote& note : cs::kChimeNotes) {
    // 120 ms gives 5760 frames and 260 ms gives 12480, so the three notes fill 24000.
    std::size_t frames = cs::kChimeRate * note.milliseconds / 1000;
    ASSERT_LE(at + frames, chime.samples.size());
    // A sine crosses zero twice a cycle: 1047 Hz for 120 ms gives about 251. The tolerance of 3
    // covers the part cycle and the silent ends.
    double expected = 2.0 * note.frequency * note.milliseconds / 1000.0;
    EXPECT_NEAR(Crossings(chime.samples, at, at + frames), expected, 3)
        << note.frequency << " Hz";
    // Each note starts and ends in silence, so the notes join without clicks.
    EXPECT_LT(std::abs(chime.samples[at]), 100);
    EXPECT_LT(std::abs(chime.samples[at + frames - 1]), 100);
    at += frames;
  }
  // Nothing may follow the last note.
  EXPECT_EQ(at, chime.samples.size());
  int peak = 0;
  // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
  for (std::int16_t s : chime.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 8000);  // audible
  EXPECT_LT(peak, 16000);  // and not harsh
}

}  // namespace
