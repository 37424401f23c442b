// Checks of the built plug-ins against the table of kernel facts: the
// exported symbols, the build manifest carried in the library, the
// interface-generation export called through dlopen, and the builds each
// plug-in carries.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Holds built plug-ins against the rows of a tab-separated table. The fixture loads the table and
// the list of built kernels, and the tests fetch a kernel's row by name with at(), so a built
// kernel without a row throws. Symbols come from running nm, the manifest from walking the ELF
// section headers and then the zip archive inside the note, and the version numbers from calling
// the library itself.
struct Facts {
  std::string name, version_release, version_generation, version_returns, manifest_api,
      manifest_release, uuid, generation, builds;
};

// Blank lines and lines starting with # are skipped. A short row is reported and dropped so that
// the cell indexes below stay in range. A repeated name replaces the earlier row, which then shows
// up only in the table's size.
std::map<std::string, Facts> read_table() {
  std::map<std::string, Facts> table;
  std::ifstream in(SORVEL_FACTS_TABLE);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> c;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) c.push_back(cell);
    if (c.size() != 12) ADD_FAILURE() << "bad row: " << line;
    if (c.size() < 12) continue;
    // The initialisation goes by position, so this order must follow the fields of Facts. Cells 1,
    // 10 and 11 are not kept.
    table[c[0]] = {c[0], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]};
  }
  return table;
}

// The list is comma-separated and empty names are dropped, so "a,,b" gives a and b. An unset
// variable gives an empty list.
std::vector<std::string> built_kernels() {
  std::vector<std::string> out;
  const char* env = std::getenv("SORVEL_BUILT_KERNELS");
  std::stringstream ss(env ? env : "");
  std::string k;
  while (std::getline(ss, k, ','))
    if (!k.empty()) out.push_back(k);
  return out;
}

std::string mex_path(const std::string& k) { return std::string(SORVEL_MEX_DIR) + "/" + k + ".mex"; }

std::vector<unsigned char> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The contents of a named section of an ELF64 file, or nothing.
bool section(const std::vector<unsigned char>& elf, const char* name, std::vector<unsigned char>& out) {
  if (elf.size() < sizeof(Elf64_Ehdr)) return false;
  Elf64_Ehdr eh;
  std::memcpy(&eh, elf.data(), sizeof eh);
  auto sh = [&](int i) {
    Elf64_Shdr s;
    // Copying the header out avoids reading a struct through a pointer into a byte buffer that may
    // not be aligned for it.
    std::memcpy(&s, elf.data() + eh.e_shoff + i * eh.e_shentsize, sizeof s);
    return s;
  };
  // A section header stores its name as an offset into this string table, so the table has to be
  // located before names can be compared.
  const Elf64_Shdr strtab = sh(eh.e_shstrndx);
  for (int i = 0; i < eh.e_shnum; ++i) {
    const Elf64_Shdr s = sh(i);
    const char* n = reinterpret_cast<const char*>(elf.data() + strtab.sh_offset + s.sh_name);
    if (std::strcmp(n, name) == 0) {
      out.assign(elf.begin() + s.sh_offset, elf.begin() + s.sh_offset + s.sh_size);
      return true;
    }
  }
  return false;
}

// Little-endian whatever the host: the bytes 50 4b 03 04 give 0x04034b50. The top byte is widened
// to unsigned before the shift, since 0x80 and up would reach the sign bit of an int.
uint32_t u32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t u16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

struct ZipEntry {
  std::string name;
  uint16_t method;
  std::string data;
};

