#!/usr/bin/env python3
"""SorvelUninstaller under Wine on a fake installation inside the prefix:
the console lines in order, the registry afterwards, the user-data folder,
and how PowerShell was started (a stub of the test's own records it).

usage: uninstall_test.py <work folder>
"""
import re
import shutil
import sys
import unittest
from pathlib import Path

import winetest

PREFIX = None
EXE = winetest.TOOLS / "SorvelUninstaller.exe"
STUB = winetest.TOOLS / "tests" / "powershell.exe"

USER_VALUES = ["SorvelPath", "SorvelUserPath", "SorvelTemplatePath", "MCR_CACHE_ROOT",
               "monitorCount", "userSorvelData", "Sorvel_GUIscaling", "userSorvelData2",
               "SorvelPropertiesDefined", "sysNT"]
SYSTEM_VALUES = ["SorvelPropertiesDefined", "MCR_CACHE_ROOT", "SorvelPath"]
USER_KEY = r"HKEY_CURRENT_USER\Environment"
SYSTEM_KEY = r"HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
UNINSTALL_KEY = r"HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Sorvel"

INSTALL = r"C:\Apps\Suite\application"
USER_DATA = r"C:\users\me\userData"
ASSOCIATION = [r"& Remove-Item -Path Registry::HKEY_CLASSES_ROOT\KRVX.Sorvel.svx -recurse -force"]

QUESTION = [""] * 3 + ["@logo"] * 9 + ["", "", "Do you want to uninstall Sorvel? y/n:", ""]
RESTART = ["", "Please restart computer after uninstallation to avoid MCR conflicts.", "",
           "@ Press return to continue with uninstallation.", "", "Running uninstall script",
           "Please wait..."]


def unix(path):
    """The Unix path of a C: path inside the prefix."""
    return PREFIX.drive_c() / path[3:].replace("\\", "/")


def setUpModule():
    global PREFIX
    PREFIX = winetest.Prefix(sys.argv[1], overrides="powershell.exe=n")
    # Wine has no PowerShell: the stub goes where the uninstaller looks.
    try:
        shutil.copy(STUB, PREFIX.drive_c() / "windows/system32/WindowsPowerShell/v1.0/powershell.exe")
    except BaseException:
        PREFIX.close()
        raise


def tearDownModule():
    PREFIX.close()


UNINSTALLER = r"C:\Apps\Suite\uninstall\bin\win64\Uninstall_Application.exe"


def make_installation(folder=INSTALL, uninstaller=UNINSTALLER, helper=True, run_script=True):
    """Folders, scripts and the installer's uninstaller (a full path, or
    None) of a fake installation, in place of any earlier one."""
    for tree in (r"C:\Apps", r"C:\A", r"C:\uninstall"):
        shutil.rmtree(unix(tree), ignore_errors=True)
    d = unix(folder)
    (d / "var").mkdir(parents=True)
    if helper:
        (d / "var/uninstall_helper.ps1").write_text("# helper\n")
    if run_script:
        (d / "var/uninstall_run.ps1").write_text("# run\n")
    if uninstaller:
        u = unix(uninstaller)
        u.parent.mkdir(parents=True, exist_ok=True)
        u.write_bytes(b"MZ")


def make_user_data(folder=USER_DATA, backup_exists=False):
    d = unix(folder)
    shutil.rmtree(d.parent, ignore_errors=True)
    d.mkdir(parents=True)
    (d / "settings.txt").write_text("mine\n")
    if backup_exists:
        Path(str(d) + ".backup").mkdir()
    return d


