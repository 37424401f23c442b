// vk_uffread gateway: the call's checks, then the reading core; each dataset
// read in full becomes a 1 x 1 structure at once, and the list of them the
// cell array of output 2.  The kernel reports every failure through its
// status and message, never through a host error.
#include <cmath>
#include <string>
#include <vector>

#include "sorvel/entry.hpp"
#include "sorvel/host.hpp"
#include "sorvel/host_create.hpp"
#include "sorvel/host_struct.hpp"
#include "uff_reader.hpp"

namespace {

namespace host = sorvel::host;
namespace uff = sorvel::uff;

mxClassID class_of(uff::ElementClass c) {
  switch (c) {
    case uff::ElementClass::f64: return mxDOUBLE_CLASS;
    case uff::ElementClass::f32: return mxSINGLE_CLASS;
    case uff::ElementClass::i32: return mxINT32_CLASS;
    case uff::ElementClass::i8: return mxINT8_CLASS;
  }
  return mxDOUBLE_CLASS;
}

class HostBuilder final : public uff::Builder {
 public:
  HostBuilder() { list_.reserve(4096); }

  uff::ArrayRef array(int64_t rows, int64_t cols, uff::ElementClass cls, bool complex,
                      bool zero) override {
    const mxClassID id = class_of(cls);
    mxArray* a = complex ? (zero ? host::new_complex(rows, cols, id) : host::new_complex_uninit(rows, cols, id))
                         : (zero ? host::new_real(rows, cols, id) : host::new_real_uninit(rows, cols, id));
    void* data = complex ? host::complex_data(a) : host::real_data(a);
    return {data, a, rows, cols, cls, complex};
  }

  void store(uff::Dataset& d) override {
    const int n = int(d.fields.size());
    std::vector<const char*> names(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) names[size_t(k)] = d.fields[size_t(k)].name;
    mxArray* s = host::new_struct(names.data(), n);
    for (int k = 0; k < n; ++k) {
      const uff::Value& v = d.fields[size_t(k)].value;
      mxArray* a = nullptr;
      switch (v.kind) {
        case uff::Value::Kind::number: a = host::new_scalar(v.number); break;
        case uff::Value::Kind::text: a = host::new_text(v.text.data(), v.text.size()); break;
        case uff::Value::Kind::array: a = static_cast<mxArray*>(v.array.handle); break;
      }
      host::set_field(s, k + 1, a);
    }
    list_.push_back(s);
  }

  const std::vector<mxArray*>& list() const { return list_; }

 private:
  std::vector<mxArray*> list_;
};

// Steps of the call up to the reading: the status they end with, or the
// reading's own.
int run(int nlhs, int nrhs, const mxArray** prhs, HostBuilder& builder) {
  if (nrhs < 1) return uff::kTooFewInputs;
  uff::Options options;
  if (nrhs >= 2) {
    const mxArray* h = prhs[1];
    options.header_only = !mxIsEmpty(h) && mxIsDouble(h) && std::trunc(mxGetScalar(h)) >= 1;
  }
  if (nlhs != 2) return uff::kOutputCount;
  const mxArray* p = prhs[0];
  if (!mxIsChar(p)) return uff::kNotChar;
  // An array of no characters is an empty path whatever its extents (0 x 5,
  // 0 x 2^40).  One that holds characters has at least as many as columns,
  // so the buffer below is never larger than the input itself.
  if (mxGetNumberOfElements(p) == 0) return uff::kEmptyPath;
  const size_t n = mxGetN(p);
  // All N characters; a path the process has no memory to copy is
  // unreadable.
  std::string path;
  if (!host::trimmed_chars(p, n, path)) return uff::kPathUnreadable;
  // A name with a NUL inside names no file.
  if (path.find('\0') != std::string::npos) return uff::kNoSuchFile;
  return uff::read_file(path.c_str(), options, builder);
}

}  // namespace

SORVEL_EXPORT void MEXFUNCTION(const int* nlhs, mxArray** plhs, const int* nrhs,
                               const mxArray** prhs) {
  const host::Outputs out(*nlhs, plhs);
  HostBuilder builder;
  const int status = run(*nlhs, *nrhs, prhs, builder);
  out.set(1, host::new_scalar(status));
  if (out.requested() > 1) {
    const auto& list = builder.list();
    if (!list.empty()) {
      mxArray* c = host::new_cell(int64_t(list.size()), 1);
      for (size_t i = 0; i < list.size(); ++i) host::set_cell(c, int64_t(i + 1), list[i]);
      out.set(2, c);
    } else {
      const std::string m = uff::message(status);
      out.set(2, host::new_text(m.data(), m.size()));
    }
  }
}
