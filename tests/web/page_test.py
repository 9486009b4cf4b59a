#!/usr/bin/env python3
"""The web build in headless Chromium: what it draws, taps, traces, keeps and refuses.

    page_test.py WEB_DIR QUENBROOK BENCH_DIR [CASE ...]

WEB_DIR is the built page's folder, QUENBROOK the desktop binary (the reference), BENCH_DIR the
folder of the playthrough scripts. Each case prints "ok NAME" or "FAIL NAME: why"; the last line
is "N passed, N failed"."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import pictures  # noqa: E402

WEB_DIR, QUENBROOK, BENCH_DIR = (os.path.abspath(p) for p in sys.argv[1:4])
WANTED = sys.argv[4:]
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TRACE_LINE = re.compile(r"^\d+\.\d{3} [a-z]+")
WIDTH, HEIGHT = 1024, 768


class Server:
    """scripts/web-serve.py over a folder of its own: the page, and what a case puts beside it."""

    def __init__(self, folder):
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "scripts", "web-serve.py"), folder],
            stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        self.url = self.process.stdout.readline().decode().strip()
        if not self.url.startswith("http://"):
            raise RuntimeError("the server did not start")

    def close(self):
        self.process.terminate()
        self.process.wait()


def served_copy(damage=None):
    """A folder holding the page and the playthrough scripts; `damage(folder)` may spoil it."""
    folder = tempfile.mkdtemp(prefix="qb-web-")
    for name in os.listdir(WEB_DIR):
        if name.startswith("quenbrook.") or name in ("index.html", "links.json"):
            shutil.copy(os.path.join(WEB_DIR, name), folder)
    for name in os.listdir(BENCH_DIR):
        if name.endswith(".txt"):
            shutil.copy(os.path.join(BENCH_DIR, name), folder)
    if damage:
        damage(folder)
    return folder


def open_page(browser, url, before=None):
    """`before`: a script the page runs before its own."""
    page = browser.open("about:blank")
    if before:
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": before})
    page.send("Emulation.setDeviceMetricsOverride",
              {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})
    page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    page.navigate(url)
    return page


def trace_of(page):
    return [line for line in page.logs("log") if TRACE_LINE.match(line)]


def wait_for_trace(page, line, timeout):
    page.wait_for(lambda: any(l.endswith(line) for l in trace_of(page)), timeout, line)


def wait_for_step(page, step):
    page.wait_for(lambda: (page.evaluate("(window.Module && Module.qbSteps) || 0") or 0) >= step, 300,
                  f"step {step}")


def assert_clean(page):
    errors = page.logs("error") + page.exceptions
    assert not errors, f"the console shows errors: {errors[:3]}"


def desktop_trace(script, run_for, seed=1):
    # A first start, as in the browser's new profile.
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run(
            [QUENBROOK, "--headless", "--seed", str(seed), "--run-for", str(run_for), "--input",
             script, "--trace", "--data", data], capture_output=True, text=True, check=True).stdout
    return [line for line in out.splitlines() if TRACE_LINE.match(line)]


def up_to(lines, last):
    for i, line in enumerate(lines):
        if line.endswith(last):
            return lines[: i + 1]
    raise AssertionError(f"no line ending in {last!r} among {len(lines)}")


def view_point(design_x, design_y):
    """A design point (1024 x 768, y up) in page pixels of the full-window canvas."""
    return design_x * WIDTH / 1024.0, (768.0 - design_y) * HEIGHT / 768.0


# --- cases --------------------------------------------------------------------------------

def case_title_drawn(browser, server, work):
    """The title at a given step looks as the desktop's software renderer draws it."""
    steps = 540
    page = open_page(browser, server.url + f"quenbrook.html?seed=1&run-for={steps / 60:.6f}")
    page.wait_for(lambda: any("stopped after" in l for l in page.logs()), 300, "the run's end")
    shot = os.path.join(work, "web-title.png")
    page.screenshot(shot)
    reference = os.path.join(work, "desktop-title.png")
    subprocess.run([QUENBROOK, "--headless", "--seed", "1", "--run-for", f"{steps / 60:.6f}",
                    "--screenshot", reference, "--data", os.path.join(work, "title-data")],
                   check=True, capture_output=True)
    assert f"stopped after {steps} steps" in " ".join(page.logs())
    difference = pictures.compare(shot, reference)
    assert difference.mean < 6.0 and difference.far < 0.02, f"title differs: {difference}"
    assert_clean(page)


def case_play_tapped(browser, server, work):
    """A real touch on Play reaches the level list and starts the sound."""
    page = open_page(browser, server.url + "quenbrook.html?seed=1&trace")
    wait_for_trace(page, "scene Main_Screen", 120)
    # The title takes touches two seconds after it starts (at 7 s).
    wait_for_step(page, 9.5 * 60)
    # Sound waits for the first gesture: no output before it, one running output after it.
    contexts = "(Module.qbAudioContexts || []).map(c => c.state)"
    assert page.evaluate(contexts) == [], page.evaluate(contexts)
    page.tap(*view_point(275, 181))
    wait_for_trace(page, "scene LevelScreen", 120)
    page.wait_for(lambda: page.evaluate(contexts) == ["running"], 30, "the sound started")
    page.screenshot(os.path.join(work, "web-levels.png"))
    assert_clean(page)