def reg_text(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def seed(install=INSTALL, user_data=USER_DATA, uninstall_entry=True):
    """Registry values as an installation leaves them (one `reg import`);
    None leaves a variable out.  The user's environment values reach the
    program's environment as on Windows."""
    lines = ["REGEDIT4", "", f"[{USER_KEY}]"]
    for name in USER_VALUES + ["KeepMe"]:
        value = {"SorvelPath": install, "SorvelUserPath": user_data}.get(name, "v_" + name)
        lines.append(f"{reg_text(name)}=" + ("-" if value is None else reg_text(value)))
    lines += ["", f"[{SYSTEM_KEY}]"]
    for name in SYSTEM_VALUES + ["KeepMeToo"]:
        # The machine's values reach the environment too (the user's win).
        value = install if name == "SorvelPath" else "s_" + name
        lines.append(f"{reg_text(name)}=" + ("-" if value is None else reg_text(value)))
    lines += ["", ("[-%s]" if not uninstall_entry else "[%s]") % UNINSTALL_KEY]
    if uninstall_entry:
        lines.append('"DisplayName"="Sorvel"')
    path = PREFIX.folder / "seed.reg"
    path.write_text("\r\n".join(lines) + "\r\n")
    assert PREFIX.reg("import", winetest.windows_path(path)) == 0


def query(key):
    """The values of a key, {name: data}, or None when it does not exist."""
    r = PREFIX.run("reg", "query", key)
    if r.status != 0:
        return None
    out = r.out.decode("latin-1")
    return {m.group(1): m.group(3)
            for m in re.finditer(r"^    (\S.*?)    (REG_\w+)    ?(.*?)\r?$", out, re.M)}


STUB_LOG = None


def new_stub_log():
    """A folder of its own for the stub's records of one run: a stub that a
    run started late writes into that run's folder, never the next one's."""
    global STUB_LOG
    n = len(list(PREFIX.folder.glob("stub*")))
    STUB_LOG = PREFIX.folder / f"stub{n}"
    STUB_LOG.mkdir()
    return STUB_LOG


def stub_records(expected):
    """The records of the PowerShell stub's starts, once `expected` are there."""
    folder = STUB_LOG
    winetest.wait_for(lambda: len(list(folder.glob("*.txt"))) >= expected, 15)
    records = []
    for f in sorted(folder.glob("*.txt")):
        rec = {"args": []}
        for line in f.read_text(encoding="latin-1").splitlines():
            key, _, value = line.partition("=")
            if key == "arg":
                rec["args"].append(value)
            else:
                rec[key] = value
        records.append(rec)
    return records


def uninstall(stdin, env=None, unset=()):
    e = {"SORVEL_STUB_LOG": winetest.windows_path(new_stub_log())}
    e.update(env or {})
    return PREFIX.run(EXE, stdin=stdin, env=e,
                      unset=("sorvelPath", "sorvelUserPath", "SorvelPath", "SorvelUserPath") +
                      tuple(unset))


class Uninstaller(unittest.TestCase):
    def assertLines(self, out, expected):
        """Every line a free-format line; "@logo" stands for a logo line and
        "@text" for an exact line (the pause prompts)."""
        lines = out.decode("latin-1").split("\r\n")
        self.assertEqual(lines[-1], "", "output ends with a line end")
        got = lines[:-1]
        want = []
        for i, w in enumerate(expected):
            if w == "@logo" and i < len(got) and re.fullmatch(r" [ @]{30,37}", got[i]) \
                    and not got[i].endswith(" "):
                want.append(got[i])
            elif w.startswith("@"):
                want.append(w[1:])
            else:
                want.append(" " + w)
        self.assertEqual(got, want)

    def assertNothingRemoved(self):
        self.assertEqual(query(USER_KEY)["SorvelTemplatePath"], "v_SorvelTemplatePath")
        self.assertEqual(query(SYSTEM_KEY)["MCR_CACHE_ROOT"], "s_MCR_CACHE_ROOT")
        self.assertIsNotNone(query(UNINSTALL_KEY))

    def assertRegistryCleaned(self):
        user = query(USER_KEY)
        self.assertEqual([n for n in USER_VALUES if n in user], [])
        self.assertEqual(user.get("KeepMe"), "v_KeepMe")
        system = query(SYSTEM_KEY)
        self.assertEqual([n for n in SYSTEM_VALUES if n in system], [])
        self.assertEqual(system.get("KeepMeToo"), "s_KeepMeToo")
        self.assertIn("PATH", {k.upper() for k in system})
        self.assertIsNone(query(UNINSTALL_KEY))

    def assertStarts(self, uninstaller):
        """Command 1 through the interpreter, then the helper script with the
        uninstaller's path, through PowerShell by its path: minimised, in C:\\."""
        records = stub_records(2)
        self.assertEqual(len(records), 2)
        association = [r for r in records if r["args"] == ASSOCIATION]
        helper = [r for r in records if r["args"] != ASSOCIATION]
        self.assertEqual(len(association), 1, records)
        self.assertEqual(helper[0]["args"],
                         ["-File", INSTALL + r"\var\uninstall_helper.ps1", uninstaller])
        self.assertEqual(helper[0]["cwd"].lower(), "c:\\")
        self.assertEqual(helper[0]["show"], "7")  # SW_SHOWMINNOACTIVE
        self.assertTrue(helper[0]["cmdline"].lower().startswith(
            '"c:\\windows\\system32\\windowspowershell\\v1.0\\powershell.exe" -file '))

    def test_answers_other_than_yes(self):
        # Any answer whose first character is not y, Y or blank ends the
        # program right after the empty line; empty lines are no answer.
        make_installation()
        seed()
        for answer in [b"n\n", b"\n\n   nope\n", b"N\n", b"no, y\n", b""]:
            with self.subTest(answer=answer):
                r = uninstall(answer)
                self.assertEqual(r.status, 0)
                self.assertLines(r.out, QUESTION)
        self.assertNothingRemoved()

    def test_whole_uninstallation(self):
        make_installation()
        user = make_user_data()
        seed()
        r = uninstall(b"y\nY\n\n")
        self.assertEqual((r.status, r.err), (0, b""))
        self.assertLines(r.out, QUESTION + [
            "", USER_DATA + "\\", 'Sorvel "userData" will be moved to "userData.backup", proceed? y/n:',
            "", USER_DATA + "\\ -> " + USER_DATA + ".backup\\", "", "Success"] + RESTART)
        self.assertRegistryCleaned()
        self.assertFalse(user.exists())
        self.assertEqual((Path(str(user) + ".backup") / "settings.txt").read_text(), "mine\n")
        self.assertStarts(UNINSTALLER)

    def test_backup_exists(self):
        # The rename fails when the backup exists: the failure block, and the
        # uninstallation goes on.  A line starting with a comma is the blank
        # answer, which counts as yes.
        make_installation()
        user = make_user_data(backup_exists=True)
        seed()
        r = uninstall(b" , \n y\n\n")
        self.assertLines(r.out, QUESTION + [
            "", USER_DATA + "\\", 'Sorvel "userData" will be moved to "userData.backup", proceed? y/n:',
            "", USER_DATA + "\\ -> " + USER_DATA + ".backup\\", "", "",
            'Failed to move Sorvel "userData" to "userData.backup.', "Please do it manually.", ""]
            + RESTART)
        self.assertTrue((user / "settings.txt").exists())
        self.assertRegistryCleaned()
        self.assertStarts(UNINSTALLER)

    def test_second_uninstaller_no_entry_no_user_path(self):
        # uninstall.exe when Uninstall_Application.exe is missing; a final
        # backslash on the installation path; no uninstall entry (198L-SU,
        # then on); no user path.
        make_installation(uninstaller=r"C:\Apps\Suite\uninstall\bin\win64\uninstall.exe")
        seed(install=INSTALL + "\\", user_data=None, uninstall_entry=False)
        r = uninstall(b"y\n\n\n")
        self.assertLines(r.out, QUESTION + [
            "", "Could not remove Sorvel from registry, please remove manually",
            "Ref. code: 198L-SU", "Contact your support IF needed.", "@ Press return to continue",
            "", "Sorvel user path not defined, skipping.", ""] + RESTART)
        self.assertRegistryCleaned()
        self.assertStarts(r"C:\Apps\Suite\uninstall\bin\win64\uninstall.exe")

    def test_one_character_folder_name(self):
        # C:\A\B: the parent is C:\, not C:\A\.  A user path of one character
        # is not found.
        make_installation(folder=r"C:\A\B", uninstaller=r"C:\uninstall\bin\win64\uninstall.exe")
        seed(install=r"C:\A\B", user_data="U")
        r = uninstall(b"y\n\n")
        self.assertLines(r.out, QUESTION + ["", "Can't find Sorvel user path, skipping.", ""]
                         + RESTART)
        records = stub_records(2)
        helper = [x for x in records if x["args"] != ASSOCIATION][0]
        self.assertEqual(helper["args"], ["-File", r"C:\A\B\var\uninstall_helper.ps1",
                                          r"C:\uninstall\bin\win64\uninstall.exe"])

    def test_user_paths_not_moved(self):
        # A user path holding a double quote or naming no folder is not found;
        # answering no skips the move.
        make_installation()
        user = make_user_data()
        for user_path, stdin, lines in [
                (USER_DATA + '"x', b"y\n\n", ["Can't find Sorvel user path, skipping.", ""]),
                (USER_DATA + "Missing", b"y\n\n", ["Can't find Sorvel user path, skipping.", ""]),
                (USER_DATA, b"y\nn\n\n",
                 [USER_DATA + "\\", 'Sorvel "userData" will be moved to "userData.backup", '
                  'proceed? y/n:', "", "Skipping.", ""])]:
            with self.subTest(user_path=user_path):
                seed(user_data=user_path)
                r = uninstall(stdin)
                self.assertLines(r.out, QUESTION + [""] + lines + RESTART)
                self.assertTrue(user.exists())

    def test_user_path_is_never_interpreted(self):
        # %, & and ^ in the user path: the folder is renamed as it is named,
        # and nothing else runs (the interpreter would expand %SORVEL_TRAP%
        # into a command of its own).
        make_installation()
        name = "ud%SORVEL_TRAP%&^x"
        user = make_user_data(r"C:\users\me" + "\\" + name)
        seed(user_data=r"C:\users\me" + "\\" + name)
        r = uninstall(b"y\ny\n\n", env={"SORVEL_TRAP": '" & powershell.exe -trap & "'})
        self.assertIn(b" Success\r\n", r.out)
        self.assertFalse(user.exists())
        self.assertTrue((user.parent / (name + ".backup") / "settings.txt").exists())
        self.assertStarts(UNINSTALLER)

    def test_installation_path_refused(self):
        # Unset, shorter than 2 characters, holding a double quote, missing:
        # the block, the pause, the end; nothing removed.  A line typed at
        # the pause runs in the command interpreter and the pause comes back.
        make_installation()
        block = ["Can't determine the Sorvel installation path.", "Please contact your support",
                 "Aborting", "", "@ Press return to exit"]
        for install in [None, "C", r'C:\Apps\Suite\application"', r"C:\Apps\Suite\nothing"]:
            with self.subTest(install=install):
                seed(install=install)
                r = uninstall(b"y\n\n")
                self.assertLines(r.out, QUESTION + block)
        r = uninstall(b"y\necho typed at the pause\n\n")
        lines = r.out.decode("latin-1").split("\r\n")
        self.assertEqual(lines[-4], " Press return to exit")
        self.assertIn("typed at the pause", lines[-3])
        self.assertEqual(lines[-2], " Press return to exit")
        self.assertEqual(stub_records(0), [])
        self.assertNothingRemoved()

    def test_missing_parts_of_the_installation(self):
        for kind, first, code in [
                ({"uninstaller": None}, "Cannot find uninstall script", "132L-SU"),
                ({"helper": False}, "Cannot find uninstall_helper.ps1", "293L-SU"),
                ({"run_script": False}, "Cannot find uninstall_run.ps1.", "307L-SU")]:
            with self.subTest(missing=first):
                make_installation(**kind)
                seed()
                r = uninstall(b"y\n\n")
                self.assertEqual(r.status, 0)
                self.assertLines(r.out, QUESTION + [
                    "", first, "Contact your Sorvel support. Ref. code: " + code, "Aborting", "",
                    "@ Press return to exit"])
                self.assertNothingRemoved()

    def key_access(self, action, root, path):
        self.assertEqual(PREFIX.run(winetest.TOOLS / "tests" / "key_access.exe", action, root,
                                    path).status, 0)

    def test_environment_keys_not_writable(self):
        # A user environment key this user may not write: the program stops
        # with only the uninstall entry removed.  The machine's key: it stops
        # after the user values.
        make_installation()
        seed()
        self.key_access("deny", "HKCU", "Environment")
        try:
            r = uninstall(b"y\n\n")
        finally:
            self.key_access("allow", "HKCU", "Environment")
        self.assertLines(r.out, QUESTION + [
            "Uninstaller can't edit user registry, please contact your support", "Aborting", "",
            "@ Press return to exit"])
        self.assertIsNone(query(UNINSTALL_KEY))
        self.assertEqual(query(USER_KEY)["SorvelTemplatePath"], "v_SorvelTemplatePath")

        seed()
        system = SYSTEM_KEY.split("\\", 1)[1]
        self.key_access("deny", "HKLM", system)
        try:
            r = uninstall(b"y\n\n")
        finally:
            self.key_access("allow", "HKLM", system)
        self.assertLines(r.out, QUESTION + [
            "Uninstaller can't edit system registry", "Please contact your Sorvel support.", "",
            "@ Press return to exit"])
        user = query(USER_KEY)
        self.assertEqual([n for n in USER_VALUES if n in user], [])
        self.assertEqual(query(SYSTEM_KEY)["MCR_CACHE_ROOT"], "s_MCR_CACHE_ROOT")
        self.assertEqual(stub_records(0), [])

if __name__ == "__main__":
    winetest.main()
