"""orba36 serve's page in a real browser.

The real orba36 serves on 127.0.0.1 from a folder with the delivered files, a
fixture of today's indices and a small log; the page is opened with its date
and time fixed. Checked: no console error, the map drawn, a click on the map
opens the chart of that path with the values orba36 chart --json gives, a new
band redraws, the slider moves the greyline, the dx list filters. The page is
kept as BUILD/web-screenshot.png. Ctrl-C then stops the server cleanly.
However the test ends, the server and the browser are ended and the test's
folder (the browser's profile in it) is removed.

browser_test.py ORBA36 BUILD_FOLDER SOURCE_FOLDER
"""
import atexit
import ctypes
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

orba36, build, source = sys.argv[1:4]
solar = os.path.join(source, "tests/solar/fixtures/wwv_older.txt")
DATE, TIME = "2024-03-15", "12:00"
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


work = tempfile.mkdtemp(prefix="orba-web-")
for f in ("ORBA.QTH", "ORBA.PFX"):
    shutil.copy(os.path.join(build, f), work)
log = os.path.join(work, "log.adi")
with open(log, "w") as f:
    f.write("<ADIF_VER:5>3.1.4 <EOH>\n<CALL:6>JA1ABC <BAND:3>20m <EOR>\n<CALL:5>G3ABC <BAND:3>40m <EOR>\n")
env = dict(os.environ, HOME=work, XDG_CACHE_HOME=os.path.join(work, "cache"))
env.pop("ORBA_SOLAR", None)
server_errors = open(os.path.join(work, "serve.err"), "w+")
server = None
driver = None


def end_all():
    """Ends the browser and the server and removes the folder, whatever has started."""
    if driver is not None:
        try:
            driver.quit()
        except Exception:  # the browser may be gone already
            pass
    if server is not None and server.poll() is None:
        server.kill()
        server.wait()
    shutil.rmtree(work, ignore_errors=True)