def playthrough_case(script, run_for):
    def case(browser, server, work):
        """The playthrough traces in the browser as headless on the desktop, to the popup."""
        expected = up_to(desktop_trace(os.path.join(BENCH_DIR, script), run_for), "overlay StarPopup")
        # Twenty steps a frame: the same steps, sooner.
        lines = plain_chromium_trace(
            server.url + f"quenbrook.html?input={script}&seed=1&trace&fast",
            "overlay StarPopup", 480, work)
        got = up_to(lines, "overlay StarPopup")
        if got != expected:
            for i, (a, b) in enumerate(zip(got, expected)):
                if a != b:
                    raise AssertionError(f"line {i + 1}: browser {a!r}, desktop {b!r}")
            raise AssertionError(f"browser {len(got)} lines, desktop {len(expected)}")
    return case


def plain_chromium_trace(url, last, timeout, work):
    """The page in a plain `chromium --headless=new URL`, its console read from the log."""
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    args = [cdp.find_chromium(), "--headless=new", f"--user-data-dir={profile}",
            f"--window-size={WIDTH},{HEIGHT}", "--use-angle=swiftshader",
            "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--mute-audio", "--enable-logging=stderr", "--v=0", url]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        args.insert(1, "--no-sandbox")
    process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    console = re.compile(r':INFO:CONSOLE[^\]]*\] "(.*)", source: ')
    lines = []
    deadline = time.monotonic() + timeout
    try:
        for raw in process.stderr:
            match = console.search(raw.decode(errors="replace"))
            if match and TRACE_LINE.match(match.group(1)):
                lines.append(match.group(1))
                if match.group(1).endswith(last):
                    break
            if time.monotonic() > deadline:
                raise TimeoutError(f"no {last!r} within {timeout} s")
    finally:
        process.terminate()
        process.wait()
    return lines


def case_reload_keeps_first_start(browser, server, work):
    """The first-start flag written on the first visit is there after a reload."""
    page = open_page(browser, server.url + "quenbrook.html?seed=1&trace")
    wait_for_trace(page, "scene Main_Screen", 120)
    settings = "FS.analyzePath('/data/settings.txt').exists ? FS.readFile('/data/settings.txt', {encoding: 'utf8'}) : ''"
    page.wait_for(lambda: "FirstInstall" in page.evaluate(settings), 20, "the flag written")
    # Stored in the browser, not only in the page's memory.
    page.pump(1.0)
    page.console.clear()
    page.reload()
    page.wait_for(lambda: any("seed" in l for l in trace_of(page)), 60, "the reloaded page")
    assert "FirstInstall" in page.evaluate(settings), "the flag is gone after a reload"
    assert_clean(page)


