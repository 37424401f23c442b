"""Runs Windows programs under Wine for the console tools' tests.

One fresh prefix per test file, inside the build tree; one wineserver kept
alive for all of a file's runs (``wineserver -p30``) and ended with
``wineserver -k``.  Programs write into files, never pipes (Wine's background
services inherit the output handles and would keep a pipe open).
"""
import os
import shutil
import subprocess
import time
from pathlib import Path

WINE = os.environ.get("SORVEL_WINE", "/usr/lib/wine/wine64")
WINESERVER = os.environ.get("SORVEL_WINESERVER", "/usr/lib/wine/wineserver")
TOOLS = Path(os.environ.get("SORVEL_TOOLS_DIR", "build/tools"))


class Result:
    def __init__(self, status, out, err):
        self.status = status
        self.out = out
        self.err = err

    def __repr__(self):
        return f"Result(status={self.status}, out={self.out!r}, err={self.err!r})"


class Prefix:
    """A Wine prefix of its own under `folder` (removed and made anew)."""

    def __init__(self, folder, overrides=""):
        self.folder = Path(folder).resolve()
        shutil.rmtree(self.folder, ignore_errors=True)
        self.path = self.folder / "prefix"
        self.tmp = self.folder / "tmp"
        self.runs = self.folder / "runs"
        for p in (self.path, self.tmp, self.runs):
            p.mkdir(parents=True)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        # No menu builder: it would make menu and desktop folders in $HOME.
        env.update(WINEPREFIX=str(self.path), WINEDEBUG="-all", TMPDIR=str(self.tmp),
                   WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" +
                   (";" + overrides if overrides else ""))
        self.env = env
        self.count = 0
        # Kept alive between the runs; it still ends by itself half a minute
        # after the last one should the test die before close().
        subprocess.run([WINESERVER, "-p30"], env=env, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.run("wineboot", "-i", timeout=120)
        except BaseException:
            # No tearDownModule follows a failed setUpModule.
            self.close()
            raise

    def drive_c(self):
        return self.path / "drive_c"

    def run(self, program, *args, stdin=b"", env=None, unset=(), timeout=60):
        """Runs `program` with `args`; stdin bytes in, output and exit status out."""
        self.count += 1
        base = self.runs / str(self.count)
        Path(f"{base}.in").write_bytes(stdin)
        e = dict(self.env)
        for k in unset:
            e.pop(k, None)
        e.update(env or {})
        with open(f"{base}.in", "rb") as i, open(f"{base}.out", "wb") as o, \
                open(f"{base}.err", "wb") as r:
            status = subprocess.run([WINE, str(program), *args], stdin=i, stdout=o, stderr=r,
                                    env=e, timeout=timeout).returncode
        return Result(status, Path(f"{base}.out").read_bytes(), Path(f"{base}.err").read_bytes())

    def reg(self, *args):
        """Runs Wine's reg.exe; its exit status."""
        return self.run("reg", *args).status

    def close(self):
        subprocess.run([WINESERVER, "-k"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def wait_for(predicate, seconds=10.0):
    """Polls until predicate() is true or the time is up; its last value."""
    end = time.monotonic() + seconds
    while True:
        value = predicate()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.05)


def windows_path(path):
    """The Windows form of a Unix path (drive Z: is the Unix root)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")
