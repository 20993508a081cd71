#!/usr/bin/env python3
"""The demo: the whole start-up path of the client against demo servers on loopback.

It builds a newer resource archive (the start script, its screen and a block of data), serves it
with a version file from nginx, runs the demo game server for the channel login (message 259) and
starts the client with the demo's resources pointed at both. The client then goes launch -> splash
-> update (download with progress, unpack) -> channel login -> the start script from the archive.
A picture of each stage goes to the output folder; the run ends with one summary line.
Headless by default (the client ends itself after the start script's first frames); --window
shows a real window and keeps running until it is closed. With --refuse the game server refuses
the login, and the run ends once the client shows the refusal.

The archive is signed as a studio signs a release: a key pair is made for the run (tools'
signrelease, beside the host), the archive gets its detached signature quil.<version>.zip.sig and
the run's config.xml names the public key, so the client installs only what was signed.

A headless run ends on the event it waits for (the start script's first frame, or the refusal), not
after a number of frames: a busy machine only takes longer. A wall-clock guard (--timeout) ends a run
that never gets there, loudly.
"""
import queue
import threading
import argparse
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
from game_server import GameServer  # noqa: E402

SERVER_VERSION = "1.0.1"
STAGE = re.compile(r"stage (\w+) at ([0-9.]+) ms")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def build_archive(path, end_after_start, payload_bytes, start_error=False):
    with open(os.path.join(HERE, "update", "start.lua"), encoding="utf-8") as f:
        script = f.read()
    if start_error:
        # A scripter's slip in the start script: the error panel must show it over the login screen.
        script = script.replace("Director:instance():replaceScene(scene)", "Director:instance():replaceScene(scene)\n"
                                "local player = nil\nprint(player.name)")
    if end_after_start:
        script = script.replace("local END_AFTER_START = false", "local END_AFTER_START = true")
    with zipfile.ZipFile(path, "w") as archive:
        archive.writestr("assets/lua/start.lua", script, zipfile.ZIP_DEFLATED)
        archive.write(os.path.join(HERE, "update", "start.xml"), "assets/download/start.xml", zipfile.ZIP_DEFLATED)
        # Data that does not compress, so the download and the unpack both have work to show.
        archive.writestr("assets/download/pack.bin", os.urandom(payload_bytes), zipfile.ZIP_STORED)


