#!/usr/bin/env python3
"""SorvelConnect under Wine against a loopback TCP server of the test's own:
the bytes on the wire, the printed replies, both modes, the settings, and
the error paths.

usage: connect_test.py <work folder>
"""
import socket
import sys
import threading
import time
import unittest

import winetest

PREFIX = None
EXE = winetest.TOOLS / "SorvelConnect.exe"
CONNECT_HINT = (b"MAKE SURE SORVEL SERVER IS RUNNING: RUN 'sorvel.connect.activate' IN SORVEL, "
                b"OR START WITH 'connect' FLAG\r\n")


def setUpModule():
    global PREFIX
    PREFIX = winetest.Prefix(sys.argv[1])


def tearDownModule():
    PREFIX.close()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server(threading.Thread):
    """Accepts one connection on a loopback port and answers each message
    (up to its CR LF) with the next step of `script`: bytes to send, a list
    of pieces (bytes, or a pause in seconds), None for no answer, or "close".
    Records every byte received; stops by itself after a time limit."""

    def __init__(self, script=(), port=0):
        super().__init__(daemon=True)
        self.listener = socket.socket()
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", port))
        self.listener.listen(1)
        self.listener.settimeout(0.1)
        self.port = self.listener.getsockname()[1]
        self.deadline = time.monotonic() + 20
        self.program_ended = False
        self.script = list(script)
        self.received = bytearray()
        self.connections = 0
        self.start()

    def _read_message(self, conn, count):
        while self.received.count(b"\r\n") < count:
            data = conn.recv(65536)
            if not data:
                return False
            self.received += data
        return True

    def finish(self):
        """After the program has ended: stop waiting for a connection."""
        self.program_ended = True
        self.join(10)
        self.listener.close()

    def run(self):
        while True:
            try:
                conn, _ = self.listener.accept()
                break
            except socket.timeout:
                if self.program_ended or time.monotonic() > self.deadline:
                    return
            except OSError:
                return
        self.connections += 1
        conn.settimeout(20)
        try:
            for n, step in enumerate(self.script, 1):
                if not self._read_message(conn, n):
                    return
                if step == "close":
                    return
                for piece in ([step] if isinstance(step, bytes) else step or []):
                    if isinstance(piece, bytes):
                        conn.sendall(piece)
                    else:
                        time.sleep(piece)
            while data := conn.recv(65536):
                self.received += data
        except OSError:
            pass
        finally:
            conn.close()


def run(*args, script=(), stdin=b"", port=None, env=None):
    """Runs SorvelConnect against a new server; the result and the bytes the
    server received."""
    server = Server(script)
    settings = {"SorvelListenPort": str(server.port if port is None else port)}
    settings.update(env or {})
    result = PREFIX.run(EXE, *args, stdin=stdin, env=settings,
                        unset=("SorvelListenIP", "SorvelListenPort"))
    server.finish()
    return result, bytes(server.received), server


def banner_lines(out):
    """Splits the interactive banner off the output; checks its layout."""
    lines = out.split(b"\r\n")
    head, rest = lines[:16], b"\r\n".join(lines[16:])
    return head, rest


