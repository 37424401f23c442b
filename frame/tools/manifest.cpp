// Writes a kernel's build manifest: a ZIP archive holding
// mexVersioning/manifest.json (deflated) and the empty directory entry
// mexVersioning/ (stored), in that order.
//
// usage: sorvel_manifest <out.zip> <uuid> <apiVersion> <release>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Growing output buffer. ZIP fields are little-endian, so u16 and u32 emit the low byte first on
// any machine: 0x0304 becomes 04 03. The length of bytes is also the current file offset.
struct Writer {
  std::vector<unsigned char> bytes;
  void u16(unsigned v) {
    bytes.push_back(v & 0xff);
    bytes.push_back((v >> 8) & 0xff);
  }
  void u32(uint32_t v) {
    u16(v & 0xffff);
    u16(v >> 16);
  }
  void raw(const void* p, size_t n) {
    auto* c = static_cast<const unsigned char*>(p);
    bytes.insert(bytes.end(), c, c + n);
  }
};

// Holds what the central directory must repeat about a member, plus the offset of its local
// header.
struct Entry {
  std::string name;
  uint16_t method;
  uint32_t crc, packed, size, offset, attributes;
};

// A fixed time stamp keeps the archive reproducible: 2023-03-01 00:00.
constexpr uint16_t kTime = 0, kDate = ((2023 - 1980) << 9) | (3 << 5) | 1;

// An empty result means failure; it is unambiguous because even empty text deflates to a few
// bytes.
std::vector<unsigned char> deflate_raw(const std::string& text) {
  z_stream z{};
  // Negative window bits give a bare deflate stream without zlib header and checksum, as ZIP
  // method 8 requires.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // deflateBound leaves room to finish in a single call, so any result other than Z_STREAM_END
  // counts as failure.
  std::vector<unsigned char> out(deflateBound(&z, text.size()) + 16);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END ? out : std::vector<unsigned char>{};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s out.zip uuid apiVersion release\n", argv[0]);
    return 2;
  }
  // apiVersion stands unquoted and must be a JSON number; uuid and release become strings.
  const std::string json = std::string("{\n  \"bundle.symbolic_name\": \"") + argv[2] +
                           "\",\n  \"mw\": {\n    \"mex\": {\n      \"apiVersion\": " + argv[3] +
                           ",\n      \"release\": \"" + argv[4] +
                           "\",\n      \"threadpoolSafe\": 0\n    }\n  }\n}\n";
  const std::vector<unsigned char> packed = deflate_raw(json);
  if (packed.empty()) {
    std::fprintf(stderr, "deflate failed\n");
    return 1;
  }

  Writer w;
  std::vector<Entry> entries;
  auto local = [&](const std::string& name, uint16_t method, uint32_t crc,
                   const std::vector<unsigned char>& data, uint32_t size, uint32_t attributes) {
    // Recorded before the header is written, so the offset is the header's start: 0 for the first
    // member, 30 + 27 + packed size for the second.
    entries.push_back({name, method, crc, uint32_t(data.size()), size, uint32_t(w.bytes.size()),
                       attributes});
    w.u32(0x04034b50);
    w.u16(20);
    w.u16(0);
    w.u16(method);
    w.u16(kTime);
    w.u16(kDate);
    w.u32(crc);
    w.u32(uint32_t(data.size()));
    w.u32(size);
    w.u16(uint16_t(name.size()));
    w.u16(0);
    w.raw(name.data(), name.size());
    if (!data.empty()) w.raw(data.data(), data.size());
  };
  // The checksum covers the text before compression, not the packed bytes.
  const uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(json.data()), uInt(json.size())));
  local("mexVersioning/manifest.json", 8, crc, packed, uint32_t(json.size()), 0);
  // The trailing slash and attribute 0x10 mark a directory; it has no data, so checksum and sizes
  // are 0.
  local("mexVersioning/", 0, 0, {}, 0, 0x10);

  // Taken before the first directory record, because the end record must point there.
  const uint32_t central = uint32_t(w.bytes.size());
  for (const Entry& e : entries) {
    w.u32(0x02014b50);
    w.u16(20);
    w.u16(20);
    w.u16(0);
    w.u16(e.method);
    w.u16(kTime);
    w.u16(kDate);
    w.u32(e.crc);
    w.u32(e.packed);
    w.u32(e.size);
    w.u16(uint16_t(e.name.size()));
    w.u16(0);
    w.u16(0);
    w.u16(0);
    w.u16(0);
    w.u32(e.attributes);
    w.u32(e.offset);
    w.raw(e.name.data(), e.name.size());
  }
  // Computed before the end record is appended, which must not count towards the directory's size.
  const uint32_t central_size = uint32_t(w.bytes.size()) - central;
  w.u32(0x06054b50);
  w.u16(0);
  w.u16(0);
  // The count appears twice, for this disk and for the whole archive; a single-disk archive has
  // the same number in both.
  w.u16(uint16_t(entries.size()));
  w.u16(uint16_t(entries.size()));
  w.u32(central_size);
  w.u32(central);
  w.u16(0);

  // The archive is complete in memory by now, so earlier failures leave an existing output file
  // untouched.
  FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(w.bytes.data(), 1, w.bytes.size(), f) != w.bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::fclose(f);
  return 0;
}