std::vector<ZipEntry> read_zip(const std::vector<unsigned char>& z) {
  std::vector<ZipEntry> entries;
  size_t pos = 0;
  // Local file headers have a fixed part of 30 bytes, and the walk ends at the first position
  // without their signature.
  while (pos + 30 <= z.size() && u32(&z[pos]) == 0x04034b50) {
    ZipEntry e;
    e.method = u16(&z[pos + 8]);
    const uint32_t crc = u32(&z[pos + 14]), packed = u32(&z[pos + 18]), size = u32(&z[pos + 22]);
    const uint16_t name_len = u16(&z[pos + 26]), extra = u16(&z[pos + 28]);
    e.name.assign(reinterpret_cast<const char*>(&z[pos + 30]), name_len);
    const unsigned char* data = &z[pos + 30 + name_len + extra];
    if (e.method == 8) {
      e.data.resize(size);
      z_stream s{};
      // Negative window bits select raw deflate: zip entries carry no zlib header or trailer.
      inflateInit2(&s, -15);
      s.next_in = const_cast<Bytef*>(data);
      s.avail_in = packed;
      s.next_out = reinterpret_cast<Bytef*>(e.data.data());
      s.avail_out = size;
      // With Z_FINISH and a buffer of exactly the declared size, the end of the stream is reached
      // only if the data fits that size.
      EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END) << e.name;
      inflateEnd(&s);
    } else {
      e.data.assign(reinterpret_cast<const char*>(data), size);
    }
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())), crc)
        << e.name;
    entries.push_back(e);
    // An entry with a 14-byte name, no extra field and no data advances pos by 44.
    pos += 30 + name_len + extra + packed;
  }
  EXPECT_EQ(u32(&z[pos]), 0x02014b50u) << "central directory follows the entries";
  return entries;
}

std::set<std::string> exported(const std::string& path) {
  std::set<std::string> names;
  const std::string cmd = "nm -D --defined-only '" + path + "'";
  FILE* p = popen(cmd.c_str(), "r");
  char line[512];
  while (p && std::fgets(line, sizeof line, p)) {
    char addr[64], type[8], name[400];
    // The field widths are one less than the buffers, leaving room for the terminator.
    if (std::sscanf(line, "%63s %7s %399s", addr, type, name) == 3) names.insert(name);
  }
  if (p) pclose(p);
  return names;
}

// The names of everything a plug-in defines, its own local functions
// included, demangled.
std::string defined_names(const std::string& path) {
  std::string names;
  // Without -D nm reads the full symbol table, so a stripped library yields no names. Demangling
  // makes the namespace prefixes searchable as plain text.
  const std::string cmd = "nm -C --defined-only '" + path + "'";
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  size_t n;
  while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0) names.append(buf, n);
  if (p) pclose(p);
  return names;
}

class Plugins : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the table is read again every time and a bad
  // row is reported in each of them.
  std::map<std::string, Facts> table = read_table();
  std::vector<std::string> kernels = built_kernels();
};

