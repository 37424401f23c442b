#!/usr/bin/env python3
"""Each console tool is one executable: it imports system libraries of
Windows only, no run-time library of the compiler.

usage: imports_test.py <objdump> <program.exe>...
"""
import re
import subprocess
import sys

SYSTEM = {"kernel32.dll", "msvcrt.dll", "ws2_32.dll", "advapi32.dll", "user32.dll"}

ok = True
for exe in sys.argv[2:]:
    out = subprocess.run([sys.argv[1], "-p", exe], check=True, capture_output=True, text=True).stdout
    dlls = {d.lower() for d in re.findall(r"DLL Name: (\S+)", out)}
    if not dlls or dlls - SYSTEM:
        print(f"{exe}: imports {sorted(dlls)}; beyond the system: {sorted(dlls - SYSTEM)}")
        ok = False
    else:
        print(f"{exe}: {sorted(dlls)}")
sys.exit(0 if ok else 1)