class ArgumentMode(unittest.TestCase):
    def test_wire_and_replies(self):
        # One message per argument, "repl_" + text without trailing blanks +
        # CR LF on one connection; leading blanks stay; an empty argument sends
        # 7 bytes; arguments are cut to 512 characters.  Replies are printed
        # one after the other, NULs as blanks, trailing blanks dropped, line
        # breaks as the server sent them, no banner and no line end added.
        long_arg = "x" * 510 + "   tail"
        r, wire, _ = run("hello", "  lead  ", "", long_arg, "last",
                         script=[b"A\x00B\x00\x00", b"two  \r\nlines\n   ", b"\x00 \x00", b"C" * 10, b"end"])
        self.assertEqual(wire, b"repl_hello\r\nrepl_  lead\r\nrepl_\r\nrepl_" + b"x" * 510 +
                         b"\r\nrepl_last\r\n")
        self.assertEqual(r.status, 0)
        # A reply of NULs and blanks prints nothing.
        self.assertEqual(r.out, b"A B" + b"two  \r\nlines\n" + b"C" * 10 + b"end")
        self.assertEqual(r.err, b"")

    def test_reply_longer_than_one_read(self):
        # One read of at most 4096 bytes per command: the rest stays in the
        # socket and comes out after the next command.
        reply = bytes(range(65, 91)) * 200  # 5200 bytes, no blanks or NULs
        r, _, _ = run("a", "b", script=[reply, None])
        self.assertEqual(r.out, reply)
        r, _, _ = run("a", script=[reply])
        self.assertEqual(r.out, reply[:4096])

    def test_reply_split_over_two_reads(self):
        # The part that arrives after the first read is printed after the next
        # command; with no next command it is never printed.
        r, _, _ = run("a", script=[[b"first-", 1.0, b"half"]])
        self.assertEqual(r.out, b"first-")
        r, wire, _ = run("a", "b", script=[[b"first-", 0.5, b"half"], None])
        self.assertEqual(r.out, b"first-half")
        self.assertEqual(wire, b"repl_a\r\nrepl_b\r\n")

    def test_server_closes_the_connection(self):
        # Sends on a connection the server closed fail silently; the program
        # goes on and ends normally.
        r, wire, _ = run("a", "b", "c", "d", script=[b"one", "close"])
        self.assertEqual((r.status, r.out, r.err), (0, b"one", b""))
        self.assertTrue(wire.startswith(b"repl_a\r\nrepl_b\r\n"))


class Settings(unittest.TestCase):
    def test_port_texts(self):
        # The port's low 16 bits: 65536 more reaches the same port; blanks
        # before it and a comma after it are allowed; the address is read from
        # its first 15 characters, a 15-character dotted form included.
        for port_text, ip in [("{p}", None), (" {p} ", None), ("{p},7", None),
                              ("{p65}", None), ("+{p}", "127.0.0.1      ignored"),
                              ("{p}", "127.000.000.001")]:
            with self.subTest(port=port_text, ip=ip):
                server = Server([b"ok"])
                text = port_text.format(p=server.port, p65=server.port + 65536)
                env = {"SorvelListenPort": text}
                if ip:
                    env["SorvelListenIP"] = ip
                r = PREFIX.run(EXE, "x", env=env, unset=("SorvelListenIP",))
                server.finish()
                self.assertEqual((r.status, r.out, r.err), (0, b"ok", b""))
                self.assertEqual(bytes(server.received), b"repl_x\r\n")

    def test_defaults(self):
        # Unset or blank settings: 127.0.0.1, port 39999.
        try:
            server = Server([b"default"], port=39999)
        except OSError:
            self.skipTest("port 39999 is taken on this machine")
        r = PREFIX.run(EXE, "x", env={"SorvelListenIP": "   ", "SorvelListenPort": "   "})
        server.finish()
        self.assertEqual((r.out, bytes(server.received)), (b"default", b"repl_x\r\n"))

    def test_port_that_is_no_integer(self):
        # The error, its read status on the error stream, no connection.
        for text, code in [("abc", b"1"), ("39999x", b"2"), ("+", b"1"), (",5", b"1"),
                           ("99999999999", b"3")]:
            with self.subTest(text=text):
                r, wire, server = run("x", port=text)
                self.assertEqual(r.status, 0)
                self.assertEqual(r.out, b" ERROR: PORT COULD NOT BE DETERMINED\r\n")
                self.assertEqual(r.err, b" ERRORCODE: " + code + b"\r\n")
                self.assertEqual(server.connections, 0)


class RefusedConnection(unittest.TestCase):
    def refused(self, port_text, ip=None):
        env = {"SorvelListenPort": port_text}
        if ip:
            env["SorvelListenIP"] = ip
        return PREFIX.run(EXE, "x", env=env, unset=("SorvelListenIP",))

    def test_four_lines(self):
        # Nobody listens: the address line (port right-adjusted in 5 columns,
        # asterisks above 99999), the hint on standard output, the failure
        # and Winsock's error 10061 left-adjusted in 8 columns on the error
        # stream.
        p = free_port()
        for port_text, shown in [(str(p), b"%5d" % p), (str(p + 131072), b"*****")]:
            with self.subTest(port=port_text):
                r = self.refused(port_text)
                self.assertEqual(r.status, 0)
                self.assertEqual(r.out, b"ADDRESS: 127.0.0.1:" + shown + b"\r\n" + CONNECT_HINT)
                self.assertEqual(r.err, b"FAILED: CONNECTION TO SORVEL SERVER COULD NOT BE "
                                 b"ESTABLISHED\r\nERRORCODE: 10061   \r\n")

    def test_host_name_is_no_address(self):
        r = self.refused("80", ip="localhost")
        self.assertEqual(r.out, b"ADDRESS: localhost:   80\r\n" + CONNECT_HINT)
        self.assertRegex(r.err, rb"\AFAILED: [^\r]*\r\nERRORCODE: [0-9][0-9 ]{7}\r\n\Z")


