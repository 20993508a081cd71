#!/usr/bin/env python3
"""The Lua debugger end to end: a small Debug Adapter Protocol client of our own drives the built
gameclient (headless, fast) over TCP on loopback, as an editor would.

Usage: dap_test.py GAMECLIENT DEMO_RESOURCES [unittest options]
"""
import json
import os
import queue
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import unittest

HOST = None
DEMO_RESOURCES = None
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
WAIT = 20  # seconds before a missing answer fails the test (a guard, not a measurement)


def markers(path):
    """Line numbers of the "-- @name" markers of a fixture file."""
    found = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = re.search(r"-- @(\w+)", line)
            if m:
                found[m.group(1)] = number
    return found


class Editor:
    """The editor's side of the protocol: Content-Length framed JSON over one socket."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
        self.buffer = b""
        self.seq = 1
        self.events = []  # every event received, in order

    def close(self):
        self.sock.close()

    def send_raw(self, data):
        self.sock.sendall(data)

    def send_body(self, body):
        self.send_raw(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def request(self, command, arguments=None):
        seq = self.seq
        self.seq += 1
        message = {"seq": seq, "type": "request", "command": command}
        if arguments is not None:
            message["arguments"] = arguments
        self.send_body(json.dumps(message).encode())
        return seq

    def read_message(self):
        while True:
            end = self.buffer.find(b"\r\n\r\n")
            if end >= 0:
                header = self.buffer[:end].decode()
                length = int(re.search(r"Content-Length: (\d+)", header).group(1))
                if len(self.buffer) >= end + 4 + length:
                    body = self.buffer[end + 4:end + 4 + length]
                    self.buffer = self.buffer[end + 4 + length:]
                    return json.loads(body)
            chunk = self.sock.recv(65536)
            if not chunk:
                raise EOFError("the debugger closed the connection")
            self.buffer += chunk

    def response(self, seq):
        while True:
            message = self.read_message()
            if message["type"] == "event":
                self.events.append(message)
            elif message["type"] == "response" and message["request_seq"] == seq:
                return message

    def call(self, command, arguments=None):
        """A request that must succeed; its body."""
        reply = self.response(self.request(command, arguments))
        if not reply["success"]:
            raise AssertionError("%s failed: %s" % (command, reply.get("message")))
        return reply.get("body", {})

    def event(self, name, where=lambda body: True):
        """The first event `name` (already received or next) whose body satisfies `where`."""
        for i, message in enumerate(self.events):
            if message["event"] == name and where(message.get("body", {})):
                del self.events[: i + 1]
                return message.get("body", {})
        while True:
            message = self.read_message()
            if message["type"] != "event":
                continue
            if message["event"] == name and where(message.get("body", {})):
                return message.get("body", {})
            self.events.append(message)

    def stopped(self):
        return self.event("stopped")

    def top(self):
        return self.call("stackTrace", {"threadId": 1})["stackFrames"][0]

    def variables(self, reference):
        return {v["name"]: v for v in self.call("variables", {"variablesReference": reference})["variables"]}

    def scope(self, frame_id, name):
        for s in self.call("scopes", {"frameId": frame_id})["scopes"]:
            if s["name"] == name:
                return self.variables(s["variablesReference"])
        raise AssertionError("no scope " + name)

    def evaluate(self, expression, frame_id=None, context="repl"):
        arguments = {"expression": expression, "context": context}
        if frame_id is not None:
            arguments["frameId"] = frame_id
        return self.call("evaluate", arguments)

    def outputs(self):
        return [e["body"]["output"] for e in self.events if e["event"] == "output"]


class Game:
    """gameclient headless and fast with --debug 0 --debug-wait, in a private copy of the demo
    resources with the fixture scripts under lua/."""

    def __init__(self, input_lines, extra=(), relative_resources=False):
        self.dir = tempfile.mkdtemp(prefix="dap-test-")
        self.resources = os.path.join(self.dir, "res")
        shutil.copytree(DEMO_RESOURCES, self.resources)
        for name in ("debuggee.lua", "dbg_helper.lua"):
            shutil.copy(os.path.join(DATA, name), os.path.join(self.resources, "lua", name))
        self.debuggee = os.path.realpath(os.path.join(self.resources, "lua", "debuggee.lua"))
        self.helper = os.path.realpath(os.path.join(self.resources, "lua", "dbg_helper.lua"))
        with open(os.path.join(self.dir, "input.txt"), "w") as f:
            f.write("\n".join(input_lines) + "\n")
        command = [HOST, "--headless", "--fast", "--size", "1280x720", "--frames", "100000",
                   "--writable", os.path.join(self.dir, "writable"),
                   "--resources", "res" if relative_resources else self.resources,
                   "--run-lua", self.debuggee, "--input", os.path.join(self.dir, "input.txt"),
                   "--debug", "0", "--debug-wait"] + list(extra)
        self.process = subprocess.Popen(command, cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.out = []
        self.err = []
        self.stdout_lines = queue.Queue()
        ports = queue.Queue()

        def read_err():
            for raw in self.process.stderr:
                line = raw.decode(errors="replace")
                self.err.append(line)
                m = re.search(r"debugger: listening on 127\.0\.0\.1:(\d+)", line)
                if m:
                    ports.put(int(m.group(1)))

        def read_out():
            for raw in self.process.stdout:
                line = raw.decode(errors="replace")
                self.out.append(line)
                self.stdout_lines.put(line)

        self.readers = [threading.Thread(target=read_err, daemon=True),
                        threading.Thread(target=read_out, daemon=True)]
        for reader in self.readers:
            reader.start()
        try:
            self.port = ports.get(timeout=WAIT)
        except queue.Empty:
            self.process.kill()
            raise AssertionError("no listening line:\n" + "".join(self.err))

    def wait_for_output(self, text):
        """Blocks until the game prints a line containing `text`."""
        if any(text in line for line in self.out):
            return
        while True:
            line = self.stdout_lines.get(timeout=WAIT)
            if text in line:
                return

    def stop(self):
        """Ends the run (SIGTERM, as the user would) and returns its exit status."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        status = self.process.wait(timeout=WAIT)
        for reader in self.readers:
            reader.join(timeout=WAIT)
        self.process.stdout.close()
        self.process.stderr.close()
        shutil.rmtree(self.dir, ignore_errors=True)
        return status

    def log(self):
        return "".join(self.err)


