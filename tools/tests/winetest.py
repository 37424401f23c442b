"""Runs Windows programs under Wine for the console tools' tests.

One fresh prefix per test file, inside the build tree; one wineserver kept
alive for all of a file's runs (``wineserver -p30``) and ended with
``wineserver -k``.  Programs write into files, never pipes (Wine's background
services inherit the output handles and would keep a pipe open).

A prefix takes about 700 MB: it is removed when its test file ends, passed or
failed, unless SORVEL_KEEP_WINE_PREFIX=1 asks to keep it for a look.  Run as
a program (``winetest.py <work folder>...``), this file ends the server of
each folder's prefix and removes the folder in the same way: ctest does so
after the tool tests, also after one it stopped at its time limit.
"""
import os
import shutil
import subprocess
import sys
import time
import unittest
from pathlib import Path

WINE = os.environ.get("SORVEL_WINE", "/usr/lib/wine/wine64")
WINESERVER = os.environ.get("SORVEL_WINESERVER", "/usr/lib/wine/wineserver")
TOOLS = Path(os.environ.get("SORVEL_TOOLS_DIR", "build/tools"))
KEEP = "SORVEL_KEEP_WINE_PREFIX"
OPEN = []  # the prefixes not closed yet


def keep_prefixes():
    """True where the environment asks to keep the prefixes after the tests."""
    return os.environ.get(KEEP, "") not in ("", "0")


def wine_env(folder, overrides=""):
    """The environment of Wine programs in the prefix of work folder `folder`:
    the prefix in `prefix`, and TMPDIR (where Debian's Wine puts the server's
    folder) in `tmp`."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    # No menu builder: it would make menu and desktop folders in $HOME.
    env.update(WINEPREFIX=str(folder / "prefix"), WINEDEBUG="-all", TMPDIR=str(folder / "tmp"),
               WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" +
               (";" + overrides if overrides else ""))
    return env


def end_server(env):
    """Ends the prefix's wineserver and every program of the prefix, and waits
    until the server is gone."""
    for flag in ("-k", "-w"):
        subprocess.run([WINESERVER, flag], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def discard(folder, keep=False):
    """Ends the server of the prefix in work folder `folder`, if one is left,
    and removes the folder (unless `keep`)."""
    folder = Path(folder).resolve()
    if (folder / "prefix").is_dir():
        end_server(wine_env(folder))
    if keep:
        print(f"winetest: {KEEP} is set: the Wine prefix is kept in {folder / 'prefix'}",
              file=sys.stderr)
    else:
        shutil.rmtree(folder, ignore_errors=True)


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
        discard(self.folder)
        self.path = self.folder / "prefix"
        self.tmp = self.folder / "tmp"
        self.runs = self.folder / "runs"
        for p in (self.path, self.tmp, self.runs):
            p.mkdir(parents=True)
        self.env = env = wine_env(self.folder, overrides)
        OPEN.append(self)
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
        """Ends the server and removes the work folder, unless asked to keep it."""
        if self in OPEN:
            OPEN.remove(self)
        discard(self.folder, keep_prefixes())


def main():
    """Runs the test file's tests (its tearDownModule removes the prefix; an
    interrupted run closes what is still open); after a failure, says how to
    keep the prefix for a look."""
    try:
        result = unittest.main(argv=sys.argv[:1], verbosity=2, exit=False).result
    finally:
        for prefix in list(OPEN):
            prefix.close()
    if not result.wasSuccessful() and not keep_prefixes():
        print(f"winetest: the Wine prefix was removed; {KEEP}=1 keeps it", file=sys.stderr)
    sys.exit(0 if result.wasSuccessful() else 1)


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


if __name__ == "__main__":
    # ctest's cleanup after the tool tests: the work folders it names.
    for f in filter(os.path.isdir, sys.argv[1:]):
        discard(f, keep_prefixes())