def case_gate(browser, server, work):
    """A tap on the gate opens nothing; holding two seconds or the right sum does."""
    page = open_page(browser, server.url + "quenbrook.html?seed=1")
    page.wait_for(lambda: page.evaluate("!!(window.Module && Module.qbStarted)"), 120, "the first frame")
    page.evaluate("window.opened = []; window.open = function (url) { opened.push(url); }")
    page.evaluate("Module.qbOpenLink('rate')")
    box = page.evaluate("(() => { const r = document.getElementById('gate-hold')"
                        ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
    page.tap(*box)
    page.pump(2.5)
    assert page.evaluate("opened.length") == 0, "a single tap opened the link"
    assert page.evaluate("!document.getElementById('gate').hidden"), "the gate closed on a tap"
    point = [{"x": box[0], "y": box[1], "id": 1}]
    page.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
    page.pump(2.3)
    page.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    page.pump(0.2)
    links = page.evaluate("fetch('links.json').then(r => r.json())")
    assert page.evaluate("opened") == [links["rate"]], page.evaluate("opened")
    # The sum: a wrong answer opens nothing, the right one the link.
    page.evaluate("Module.qbOpenLink('moreGames')")
    question = page.evaluate("document.getElementById('gate-question').textContent")
    a, b = (int(n) for n in re.findall(r"\d+", question))
    for answer, opened in ((a + b + 1, 1), (a + b, 2)):
        page.evaluate(f"document.getElementById('gate-answer').value = '{answer}';"
                      "document.getElementById('gate-form').requestSubmit()")
        assert page.evaluate("opened.length") == opened, (answer, page.evaluate("opened"))
    assert page.evaluate("opened[1]") == links["moreGames"]
    assert_clean(page)


def case_share(browser, server, work):
    """The popup's share button hands the screenshot to the Web Share API, else downloads it."""
    with open(os.path.join(BENCH_DIR, "level1_playthrough.txt")) as f:
        script = f.read() + "32.0 tap 710 173\n"
    folder = served_copy(write("share.txt", script))
    own = Server(folder)
    try:
        # The share goes to a stand-in of the share sheet; without one the picture downloads.
        page = open_page(browser, own.url + "quenbrook.html?seed=1&trace&fast&input=share.txt",
                         """(() => {
            window.shared = []; window.downloaded = [];
            const file = f => [f.name, f.type, f.size];
            navigator.canShare = d => !!d.files;
            navigator.share = d => { shared.push(file(d.files[0])); return Promise.resolve(); };
            HTMLAnchorElement.prototype.click = function () { downloaded.push(this.download); };
        })()""")
        page.wait_for(lambda: page.evaluate("shared.length") == 1, 120, "the share")
        shared = page.evaluate("shared")
        assert len(shared) == 1 and shared[0][:2] == ["ScreenShot.png", "image/png"], shared
        assert shared[0][2] > 1000, shared
        assert page.evaluate("downloaded") == []
        page.evaluate("navigator.canShare = undefined; Module.qbShare('/data/ScreenShot.png')")
        assert page.evaluate("downloaded") == ["ScreenShot.png"]
        assert_clean(page)
    finally:
        own.close()
        shutil.rmtree(folder, ignore_errors=True)


def bad_input_case(query, damage, expected):
    def case(browser, server, work):
        """Bad input: one console line, and the game goes on to the title."""
        folder = served_copy(damage)
        own = Server(folder)
        try:
            page = open_page(browser, own.url + "quenbrook.html?seed=1&trace" + query)
            wait_for_trace(page, "scene Main_Screen", 120)
            said = [l for l in page.logs() if re.search(expected, l)]
            assert len(said) == 1, f"lines matching {expected!r}: {said}"
            assert not page.exceptions, page.exceptions
        finally:
            own.close()
            shutil.rmtree(folder, ignore_errors=True)
    return case


def write(name, text):
    def damage(folder):
        with open(os.path.join(folder, name), "w") as out:
            out.write(text)
    return damage


def spoil_packed(asset):
    """Overwrites one asset's bytes inside the pack, at the place the loader's table gives."""
    def damage(folder):
        with open(os.path.join(folder, "quenbrook.js")) as script:
            table = script.read()
        match = re.search(r'"filename":\s*"/assets/' + re.escape(asset) +
                          r'",\s*"start":\s*(\d+),\s*"end":\s*(\d+)', table)
        assert match, f"{asset} is not in the pack"
        start, end = int(match.group(1)), int(match.group(2))
        with open(os.path.join(folder, "quenbrook.data"), "r+b") as pack:
            pack.seek(start)
            pack.write(b"\x5a" * (end - start))
    return damage


def case_blank_page_says_why(browser, server, work):
    """Without its wasm the page says on itself that the game could not start."""
    folder = served_copy(lambda f: os.remove(os.path.join(f, "quenbrook.wasm")))
    own = Server(folder)
    try:
        page = open_page(browser, own.url + "quenbrook.html")
        status = "(document.getElementById('status') || {}).textContent || ''"
        page.wait_for(lambda: "Reload" in page.evaluate(status), 120, "a reason shown")
    finally:
        own.close()
        shutil.rmtree(folder, ignore_errors=True)


CASES = {
    "title_drawn": case_title_drawn,
    "play_tapped": case_play_tapped,
    "level1_trace": playthrough_case("level1_playthrough.txt", 33),
    "level2_trace": playthrough_case("level2_playthrough.txt", 136),
    "reload_keeps_first_start": case_reload_keeps_first_start,
    "gate": case_gate,
    "share": case_share,
    "unknown_option": bad_input_case("&bogus=1", None, r'unknown page option "bogus"'),
    "missing_script": bad_input_case("&input=nowhere.txt", None, r"nowhere\.txt.*not loaded"),
    "unparseable_script": bad_input_case("&input=bad.txt", write("bad.txt", "1.0 jump 3 4\n"),
                                         r"input script not played"),
    "damaged_asset": bad_input_case("", spoil_packed("Main_Sound_ON.png"), r"Main_Sound_ON"),
    "blank_page_says_why": case_blank_page_says_why,
}


def main():
    names = WANTED or list(CASES)
    passed = failed = 0
    work = tempfile.mkdtemp(prefix="qb-web-test-")
    folder = served_copy()
    server = Server(folder)
    try:
        for name in names:
            with cdp.Browser(WIDTH, HEIGHT) as browser:
                try:
                    CASES[name](browser, server, work)
                    print(f"ok {name}", flush=True)
                    passed += 1
                except Exception as error:  # noqa: BLE001 - every failure is reported
                    print(f"FAIL {name}: {error}", flush=True)
                    traceback.print_exc()
                    failed += 1
    finally:
        server.close()
        shutil.rmtree(folder, ignore_errors=True)
        if os.environ.get("QB_KEEP_WEB_SHOTS"):
            print(f"pictures kept in {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


sys.exit(main())