def start_session(game, breakpoints=None, exceptions=()):
    """initialize, attach, the breakpoints {path: [breakpoint, ...]}, exceptions, configurationDone."""
    editor = Editor(game.port)
    capabilities = editor.call("initialize", {"adapterID": "test", "linesStartAt1": True,
                                              "columnsStartAt1": True, "pathFormat": "path"})
    assert capabilities["supportsConfigurationDoneRequest"]
    editor.event("initialized")
    editor.call("attach", {})
    for path, lines in (breakpoints or {}).items():
        editor.call("setBreakpoints", {"source": {"path": path}, "breakpoints": lines})
    editor.call("setExceptionBreakpoints", {"filters": list(exceptions)})
    editor.call("configurationDone")
    return editor


class Debugger(unittest.TestCase):
    def setUp(self):
        self.lines = markers(os.path.join(DATA, "debuggee.lua"))
        self.helper_lines = markers(os.path.join(DATA, "dbg_helper.lua"))

    def finish(self, game, editor):
        editor.close()
        status = game.stop()
        self.assertEqual(status, 0, game.log())
        for fault in ("ERROR: AddressSanitizer", "runtime error:", "LeakSanitizer"):
            self.assertNotIn(fault, game.log())

    def test_tap_breakpoint_steps_variables_and_evaluate_then_disconnect_resumes(self):
        game = Game(["5 tap 360 536"])
        try:
            editor = start_session(game, {game.debuggee: [{"line": self.lines["tap"]}]})
            stop = editor.stopped()
            self.assertEqual(stop["reason"], "breakpoint")
            frame = editor.top()
            self.assertEqual((frame["line"], frame["source"]["path"]), (self.lines["tap"], game.debuggee))
            self.assertEqual(editor.call("threads")["threads"], [{"id": 1, "name": "main"}])

            # The handler's upvalue `state`: a table, its nested table, an engine object in it.
            upvalues = editor.scope(frame["id"], "Upvalues")
            state = editor.variables(upvalues["state"]["variablesReference"])
            self.assertEqual((state["taps"]["value"], state["name"]["value"]), ("0", '"fixture"'))
            items = editor.variables(state["list"]["variablesReference"])
            self.assertEqual([(k, v["value"]) for k, v in items.items()], [("[1]", "10"), ("[2]", "20"), ("[3]", "30")])
            self.assertEqual(state["button"]["type"], "XButton")
            button = editor.variables(state["button"]["variablesReference"])
            self.assertEqual(button["[type]"]["value"], "XButton")
            # Its own getters report its state: the window's id is its tag.
            self.assertEqual((button["getTag()"]["value"], button["isVisible()"]["value"]), ("2", "true"))
            self.assertEqual(button["GetWindowText()"]["value"], '"Play"')
            globals_ = editor.scope(frame["id"], "Globals")
            self.assertIn("ticks", globals_)

            # Step over to the call, into `add`, out again to the line after the call.
            editor.call("next", {"threadId": 1})
            self.assertEqual(editor.stopped()["reason"], "step")
            frame = editor.top()
            self.assertEqual(frame["line"], self.lines["call"])
            self.assertEqual(editor.scope(frame["id"], "Locals")["before"]["value"], "0")
            editor.call("stepIn", {"threadId": 1})
            editor.stopped()
            trace = editor.call("stackTrace", {"threadId": 1})["stackFrames"]
            self.assertEqual((trace[0]["name"], trace[0]["line"]), ("add", self.lines["sum"]))
            self.assertEqual(trace[1]["line"], self.lines["call"])
            locals_ = editor.scope(trace[0]["id"], "Locals")
            self.assertEqual((locals_["a"]["value"], locals_["b"]["value"]), ("0", "1"))
            # Evaluation sees the selected frame, not only the top one.
            self.assertEqual(editor.evaluate("a + b * 10", trace[0]["id"])["result"], "10")
            self.assertEqual(editor.evaluate("before", trace[1]["id"], "hover")["result"], "0")
            editor.call("stepOut", {"threadId": 1})
            editor.stopped()
            frame = editor.top()
            self.assertEqual(frame["line"], self.lines["print"])
            self.assertEqual(editor.evaluate("state.taps", frame["id"])["result"], "1")
            # An assignment in the frame changes the local the handler goes on with.
            editor.evaluate("before = 41", frame["id"])
            self.assertEqual(editor.evaluate("before + 1", frame["id"])["result"], "42")
            result = editor.evaluate("state.button", frame["id"])
            self.assertTrue(result["result"].startswith("XButton"), result)
            self.assertGreater(result["variablesReference"], 0)
            failed = editor.response(editor.request("evaluate", {"expression": "nosuch.field", "frameId": frame["id"]}))
            self.assertFalse(failed["success"])
            self.assertIn("nosuch", failed["message"])

            # Leaving while stopped lets the game go on: the handler prints, frames run again.
            editor.call("disconnect", {})
            game.wait_for_output("fixture: tapped 1")
            game.wait_for_output("fixture: tick 100")
        finally:
            self.finish(game, editor)

    def test_break_on_error_pause_and_bad_messages(self):
        game = Game(["5 tap 640 536"])
        try:
            editor = start_session(game, exceptions=["error"])
            stop = editor.stopped()
            self.assertEqual(stop["reason"], "exception")
            self.assertIn("attempt to index local 'broken'", stop["text"])
            frame = editor.top()
            self.assertEqual((frame["line"], frame["source"]["path"]), (self.lines["broken"], game.debuggee))
            self.assertEqual(editor.scope(frame["id"], "Locals")["broken"]["value"], "nil")
            # Not reported yet: the engine logs the error once the editor lets it go.
            self.assertFalse(any("error in handler" in line for line in game.err))
            # A function scheduled from the editor's console fails in the next frame: stopped too.
            entry = editor.evaluate("Director:instance():getScheduler():scheduleScriptFunc("
                                    "function() local why = 'scheduled failure' error(why) end, 0, false)")["result"]
            editor.call("continue", {"threadId": 1})
            editor.event("output", lambda b: "error in handler" in b["output"] and b["category"] == "stderr")
            stop = editor.stopped()
            self.assertEqual(stop["reason"], "exception")
            self.assertIn("scheduled failure", stop["text"])
            frame = editor.top()
            self.assertEqual(editor.scope(frame["id"], "Locals")["why"]["value"], '"scheduled failure"')
            editor.evaluate("Director:instance():getScheduler():unscheduleScriptEntry(%s)" % entry, frame["id"])
            # A condition that never ends is stopped by an instruction count and shown, not left to
            # hang the game.
            loop = "(function() while true do pcall(function() while true do end end) end end)()"
            editor.call("setBreakpoints", {"source": {"path": game.debuggee},
                                           "breakpoints": [{"line": self.lines["sched"], "condition": loop}]})
            editor.call("continue", {"threadId": 1})
            stop = editor.stopped()
            self.assertEqual(stop["reason"], "breakpoint")
            self.assertIn("evaluation stopped after", stop["text"])
            editor.call("setBreakpoints", {"source": {"path": game.debuggee}, "breakpoints": []})
            editor.call("continue", {"threadId": 1})

            # Pause while the game runs: the next Lua line stops (the scheduled function).
            editor.call("pause", {"threadId": 1})
            self.assertEqual(editor.stopped()["reason"], "pause")
            frame = editor.top()
            self.assertIn(frame["source"]["path"], (game.debuggee, game.helper))
            ticks = int(editor.evaluate("ticks")["result"])
            self.assertGreater(ticks, 0)

            # Outside input: each bad message gets an error response and the session goes on.
            bad = [
                b"Content-Length: 9\r\n\r\n{\"seq\": 1",                   # truncated JSON
                b"Content-Length: 5\r\n\r\nhello",                        # not JSON
                b"Content-Length: 2\r\n\r\n[]",                           # not a request
                b"Content-Length: 26\r\n\r\n{\"type\":\"request\",\"seq\":7}",  # no command
                b"Content-Type: json\r\n\r\n",                            # no length
                b"X-Padding: " + b"p" * 3000 + b"\r\nContent-Length: 2\r\n\r\n",  # header too long
                b"Content-Length: 2000000\r\n\r\n" + b"x" * 2000000,      # over the limit, sent
            ]

            def refused(message):
                editor.send_raw(message)
                reply = editor.read_message()
                while reply["type"] != "response":
                    reply = editor.read_message()
                self.assertFalse(reply["success"], (message[:40], reply))
                self.assertTrue(reply["message"], reply)

            for message in bad:
                refused(message)
            # Stopped all along: the session still answers.
            self.assertEqual(editor.top()["id"], frame["id"])
            refused(b"Content-Length: 99999999999\r\n\r\n")  # over the limit, never sent
            # "99999999999" bytes would be skipped: a new connection is the only way on. The
            # client must still run and take the editor.
            editor.close()
            editor = Editor(game.port)
            editor.call("initialize", {"adapterID": "test"})
            reply = editor.response(editor.request("frobnicate"))
            self.assertFalse(reply["success"])
            self.assertIn("frobnicate", reply["message"])
            editor.call("disconnect", {})
            game.wait_for_output("fixture: tick %d" % ((ticks // 100 + 1) * 100))
        finally:
            self.finish(game, editor)

    def test_conditions_hit_counts_log_points_and_hot_reload(self):
        # Relative --resources: module chunk names are relative and are mapped to files.
        game = Game(["8 key f5"], extra=["--watch"], relative_resources=True)
        try:
            editor = start_session(game, {
                game.debuggee: [{"line": self.lines["ready"]},
                                {"line": self.lines["sched"], "logMessage": "tick {ticks} of {\"x\"}"}],
                game.helper: [{"line": self.helper_lines["count"], "hitCondition": "3"},
                              {"line": self.helper_lines["never"]}],
            })
            self.assertEqual(editor.stopped()["reason"], "breakpoint")
            self.assertEqual(editor.top()["line"], self.lines["ready"])
            editor.call("continue", {"threadId": 1})
            editor.stopped()
            frame = editor.top()
            self.assertEqual((frame["line"], frame["source"]["path"]), (self.helper_lines["count"], game.helper))
            self.assertEqual(editor.evaluate("n", frame["id"])["result"], "3")
            self.assertEqual([o for o in editor.outputs() if o.startswith("tick ")],
                             ["tick 0 of x\n", "tick 1 of x\n", "tick 2 of x\n"])

            # A second version of the module is saved; F5 reloads it at frame 8, and the condition
            # (which reads the module's upvalue) holds only in the new code.
            with open(os.path.join(DATA, "dbg_helper.lua"), encoding="utf-8") as f:
                second = f.read().replace("local version = 1", "local version = 2 -- saved again")
            with open(game.helper, "w", encoding="utf-8") as f:
                f.write(second)
            editor.call("setBreakpoints", {"source": {"path": game.debuggee}, "breakpoints": []})
            reply = editor.call("setBreakpoints", {"source": {"path": game.helper}, "breakpoints": [
                {"line": self.helper_lines["tick"], "condition": "version == 2"},
                {"line": self.helper_lines["count"], "hitCondition": "often"}]})
            self.assertEqual([b["verified"] for b in reply["breakpoints"]], [True, False])
            editor.call("continue", {"threadId": 1})
            editor.stopped()
            frame = editor.top()
            self.assertEqual((frame["line"], frame["source"]["path"]), (self.helper_lines["tick"], game.helper))
            self.assertEqual(editor.evaluate("version", frame["id"])["result"], "2")
            self.assertGreater(int(editor.evaluate("n", frame["id"])["result"]), 3)
            self.assertIn("reload: %s reloaded" % game.helper, game.log())
            # The client ends with the editor still attached: it is told.
            editor.call("setBreakpoints", {"source": {"path": game.helper}, "breakpoints": []})
            editor.call("continue", {"threadId": 1})
            # Lua print reaches the editor as the game's standard output.
            editor.event("output", lambda b: b["category"] == "stdout" and b["output"] == "fixture: tick 100\n")
            game.process.send_signal(signal.SIGTERM)
            editor.event("terminated")
        finally:
            self.finish(game, editor)


if __name__ == "__main__":
    HOST, DEMO_RESOURCES = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
