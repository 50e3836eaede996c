// WAV reading, the canonical WAV writer and the default chime.
#include "sound/wav.h"

#include "core/platform.h"
#include "sound/synth.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace con::sound {
namespace {

constexpr unsigned kFormatPcm = 1;
constexpr unsigned kFormatExtensible = 0xFFFE;

// The PCM sub-format of an extensible "fmt " chunk, after its first two
// bytes (which hold the plain format code, 1).
constexpr unsigned char kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

unsigned le16(const unsigned char* p) { return p[0] | (p[1] << 8); }

std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void put16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

struct Format {
  unsigned channels = 0;
  unsigned rate = 0;
  unsigned bits = 0;
};

// The "fmt " chunk body of `length` bytes; false for a form we do not play.
bool read_format(const unsigned char* body, std::uint32_t length, Format& format) {
  if (length < 16) return false;
  unsigned code = le16(body);
  if (code == kFormatExtensible) {
    if (length < 40 || le16(body + 24) != kFormatPcm ||
        std::memcmp(body + 26, kPcmGuidTail, sizeof kPcmGuidTail) != 0)
      return false;
  } else if (code != kFormatPcm) {
    return false;
  }
  format.channels = le16(body + 2);
  format.rate = le32(body + 4);
  unsigned block_align = le16(body + 12);
  format.bits = le16(body + 14);
  if (format.channels != 1 && format.channels != 2) return false;
  if (format.bits != 8 && format.bits != 16) return false;
  if (format.rate == 0) return false;
  return block_align == format.channels * format.bits / 8;
}

}  // namespace

namespace {

// Where the bytes of a WAV file come from: a string held whole, or an open
// file read piece by piece, so that a file is never held whole in memory.
class Source {
 public:
  virtual ~Source() = default;
  virtual std::size_t size() const = 0;
  // Copies `n` bytes from `at` into `out`; false when they cannot be read.
  virtual bool read(std::size_t at, std::size_t n, unsigned char* out) const = 0;
};

class StringSource : public Source {
 public:
  explicit StringSource(const std::string& bytes) : bytes_(bytes) {}
  std::size_t size() const override { return bytes_.size(); }
  bool read(std::size_t at, std::size_t n, unsigned char* out) const override {
    std::memcpy(out, bytes_.data() + at, n);
    return true;
  }

 private:
  const std::string& bytes_;
};

class FileSource : public Source {
 public:
  explicit FileSource(const RegularFile& file) : file_(file) {}
  std::size_t size() const override { return file_.size(); }
  bool read(std::size_t at, std::size_t n, unsigned char* out) const override {
    return file_.read_at(at, n, out);
  }

 private:
  const RegularFile& file_;
};

// The samples of a "data" chunk: `count` samples from `at`, decoded a piece
// at a time.
bool read_samples(const Source& source, std::size_t at, std::size_t count, unsigned bits,
                  std::vector<std::int16_t>& samples) {
  samples.resize(count);
  const std::size_t width = bits / 8;
  std::vector<unsigned char> piece(std::min<std::size_t>(count * width, 1u << 16) + 2);
  const std::size_t per_piece = piece.size() / width;
  for (std::size_t done = 0; done < count;) {
    std::size_t n = std::min(per_piece, count - done);
    if (!source.read(at + done * width, n * width, piece.data())) return false;
    for (std::size_t i = 0; i < n; ++i) {
      if (bits == 8)
        samples[done + i] = static_cast<std::int16_t>((piece[i] - 128) * 256);
      else
        samples[done + i] = static_cast<std::int16_t>(le16(piece.data() + 2 * i));
    }
    done += n;
  }
  return true;
}

bool parse(const Source& source, Sound& sound) {
  const std::size_t size = source.size();
  unsigned char head[12];
  if (size < 12 || !source.read(0, 12, head) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    return false;
  // The RIFF length is not trusted: files cut short keep the length they
  // were meant to have. The chunks are walked up to the real end.
  Format format;
  bool have_format = false;
  std::size_t at = 12;
  while (size - at >= 8) {
    unsigned char chunk[8];
    if (!source.read(at, 8, chunk)) return false;
    const std::uint32_t length = le32(chunk + 4);
    const std::size_t body = at + 8;
    const std::size_t available = size - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // A "fmt " chunk holds a few dozen bytes; a huge one is no format.
      if (length > available || length > 4096) return false;
      unsigned char fields[4096];
      if (!source.read(body, length, fields) || !read_format(fields, length, format))
        return false;
      have_format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!have_format) return false;
      std::size_t data_bytes = length < available ? length : available;
      const std::size_t block = format.channels * format.bits / 8;
      const std::size_t most = static_cast<std::size_t>(kMaxSeconds) * format.rate * block;
      if (data_bytes > most) data_bytes = most;  // a long file plays its beginning
      Sound read;
      read.rate = format.rate;
      read.channels = format.channels;
      if (!read_samples(source, body, data_bytes / block * format.channels, format.bits,
                        read.samples))
        return false;
      sound = std::move(read);
      return true;
    }
    if (length > available) return false;
    // Chunks are padded to an even length.
    const std::size_t padded = static_cast<std::size_t>(length) + (length & 1);
    if (padded >= available) return false;
    at = body + padded;
  }
  return false;
}

}  // namespace

bool parse_wav(const std::string& bytes, Sound& sound) {
  try {
    return parse(StringSource(bytes), sound);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool load_wav(const char* path, Sound& sound) {
  if (path == nullptr) return false;
  // Without blocking, and checked for what was opened, not for the name: a
  // FIFO or a device put in place of the file must not hold the program.
  RegularFile file(path);
  if (!file.is_open()) return false;
  try {
    return parse(FileSource(file), sound);
  } catch (const std::bad_alloc&) {
    return false;  // no memory for the samples: the caller plays the chime
  }
}

std::string wav_bytes(unsigned rate, unsigned channels, unsigned bits, const std::string& data) {
  const unsigned block = channels * bits / 8;
  std::string out = "RIFF";
  put32(out, static_cast<std::uint32_t>(36 + data.size()));
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, kFormatPcm);
  put16(out, channels);
  put32(out, rate);
  put32(out, rate * block);
  put16(out, block);
  put16(out, bits);
  out += "data";
  put32(out, static_cast<std::uint32_t>(data.size()));
  out += data;
  if (data.size() % 2 != 0) out.push_back('\0');
  return out;
}

Sound default_chime() {
  Sound chime;
  chime.rate = kChimeRate;
  chime.channels = 1;
  // A bell: a quick rise, then a decay to about a tenth by each note's end.
  const Voice bell{0.45, 2.3, 1.0, 0.0};
  for (const ChimeNote& note : kChimeNotes)
    append_note(chime.samples, note.frequency, note.milliseconds, kChimeRate, bell);
  return chime;
}

std::string wav_file(const Sound& sound) {
  return wav_bytes(sound.rate, sound.channels, 16, sample_bytes(sound.samples));
}

}  // namespace con::sound