class Interactive(unittest.TestCase):
    def check_banner(self, head):
        self.assertEqual(head[0:2], [b" ", b" "])
        for line in head[2:11]:
            self.assertRegex(line, rb"\A [ @]{30,37}\Z")
            self.assertIn(b"@", line)
            self.assertFalse(line.endswith(b" "))
        self.assertEqual(head[11:16], [b" ", b"      Korvinex", b" ",
                                       b"      Sorvel Connect - 2024.0.0.0", b" "])

    def test_prompt_loop(self):
        # Blank lines prompt again without sending; a line starting with a
        # blank is sent as typed, even " q"; the line as typed, not lower-cased;
        # each reply ends with a line end; a quit word in any case, with
        # trailing blanks, ends the program without a pause.
        for quit_word in [b"q", b"quit", b"exit", b"ExIt", b"QUIT   "]:
            with self.subTest(quit=quit_word):
                r, wire, _ = run(script=[b"R1", b"R2", b"R3"],
                                 stdin=b"Hello\n\n   \n q\n  Status x  \n" + quit_word + b"\n")
                self.assertEqual(wire, b"repl_Hello\r\nrepl_ q\r\nrepl_  Status x\r\n")
                head, rest = banner_lines(r.out)
                self.check_banner(head)
                self.assertEqual(rest, b">>R1\r\n>>>>>>R2\r\n>>R3\r\n>>")
                self.assertEqual((r.status, r.err), (0, b""))

    def test_hello_is_twelve_bytes(self):
        r, wire, _ = run(script=[b"hi"], stdin=b"hello\nq\n")
        self.assertEqual(wire, b"repl_hello\r\n")
        self.assertEqual(len(wire), 12)

    def test_end_of_input_at_the_prompt(self):
        r, wire, _ = run(script=[b"R"], stdin=b"one\n")
        self.assertEqual(wire, b"repl_one\r\n")
        self.assertTrue(r.out.endswith(b">>R\r\n>>"))
        self.assertEqual(r.err, b" ERROR: END OF CONSOLE INPUT\r\n")
        self.assertNotEqual(r.status, 0)

    def test_errors_wait_at_the_pause_prompt(self):
        # Interactive errors pause; a typed line runs in the command
        # interpreter and the prompt comes back; Enter ends the program.
        r, _, _ = run(port="abc", stdin=b"echo typed at the pause\n\n")
        head, rest = banner_lines(r.out)
        self.check_banner(head)
        self.assertEqual(r.status, 0)
        lines = rest.split(b"\r\n")
        self.assertEqual(lines[0], b" ERROR: PORT COULD NOT BE DETERMINED")
        self.assertIn(b"typed at the pause", lines[2])
        self.assertEqual(lines[1], lines[3])  # the prompt, shown again
        self.assertRegex(lines[1], rb"(?i)enter")
        self.assertEqual(r.err, b" ERRORCODE: 1\r\n")

        p = free_port()
        r = PREFIX.run(EXE, stdin=b"", env={"SorvelListenPort": str(p)})
        head, rest = banner_lines(r.out)
        self.assertEqual(rest.split(b"\r\n")[0:2], [b"ADDRESS: 127.0.0.1:%5d" % p, CONNECT_HINT[:-2]])
        self.assertRegex(rest.split(b"\r\n")[2], rb"(?i)enter")
        self.assertEqual(r.status, 0)

    def test_send_after_the_server_closed(self):
        r, _, _ = run(script=[b"one", "close"], stdin=b"a\nb\nc\nq\n")
        self.assertEqual((r.status, r.err), (0, b""))
        self.assertTrue(banner_lines(r.out)[1].startswith(b">>one\r\n>>"))
        self.assertTrue(r.out.endswith(b">>"))


if __name__ == "__main__":
    winetest.main()
