"""The HTML views as a real browser draws them: headless Chromium through selenium."""
import json
import shutil
from pathlib import Path

import lisanet
import lisanet_tools
import pytest

from lisanet_tools import render

pytestmark = pytest.mark.browser

CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
DRIVER = shutil.which("chromedriver")
SCREENSHOTS = Path(__file__).resolve().parents[2] / "build" / "screenshots"

LINES = [
    "صيفط ليا الرقم ديال الحاج محمد ف الدار البيضاء",
    "bonjour, rendez-vous demain à 10:30, appelle 0612345678 wla karim.b@example.ma",
    "كنت ف lycée مع صاحبي كريم، خلصت 120 درهم ف القهوة",
    '<img src="http://evil.example/x.png"> سيدي محمد ف مراكش <link rel=stylesheet href=//evil.example/c.css>',
]


@pytest.fixture(scope="module")
def browser():
    if not (CHROMIUM and DRIVER):
        pytest.skip("Chromium and chromedriver are not installed (Debian: chromium chromium-driver)")
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--window-size=1100,1000", "--lang=en"):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    driver = webdriver.Chrome(service=Service(DRIVER), options=options)
    yield driver
    driver.quit()


def show(browser, tmp_path, mode):
    page = tmp_path / f"view-{mode}.html"
    render(LINES, mode=mode).save(page)
    browser.get_log("performance")  # forget what came before
    browser.get(page.as_uri())
    SCREENSHOTS.mkdir(parents=True, exist_ok=True)
    browser.save_screenshot(str(SCREENSHOTS / f"render_{mode}.png"))
    return page


def requests(browser):
    sent = []
    for entry in browser.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            sent.append(message["params"]["request"]["url"])
    return sent


@pytest.mark.parametrize("mode", ["ner", "codeswitch"])
def test_page_makes_no_request_but_its_own(browser, tmp_path, mode):
    page = show(browser, tmp_path, mode)
    assert requests(browser) == [page.as_uri()]
    assert browser.execute_script("return performance.getEntriesByType('resource').length") == 0


def test_every_entity_mark_is_visible_with_its_label(browser, tmp_path):
    from selenium.webdriver.common.by import By

    show(browser, tmp_path, "ner")
    # The page reads its lines in the chat profile, render's default.
    expected = [e["entity_type"] for line in LINES for e in lisanet_tools.run_ner(line)["entities"]]
    marks = browser.find_elements(By.CSS_SELECTOR, "mark.ent")
    assert [m.get_attribute("data-label") for m in marks] == expected
    for mark in marks:
        label = mark.find_element(By.CSS_SELECTOR, ".lbl")
        assert mark.is_displayed() and label.is_displayed()
        assert label.text == mark.get_attribute("data-label")
        assert mark.size["width"] > label.size["width"] > 0 and label.size["height"] > 0
        box = mark.rect
        assert box["x"] >= 0 and box["x"] + box["width"] <= browser.execute_script("return innerWidth")


def test_arabic_lines_run_right_to_left(browser, tmp_path):
    from selenium.webdriver.common.by import By

    show(browser, tmp_path, "ner")
    lines = browser.find_elements(By.CSS_SELECTOR, "li.line")
    directions = [browser.execute_script("return getComputedStyle(arguments[0]).direction", li) for li in lines]
    assert directions[0] == "rtl" and directions[1] == "ltr"
    for li, direction in zip(lines[:2], directions):
        xs = [m.rect["x"] for m in li.find_elements(By.CSS_SELECTOR, "mark.ent")]
        assert len(xs) >= 2
        # In reading order the next entity stands further left on a right-to-left line.
        assert xs == sorted(xs, reverse=(direction == "rtl"))
    # The line's first word sits at the right edge of a right-to-left line.
    first, box = browser.execute_script(
        "const li = arguments[0]; const r = document.createRange();"
        "const t = li.querySelector('.no').nextSibling; r.setStart(t, 0); r.setEnd(t, 4);"
        "const a = r.getBoundingClientRect(); const b = li.getBoundingClientRect();"
        "return [[a.left, a.right], [b.left, b.right]];", lines[0])
    assert first[1] > (box[0] + box[1]) / 2


def test_language_spans_are_coloured_and_labelled(browser, tmp_path):
    from selenium.webdriver.common.by import By

    show(browser, tmp_path, "codeswitch")
    spans = browser.find_elements(By.CSS_SELECTOR, "span.cs")
    assert spans and all(s.is_displayed() for s in spans)
    colours = {s.get_attribute("data-lang"): s.value_of_css_property("background-color") for s in spans}
    assert len(set(colours.values())) == len(colours)  # one colour per language
    legend = browser.find_element(By.CSS_SELECTOR, ".legend").text
    assert all(lang in legend for lang in colours)


@pytest.mark.parametrize("name, label", [("-", "-:1"), ("{tmp}/data/.five.txt", "data/.five.txt:1")])
def test_a_row_place_reads_left_to_right_in_a_right_to_left_row(name, label, browser, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    page = tmp_path / "places.html"
    record = {"file": name.format(tmp=tmp_path), "line": 1, "text": LINES[0], "result": lisanet.run_ner(LINES[0])}
    render([record]).save(page)
    browser.get(page.as_uri())
    shown, lefts, row = browser.execute_script(
        "const no = document.querySelector('li.line .no'); const t = no.firstChild;"
        "const r = document.createRange();"
        "const left = i => { r.setStart(t, i); r.setEnd(t, i + 1); return r.getBoundingClientRect().left; };"
        "return [t.data, [...t.data].map((c, i) => left(i)), getComputedStyle(no.parentNode).direction];")
    assert (shown, row) == (label, "rtl")
    assert lefts == sorted(lefts)  # each character right of the one before: not turned around by the row
