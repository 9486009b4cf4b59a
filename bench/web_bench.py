#!/usr/bin/env python3
"""The page's speed in headless Chromium with software WebGL at 1024 x 768: when its first frame
is shown, and the frame figures (the page's stats lines) of a playthrough in real time.

    bench/web_bench.py [WEB_DIR] [SCRIPT] [SECONDS]

Defaults: build-web/, bench/level2_playthrough.txt (through the run-and-jump game), 70 s."""
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
sys.path.insert(0, os.path.join(root, "tests", "web"))
import cdp  # noqa: E402

web_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build-web"))
script = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "level2_playthrough.txt")
seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 70.0

folder = tempfile.mkdtemp(prefix="qb-web-bench-")
for name in os.listdir(web_dir):
    if name.startswith("quenbrook.") or name == "links.json":
        shutil.copy(os.path.join(web_dir, name), folder)
shutil.copy(script, os.path.join(folder, "script.txt"))
size = sum(os.path.getsize(os.path.join(folder, n)) for n in os.listdir(folder)
           if n.startswith("quenbrook."))
server = subprocess.Popen([sys.executable, os.path.join(root, "scripts", "web-serve.py"), folder],
                          stdout=subprocess.PIPE)
url = server.stdout.readline().decode().strip()
try:
    with cdp.Browser(1024, 768) as browser:
        page = browser.open("about:blank")
        # Every animation frame's time and the game's step then: the frame rate the page got.
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.qbFrameLog = [];
            (function tick(now) {
                qbFrameLog.push([now, (window.Module && Module.qbSteps) || 0]);
                requestAnimationFrame(tick);
            })(0);"""})
        page.send("Emulation.setDeviceMetricsOverride",
                  {"width": 1024, "height": 768, "deviceScaleFactor": 1, "mobile": False})
        page.navigate(f"{url}quenbrook.html?input=script.txt&seed=1&stats&run-for={seconds}")
        page.wait_for(lambda: any("stopped after" in line for line in page.logs()),
                      seconds * 4 + 60, "the end of the run")
        first = page.evaluate("Module.qbFirstFrameMs")
        print(f"web page {size / 1e6:.2f} MB (page, script, wasm, assets); "
              f"first frame {first:.0f} ms after the page began loading")
        for line in page.logs():
            if line.startswith("stats "):
                print(line)
        # The run-and-jump stretch of the Level 2 playthrough (from 50 s on).
        log = page.evaluate("qbFrameLog")
        gaps = sorted(b[0] - a[0] for a, b in zip(log, log[1:]) if a[1] >= 50 * 60)
        if gaps:
            print(f"animation frames from 50 s on: {len(gaps)}, median interval "
                  f"{gaps[len(gaps) // 2]:.1f} ms, p95 {gaps[int(len(gaps) * 0.95)]:.1f} ms")
finally:
    server.terminate()
    shutil.rmtree(folder, ignore_errors=True)