TEST_F(Plugins, TableHoldsEveryKernelOnce) {
  EXPECT_EQ(table.size(), 32u);
  int manifests = 0, no_version = 0;
  std::set<std::string> uuids;
  for (const auto& [k, f] : table) {
    if (f.manifest_api != "none") {
      ++manifests;
      EXPECT_TRUE(std::regex_match(f.uuid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
          << k;
      EXPECT_TRUE(uuids.insert(f.uuid).second) << "UUID repeated: " << k;
      EXPECT_EQ(f.manifest_api, f.generation) << k;
    }
    if (f.version_release == "none") ++no_version;
  }
  EXPECT_EQ(manifests, 28);
  EXPECT_EQ(no_version, 2);
  // With no kernels listed, the loops in the other tests would pass without checking anything.
  ASSERT_FALSE(kernels.empty());
}

TEST_F(Plugins, ExportExactlyTheEntryPoints) {
  for (const std::string& k : kernels) {
    const Facts& f = table.at(k);
    // Whole sets are compared, so an extra export fails just as a missing one does.
    std::set<std::string> expected = {"mexFunction", "MEXFUNCTION"};
    if (f.version_release != "none") expected.insert("MEXFILEREQUIREDAPIVERSION");
    if (f.generation == "800") expected.insert("__mx_has_interleaved_complex__");
    EXPECT_EQ(exported(mex_path(k)), expected) << k;
  }
}

TEST_F(Plugins, CarryTheirBuildManifest) {
  for (const std::string& k : kernels) {
    const Facts& f = table.at(k);
    std::vector<unsigned char> note;
    const bool present = section(read_file(mex_path(k)), ".note.US_RESOURCES", note);
    if (f.manifest_api == "none") {
      EXPECT_FALSE(present) << k;
      continue;
    }
    ASSERT_TRUE(present) << k;
    ASSERT_GE(note.size(), 12u + 16u);
    const uint32_t namesz = u32(&note[0]), descsz = u32(&note[4]), type = u32(&note[8]);
    EXPECT_EQ(type, 300u) << k;
    EXPECT_STREQ(reinterpret_cast<const char*>(&note[12]), "US_RESOURCES");
    // The name is padded to a multiple of 4 before the descriptor: a name size of 13, the twelve
    // letters and their NUL, rounds to 16 and puts the descriptor at 28.
    const size_t desc = 12 + ((namesz + 3) & ~3u);
    ASSERT_LE(desc + descsz, note.size());
    const std::vector<unsigned char> zip(note.begin() + desc, note.begin() + desc + descsz);
    const auto entries = read_zip(zip);
    ASSERT_EQ(entries.size(), 2u) << k;
    EXPECT_EQ(entries[0].name, "mexVersioning/manifest.json");
    EXPECT_EQ(entries[0].method, 8);
    EXPECT_EQ(entries[1].name, "mexVersioning/");
    EXPECT_EQ(entries[1].method, 0);
    EXPECT_TRUE(entries[1].data.empty());

    // Keys in order, with their values.
    const std::string& json = entries[0].data;
    const std::string want[] = {"\"bundle.symbolic_name\": \"" + f.uuid + "\"", "\"mw\"",
                                "\"mex\"", "\"apiVersion\": " + f.manifest_api,
                                "\"release\": \"" + f.manifest_release + "\"",
                                "\"threadpoolSafe\": 0"};
    size_t at = 0;
    for (const std::string& w : want) {
      // Each search starts after the previous match, which is what enforces the order. A key that
      // is not found leaves the position alone, so the later keys are still checked.
      const size_t p = json.find(w, at);
      EXPECT_NE(p, std::string::npos) << k << ": " << w << " in order in " << json;
      if (p != std::string::npos) at = p + w.size();
    }
  }
}

TEST_F(Plugins, ReportTheirInterfaceGeneration) {
  for (const std::string& k : kernels) {
    const Facts& f = table.at(k);
    // RTLD_LOCAL keeps the entry points, which have the same names in each plug-in, out of the
    // global symbol scope.
    void* lib = dlopen(mex_path(k).c_str(), RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    void* sym = dlsym(lib, "MEXFILEREQUIREDAPIVERSION");
    if (f.version_release == "none") {
      EXPECT_EQ(sym, nullptr) << k;
    } else {
      ASSERT_NE(sym, nullptr) << k;
      // Starting at -1 exposes a function that leaves an output unwritten.
      int release = -1, generation = -1;
      // Base 0 lets the table give the number in decimal or with a 0x prefix.
      const int expect_release = int(std::strtol(f.version_release.c_str(), nullptr, 0));
      const int expect_generation = int(std::strtol(f.version_generation.c_str(), nullptr, 0));
      // The symbol has no type of its own, so the table decides which signature it is called
      // through, and a return value is read only where one is declared.
      if (f.version_returns == "yes") {
        const int r = reinterpret_cast<int (*)(int*, int*)>(sym)(&release, &generation);
        EXPECT_EQ(r, 800) << k;
      } else {
        reinterpret_cast<void (*)(int*, int*)>(sym)(&release, &generation);
      }
      EXPECT_EQ(release, expect_release) << k;
      EXPECT_EQ(generation, expect_generation) << k;
    }
    dlclose(lib);
  }
}

// A plug-in links the code of the builds its entry's tables name, and no
// other: an entry whose tables hold another scheme than the table of kernel
// facts gives, for example, a four-build kernel without its AVX-512 code.
TEST_F(Plugins, CarryTheBuildsOfTheirScheme) {
  for (const std::string& k : kernels) {
    const std::string builds = table.at(k).builds;
    ASSERT_TRUE(builds == "1" || builds == "2" || builds == "4") << k << ": " << builds;
    const std::string names = defined_names(mex_path(k));
    ASSERT_FALSE(names.empty()) << k << ": no symbol table";
    auto carries = [&](const char* ns) { return names.find(ns) != std::string::npos; };
    if (builds != "1") { EXPECT_TRUE(carries("sorvel::sse2::")) << k; }
    // Comparing two booleans checks both directions: scheme 2 must contain AVX2 code and, by the
    // next line, must not contain AVX-512 code.
    EXPECT_EQ(carries("sorvel::avx2::"), builds != "1") << k << ", builds " << builds;
    EXPECT_EQ(carries("sorvel::avx512::"), builds == "4") << k << ", builds " << builds;
  }
}

}  // namespace