class Nginx:
    def __init__(self, folder, docroot, rate):
        self.folder, self.docroot, self.rate, self.proc, self.port = folder, docroot, rate, None, 0

    def start(self):
        for _ in range(5):
            self.port = free_port()
            conf = os.path.join(self.folder, "nginx.conf")
            with open(conf, "w") as f:
                f.write(
                    "daemon off;\nmaster_process off;\nworker_processes 1;\npid %(d)s/nginx.pid;\n"
                    "error_log %(d)s/error.log warn;\nevents { worker_connections 64; }\n"
                    "http {\n  access_log off;\n  default_type application/octet-stream;\n"
                    "  client_body_temp_path %(d)s/tmp;\n  proxy_temp_path %(d)s/tmp;\n"
                    "  fastcgi_temp_path %(d)s/tmp;\n  uwsgi_temp_path %(d)s/tmp;\n  scgi_temp_path %(d)s/tmp;\n"
                    "  server {\n    listen 127.0.0.1:%(p)d;\n    root %(r)s;\n"
                    "    location /res/ { %(l)s }\n  }\n}\n"
                    % {"d": self.folder, "p": self.port, "r": self.docroot,
                       "l": ("limit_rate %s;" % self.rate) if self.rate not in ("", "0") else ""})
            os.makedirs(os.path.join(self.folder, "tmp"), exist_ok=True)
            nginx = shutil.which("nginx") or "/usr/sbin/nginx"
            self.proc = subprocess.Popen([nginx, "-p", self.folder, "-c", conf, "-e", os.path.join(self.folder, "error.log")],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline and self.proc.poll() is None:
                try:
                    socket.create_connection(("127.0.0.1", self.port), 0.2).close()
                    return True
                except OSError:
                    time.sleep(0.05)
            self.stop()
        return False

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc = None


def make_key_and_sign(signer, folder, archive):
    """A key pair for this run (the private key stays in the run's folder) and the archive's .sig.
    Returns the public key's 64 hex digits."""
    key = os.path.join(folder, "demo-release.pem")
    public = subprocess.run([signer, "keygen", key], check=True, capture_output=True, text=True).stdout.strip()
    subprocess.run([signer, "sign", key, archive], check=True, capture_output=True)
    return public


def write_config(resources, http_port, game_port, update_key):
    path = os.path.join(resources, "config.xml")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("127.0.0.1:8761", "127.0.0.1:%d" % http_port)
    text = re.sub(r"<loginPort>\d+</loginPort>", "<loginPort>%d</loginPort>" % game_port, text)
    text = re.sub(r"<port>\d+</port>", "<port>%d</port>" % game_port, text)
    text = re.sub(r"<updateKey>[^<]*</updateKey>", "<updateKey>%s</updateKey>" % update_key, text)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--window", action="store_true", help="a real window, running until closed")
    parser.add_argument("--host", default=os.path.join(ROOT, "build", "release", "bin", "gameclient"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "release", "demo-stages"),
                        help="folder for the stage pictures (emptied first)")
    parser.add_argument("--fast", action="store_true", help="headless: frames back to back, no pacing")
    parser.add_argument("--frames", type=int, help="at most this many frames (default: no limit)")
    parser.add_argument("--timeout", type=float, default=150,
                        help="headless: seconds of wall clock before a run that has not ended fails")
    parser.add_argument("--payload", type=int, default=1500000, help="bytes of data in the archive")
    parser.add_argument("--rate", default="3m",
                        help="the update server's rate for the archive (nginx limit_rate; 0: no limit)")
    parser.add_argument("--refuse", help="the game server refuses the login with this reason")
    parser.add_argument("--net", metavar="LIST",
                        help="run the game connection through the host's network-conditions proxy with "
                             "these conditions, e.g. delay=150,jitter=50 (see gameclient --help)")
    parser.add_argument("--start-error", action="store_true",
                        help="the archive's start script fails: the run checks that the error is shown")
    args, host_args = parser.parse_known_args()

    work = tempfile.mkdtemp(prefix="thornquill-demo-")
    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    www = os.path.join(work, "www")
    os.makedirs(os.path.join(www, "res"))
    with open(os.path.join(www, "version.txt"), "w") as f:
        f.write(SERVER_VERSION)
    with open(os.path.join(www, "apkversion.txt"), "w") as f:
        f.write("1.0.0")
    archive = os.path.join(www, "res", "quil.%s.zip" % SERVER_VERSION)
    build_archive(archive, not args.window, args.payload, args.start_error)
    signer = os.path.join(os.path.dirname(os.path.abspath(args.host)), "signrelease")
    if not os.access(signer, os.X_OK):
        print("demo: FAILED: the signing command %s is missing (build the tools)" % signer)
        return 1
    update_key = make_key_and_sign(signer, work, archive)
    resources = os.path.join(work, "resources")
    shutil.copytree(os.path.join(HERE, "resources"), resources)

    nginx = Nginx(work, www, args.rate)
    game = None
    try:
        if not nginx.start():
            print("demo: FAILED: the update server (nginx) did not start")
            return 1
        game = GameServer(refuse=args.refuse, log=lambda t: print(t, flush=True)).start()
        client_port = game.port
        proxy = []
        if args.net:
            client_port = free_port()
            proxy = ["--proxy", "%d=127.0.0.1:%d" % (client_port, game.port), "--net", args.net]
        write_config(resources, nginx.port, client_port, update_key)
        cmd = [args.host, "--resources", resources, "--writable", os.path.join(work, "writable"),
               "--screenshot", os.path.join(out, "last.png")] + proxy
        if not args.window:
            cmd.append("--headless")
            if args.fast:
                cmd.append("--fast")
        if args.frames:
            cmd += ["--frames", str(args.frames)]
        cmd += host_args
        env = dict(os.environ, THORNQUILL_STAGE_SHOTS=out)
        started = time.monotonic()
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, text=True,
                                errors="replace")
        stages, lines = {}, []
        # The client's output is read on a thread, so the guard runs even while it prints nothing.
        output = queue.Queue()

        def read_output():
            for text in proc.stdout:
                output.put(text)
            output.put(None)

        threading.Thread(target=read_output, daemon=True).start()
        refusal = "msgbox: 错误提示: %s" % args.refuse if args.refuse else None
        refused_at = None
        timed_out = False
        deadline = None if args.window else started + args.timeout
        while True:
            wait = None if deadline is None else max(0.0, deadline - time.monotonic())
            try:
                line = output.get(timeout=wait)
            except queue.Empty:
                timed_out = True
                break
            if line is None:
                break
            lines.append(line)
            m = STAGE.search(line)
            if m:
                stages[m.group(1)] = float(m.group(2))
            if (not line.startswith(("D/", "V/"))) or m:
                sys.stdout.write(line)
            if args.start_error and not args.window and line.startswith("E/lua: error in") and \
                    re.search(r"start\.lua:\d+:", line):
                # What this run waits for: the start script's error reported with its line. The
                # client would go on showing it, so the run ends it as the system would.
                proc.terminate()
            if refusal and refused_at is None and refusal in line:
                # What this run waits for: the client has shown the refusal. Headless it would wait
                # for the player from here on, so the run ends it as the system would (a signal).
                refused_at = (time.monotonic() - started) * 1000
                if not args.window:
                    proc.terminate()
        if timed_out:
            proc.kill()
        try:
            status = proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            status = proc.wait()
        wall = (time.monotonic() - started) * 1000
    finally:
        if game:
            game.stop()
        nginx.stop()
        shutil.rmtree(work, ignore_errors=True)

    pictures = sorted(p for p in os.listdir(out) if p.endswith(".png"))
    with open(os.path.join(out, "log.txt"), "w") as f:
        f.writelines(lines)
    if timed_out:
        print("demo: FAILED: the run had not ended after %.0f s (stages reached: %s); log in %s" %
              (args.timeout, " ".join(stages) or "none", os.path.join(out, "log.txt")))
        return 1
    if args.start_error:
        shown = [l for l in lines if l.startswith("E/lua: error in") and re.search(r"start\.lua:\d+:", l)]
        if not shown:
            print("demo: FAILED: the start script's error was not reported with its line; log in %s" %
                  os.path.join(out, "log.txt"))
            return 1
        print("demo: ok: the start script's error is on the error panel: %s" % shown[0].split(": ", 1)[1].strip())
        return 0
    path = ["splash", "logo", "update", "worker", "downloaded", "login", "start"]
    if args.refuse:
        missing = [s for s in path[:-1] if s not in stages]
        if refused_at is None or missing or "start" in stages:
            print("demo: FAILED: the refusal was %sshown, stages not reached: %s%s; log in %s" %
                  ("" if refused_at is not None else "not ", " ".join(missing) or "none",
                   ", and the start script ran" if "start" in stages else "", os.path.join(out, "log.txt")))
            return 1
        print("demo: ok: the login was refused with \"%s\" %.0f ms after launch, the start script not run, "
              "%d logins, %.0f ms in all" % (args.refuse, refused_at, game.logins, wall))
        return 0
    missing = [s for s in path if s not in stages]
    if status != 0 or missing:
        print("demo: FAILED (exit %d), stages not reached: %s; log in %s" %
              (status, " ".join(missing) or "none", os.path.join(out, "log.txt")))
        return 1
    download = stages["downloaded"] - stages["worker"]
    unpack = stages["login"] - stages["downloaded"]
    print("demo: ok: launch to the start script's first frame %.0f ms (download %.0f ms, unpack %.0f ms), "
          "%d logins, %d pictures in %s, %.0f ms in all%s" %
          (stages["start"], download, unpack, game.logins, len(pictures), out, wall,
           (", through the proxy (%s)" % args.net) if args.net else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