def die_with_the_test():
    """In the child: the kernel ends it when the test's process ends, even by SIGKILL."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


atexit.register(end_all)
for sig in (signal.SIGTERM, signal.SIGHUP):
    signal.signal(sig, lambda *_: sys.exit(1))  # ctest's timeout ends the test with SIGTERM: atexit still runs
server = subprocess.Popen([orba36, "serve", "--listen", "127.0.0.1:0", "--solar", solar, "--needed", log],
                          cwd=work, env=env, stdout=subprocess.PIPE, stderr=server_errors, text=True,
                          preexec_fn=die_with_the_test)
line = server.stdout.readline()
check(line.startswith("orba36: serving the dashboard at http://127.0.0.1:"), "one line says where it listens: " + line.strip())
url = line.split(" at ")[1].split(" ")[0]


def cli(*args):
    return json.loads(subprocess.run([orba36, *args, "--date", DATE, "--time", TIME, "--solar", solar], cwd=work,
                                     env=env, check=True, capture_output=True, text=True).stdout)


options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
options.add_argument("--headless=new")
options.add_argument("--disable-dev-shm-usage")
options.add_argument("--window-size=1500,1050")
options.add_argument("--user-data-dir=" + os.path.join(work, "profile"))  # removed with the folder
for flag in ("--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync"):
    options.add_argument(flag)
if os.geteuid() == 0:
    options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
# The browser keeps the machine's own clock when the test runs under a faked
# one (faketime): Chromium stops at start on a clock far from its build's.
# The page's date and time are fixed by its address.
browser_env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD" and not k.startswith("FAKETIME")}
driver = webdriver.Chrome(service=Service(executable_path="/usr/bin/chromedriver", env=browser_env,
                                          popen_kw={"preexec_fn": die_with_the_test}), options=options)
wait = WebDriverWait(driver, 60)
try:
    driver.get(url + "?date=%s&time=%s&band=20m&grid=5" % (DATE, TIME))
    wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn || 0) >= 1"))
    check(driver.execute_script("const m = document.getElementById('map'); return m.complete && m.naturalWidth > 1000"),
          "the map is drawn")
    check(driver.execute_script("return document.getElementById('status').textContent") == "", "no error shown")
    wait.until(lambda d: "Flux" in d.find_element(By.ID, "solar").text)
    solar_text = driver.find_element(By.ID, "solar").text
    check("Flux 112" in solar_text and "wwv_older.txt" in solar_text, "the indices and their source: " + solar_text)
    check(driver.find_element(By.ID, "solar").get_attribute("class") == "stale", "old indices are marked stale")

    wait.until(lambda d: d.execute_script("return mufData !== null"))
    # A click on the map at 35.7 N 139.7 E (Tokyo): the plate's frame from the page.
    x, y = driver.execute_script("""
        const r = document.getElementById('map').getBoundingClientRect(), s = r.width / frame.width;
        const [south, north, west] = mapData.inputs.region;
        const qx = (west - (-139.7)) / 360, qy = (north - 35.7) / (north - south);
        return [(frame.x + qx * frame.w) * s - r.width / 2, (frame.y + qy * frame.h) * s - r.height / 2];""")
    ActionChains(driver).move_to_element_with_offset(driver.find_element(By.ID, "map"), int(x), int(y)).perform()
    tip = driver.find_element(By.ID, "tip")
    check(tip.is_displayed() and "MUF" in tip.text and "bearing" in tip.text, "hovering shows the values: " + tip.text.replace("\n", " | "))
    ActionChains(driver).click().perform()
    wait.until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#charttable tr")) == 25)
    remote = driver.find_element(By.ID, "chart").get_attribute("data-remote")
    lat, lon = (float(v) for v in remote.split(","))
    check(abs(lat - 35.7) < 1 and abs(lon + 139.7) < 1, "the click is at the point aimed at: " + remote)
    expected = cli("chart", "--json", "--remote", remote)
    shown = [float(td.get_attribute("data-value")) for td in driver.find_elements(By.CSS_SELECTOR, "#charttable td.muf")]
    check(shown == [h["muf"] for h in expected["hours"]], "the chart's MUF per hour is that of orba36 chart --json")
    # The best SNR of an hour is that of the cells the chart rates: neither
    # blank nor above its 1.1 MUF edge ("-"), which are often higher.
    best = driver.execute_script("""return [...document.querySelectorAll('#charttable tr')].slice(1).map(
        (r) => [r.cells[3].dataset.value, r.cells[4].dataset.value].map((v) => v === undefined ? null : Number(v)));""")
    rated = []
    for h in expected["hours"]:
        cells = [c for c in h["cells"] if c["char"] not in " |-"]
        top = max(cells, key=lambda c: c["snr_db"]) if cells else None
        rated.append([top["snr_db"], top["mhz"]] if top else [None, None])
    edge = [max(h["cells"], key=lambda c: c["snr_db"])["char"] == "-" for h in expected["hours"]]
    check(any(edge) and best == rated, "the best SNR per hour is among the rated cells, not above the MUF edge")
    wait.until(lambda d: d.execute_script("const i = document.getElementById('chartimg'); return i.complete && i.naturalWidth > 0"))
    check(True, "the chart picture is drawn")

    # Another band redraws the map.
    drawn = driver.execute_script("return Number(document.getElementById('map').dataset.drawn)")
    before = driver.find_element(By.ID, "map").get_attribute("src")
    Select(driver.find_element(By.ID, "band")).select_by_visible_text("40m")
    wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn)") > drawn)
    check(driver.find_element(By.ID, "map").get_attribute("src") != before, "a new band draws a new map")
    check("band=40m" in driver.current_url, "the address keeps the band")

    # The slider: six hours on, the greyline has moved.
    terminator = """const s = [...pictures.values()].find((p) => p.url === document.getElementById('map').src).text;
        const m = s.match(/<path[^>]*stroke:rgb\\(15%,35%,100%\\)[^>]*>/); return m ? m[0] : '';"""
    line_before = driver.execute_script(terminator)
    drawn = driver.execute_script("return Number(document.getElementById('map').dataset.drawn)")
    driver.execute_script("const a = document.getElementById('ahead'); a.value = 6; a.dispatchEvent(new Event('input'));")
    wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn)") > drawn)
    check(driver.find_element(By.ID, "map").get_attribute("data-time") == "18:00", "the slider shows 18:00")
    line_after = driver.execute_script(terminator)
    check(line_before != "" and line_after != "" and line_before != line_after, "the slider moves the greyline")
    driver.execute_script("const a = document.getElementById('ahead'); a.value = 0; a.dispatchEvent(new Event('input'));")

    # The dx list, then filtered.
    wait.until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "#dx tr.entity")) > 50)
    everyone = len(driver.find_elements(By.CSS_SELECTOR, "#dx tr.entity"))
    dx = cli("dx", "--json", "--needed", log)
    first = [td.text for td in driver.find_elements(By.CSS_SELECTOR, "#dx tr.entity td:first-child")][:5]
    check(first == [e["prefix"] for e in dx["entities"]][:5], "the dx list is in the order orba36 dx gives")
    driver.find_element(By.ID, "filter").send_keys("JA")
    rows = driver.find_elements(By.CSS_SELECTOR, "#dx tr.entity")
    check(0 < len(rows) < everyone and all(r.text.upper().split()[0].startswith("JA") or "JA" in r.text.upper() for r in rows),
          "the filter keeps %d of %d entities" % (len(rows), everyone))
    check("filter=JA" in driver.current_url, "the address keeps the filter")

    # The site field: a call sign, a locator and coordinates written with a
    # blank, each found by the server, said beside the field and drawn from.
    for typed, said, lat, lon in (("DL1ABC", "DL1ABC: Germany, 51.0 N 10.0 E", 51.0, -10.0),
                                  ("JN58td", "48.1 N 11.6 E", 48.145832, -11.625),
                                  ("48.1, -11.6", "48.1 N 11.6 E", 48.1, -11.6)):
        drawn = driver.execute_script("return Number(document.getElementById('map').dataset.drawn)")
        driver.execute_script("const s = document.getElementById('local'); s.value = arguments[0];"
                              "s.dispatchEvent(new Event('change'));", typed)
        wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn)") > drawn)
        found = driver.find_element(By.ID, "found").text
        check(found.startswith(typed + ": ") and found.endswith(said), "the site field finds %s: %s" % (typed, found))
        local = driver.execute_script("return mapData.inputs.local")
        check(abs(local["lat"] - lat) < 1e-4 and abs(local["lon"] - lon) < 1e-4, "the map is drawn from %s" % typed)
    check("local=48.1" in driver.current_url, "the address keeps the site as typed")
    driver.execute_script("const s = document.getElementById('local'); s.value = 'Q0Q';"
                          "s.dispatchEvent(new Event('change'));")
    wait.until(lambda d: d.find_element(By.ID, "found").get_attribute("class") == "error")
    check(driver.find_element(By.ID, "found").text == "Q0Q: not found", "a site the server does not find is said")

    # A link's values: those the page does not offer are not taken, and one
    # the server refuses is not kept for the next visit.
    stored = lambda d: d.execute_script("return localStorage.getItem('orba36') || ''")
    driver.get(url + "?date=%s&time=%s&grid=%%2B0.25&band=99m&value=snr%%00" % (DATE, TIME))
    wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn || 0) >= 1"))
    taken = driver.execute_script("return [state.grid, state.band, state.value]")
    check(taken == ["2", "20m", "snr"], "a link's values the page does not offer are not taken: %s" % taken)
    check("grid=2" in stored(driver) and "0.25" not in stored(driver), "the storage keeps the map drawn")
    driver.get(url + "?date=%s&time=%s&grid=5&local=Q0Q" % (DATE, TIME))
    wait.until(lambda d: d.execute_script("return document.getElementById('status').className") == "error")
    check("Q0Q" not in stored(driver), "a value the server refused is not stored: " + stored(driver))
    driver.get(url)
    check(driver.execute_script("return state.local") == "", "the next visit asks with the values that were answered")

    wait.until(lambda d: d.execute_script("return Number(document.getElementById('map').dataset.drawn || 0) >= 1"))
    driver.execute_script("window.scrollTo(0, 0)")
    time.sleep(0.5)
    driver.save_screenshot(os.path.join(build, "web-screenshot.png"))
    # (The refusals asked for above are no errors of the page's: the site
    # typed asked of each site option in turn, and the site of the link.)
    errors = [e for e in driver.get_log("browser") if e["level"] == "SEVERE" and "/api/calc?local" not in e["message"]]
    check(errors == [], "no console error (%d): %s" % (len(errors), errors[:2]))
finally:
    driver.quit()
    driver = None
    server.send_signal(signal.SIGINT)
    try:
        status = server.wait(timeout=10)
    except subprocess.TimeoutExpired:
        server.kill()
        status = None
    check(status == 0, "Ctrl-C stops the server cleanly (status %s)" % status)
    server_errors.seek(0)
    said = server_errors.read()
    check(said == "", "the server says nothing on stderr: " + said)

sys.exit(1 if failures else 0)
