"""The page of `lisanet serve` in headless Chromium through selenium: paste, submit, read the marks;
hostile text stays text; nothing is fetched but the page itself; it works without JavaScript."""
import json
import shutil
from pathlib import Path

import pytest

import lisanet_tools
from serving import Server

pytestmark = pytest.mark.browser

CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
DRIVER = shutil.which("chromedriver")
SCREENSHOTS = Path(__file__).resolve().parents[2] / "build" / "screenshots"

ARABIC = "صيفط ليا الرقم ديال الحاج محمد ف الدار البيضاء"
ARABIZI = "salam khoya, ana f Agadir m3a Amine, sift liya l email dyalk: karim@example.ma 9bel 18:45"
HOSTILE = '<script>alert(1)</script> "><img src=x onerror=alert(2)> ف مراكش'


def make_driver(javascript=True):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--window-size=1100,900", "--lang=en"):
        options.add_argument(flag)
    if not javascript:
        options.add_experimental_option("prefs", {"profile.managed_default_content_settings.javascript": 2})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    return webdriver.Chrome(service=Service(DRIVER), options=options)


@pytest.fixture(scope="module")
def browser():
    if not (CHROMIUM and DRIVER):
        pytest.skip("Chromium and chromedriver are not installed (Debian: chromium chromium-driver)")
    driver = make_driver()
    yield driver
    driver.quit()


@pytest.fixture(scope="module")
def server():
    with Server() as running:
        yield running


def entities(line):
    """The entity labels the server's default profile gives for a line."""
    return [e["entity_type"] for e in lisanet_tools.run_ner(line, profile="chat")["entities"]]


def submit(driver, url, lines, view="entities"):
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support import expected_conditions
    from selenium.webdriver.support.ui import WebDriverWait

    driver.get(url + "/")
    driver.find_element(By.ID, "text").send_keys("\n".join(lines))
    driver.find_element(By.CSS_SELECTOR, f'input[name="view"][value="{view}"]').click()
    driver.find_element(By.CSS_SELECTOR, 'button[type="submit"]').click()
    # The answer has arrived once its view is there (the empty form has none).
    WebDriverWait(driver, 60).until(expected_conditions.presence_of_element_located((By.CSS_SELECTOR, ".lisanet-view")))


def requests_sent(driver):
    sent = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            request = message["params"]["request"]
            sent.append((request["method"], request["url"]))
    return sent


def test_every_entity_mark_shows_with_its_label(browser, server):
    from selenium.webdriver.common.by import By

    submit(browser, server.url, [ARABIC, ARABIZI])
    SCREENSHOTS.mkdir(parents=True, exist_ok=True)
    browser.save_screenshot(str(SCREENSHOTS / "serve_page.png"))
    marks = browser.find_elements(By.CSS_SELECTOR, "mark.ent")
    assert [m.get_attribute("data-label") for m in marks] == entities(ARABIC) + entities(ARABIZI)
    assert len(marks) >= 4
    for mark in marks:
        label = mark.find_element(By.CSS_SELECTOR, ".lbl")
        assert mark.is_displayed() and label.is_displayed()
        assert label.text == mark.get_attribute("data-label")
        assert mark.size["width"] > label.size["width"] > 0
    # The view's styles were applied: the policy let them through.
    background = marks[0].value_of_css_property("background-color")
    assert background not in ("rgba(0, 0, 0, 0)", "transparent")


def test_hostile_text_shows_as_text(browser, server):
    from selenium.common.exceptions import NoAlertPresentException
    from selenium.webdriver.common.by import By

    submit(browser, server.url, [HOSTILE])
    (line,) = browser.find_elements(By.CSS_SELECTOR, "li.line")
    # The line as the reader sees it, without the line number and the entity labels: the text.
    shown = browser.execute_script(
        "const li = arguments[0].cloneNode(true);"
        "li.querySelectorAll('.no, .lbl').forEach(e => e.remove()); return li.textContent;", line)
    assert shown == HOSTILE
    assert browser.find_elements(By.CSS_SELECTOR, "script, img") == []
    with pytest.raises(NoAlertPresentException):
        browser.switch_to.alert.text
    assert browser.find_element(By.ID, "text").get_attribute("value") == HOSTILE


@pytest.mark.parametrize("view", ["entities", "languages"])
def test_nothing_leaves_the_page(browser, server, view):
    browser.get_log("performance")  # forget what came before
    browser.get_log("browser")
    submit(browser, server.url, [ARABIC, ARABIZI, HOSTILE], view)
    assert requests_sent(browser) == [("GET", server.url + "/"), ("POST", server.url + "/")]
    assert browser.execute_script("return performance.getEntriesByType('resource').length") == 0
    # No style was blocked and nothing else was tried: the console holds no policy report.
    assert [e["message"] for e in browser.get_log("browser") if e["level"] == "SEVERE"] == []


def test_the_page_works_without_javascript(server):
    from selenium.webdriver.common.by import By

    if not (CHROMIUM and DRIVER):
        pytest.skip("Chromium and chromedriver are not installed (Debian: chromium chromium-driver)")
    driver = make_driver(javascript=False)
    try:
        submit(driver, server.url, [ARABIC], "languages")
        spans = driver.find_elements(By.CSS_SELECTOR, "span.cs")
        assert spans and all(s.is_displayed() for s in spans)
        assert {s.get_attribute("data-lang") for s in spans} == {
            s["lang"] for s in lisanet_tools.run_codeswitch(ARABIC, profile="chat")["spans"]}
    finally:
        driver.quit()
