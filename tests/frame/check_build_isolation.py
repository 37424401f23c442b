#!/usr/bin/env python3
"""Checks that a plug-in's baseline code uses no instruction beyond SSE2.

No build uses 512-bit registers.  Only functions of the AVX2 and AVX-512 builds (their names, template
arguments included, mention sorvel::avx2:: or sorvel::avx512::) may use AVX,
FMA or BMI instructions.  Anything else, an inline function or template that
the linker merged across builds included, must run on every x86-64 processor.

usage: check_build_isolation.py <plugin.mex>...
"""
import re
import subprocess
import sys

BEYOND_SSE2 = re.compile(
    r"^(v[a-z0-9]+|andn|bextr|blsi|blsmsk|blsr|bzhi|mulx|pdep|pext|rorx|sarx|shlx|shrx|"
    r"lzcnt|tzcnt|popcnt|kmov[bwdq]|adcx|adox)$")
# Names the demangler gives up on (long lambda instantiations) stay mangled:
# their nested-name prefix names the build namespace.
ALLOWED = ("sorvel::avx2::", "sorvel::avx512::", "N6sorvel4avx2", "N6sorvel6avx512")


def check(path):
    out = subprocess.run(["objdump", "-d", "-C", "--no-show-raw-insn", path],
                         check=True, capture_output=True, text=True).stdout
    bad = {}
    function = None
    for line in out.splitlines():
        m = re.match(r"^[0-9a-f]+ <(.*)>:$", line)
        if m:
            function = m.group(1)
            continue
        m = re.match(r"^\s+[0-9a-f]+:\s+([a-z0-9]+)", line)
        if not m or function is None:
            continue
        if "%zmm" in line:  # the AVX-512 build stays on 256-bit registers
            bad.setdefault(function, set()).add("zmm")
        if any(a in function for a in ALLOWED):
            continue
        if BEYOND_SSE2.match(m.group(1)):
            bad.setdefault(function, set()).add(m.group(1))
    for f, ins in sorted(bad.items()):
        print(f"{path}: {f}: {' '.join(sorted(ins))}")
    return not bad


ok = all([check(p) for p in sys.argv[1:]])
sys.exit(0 if ok else 1)
