"""The atlas in a real browser: headless Chromium driven through Selenium.

    atlas_browser.py SECTOR.html SECTOR-REPORT.txt SECTOR-DICE.txt READ.html READ-NAMES.txt [SHOT.png]

SECTOR.html is a made sector's atlas, SECTOR-REPORT.txt the same batch's
--format report and SECTOR-DICE.txt its --explain text; READ.html the atlas
of a file whose names hold markup, READ-NAMES.txt those names, one a line.
Each page is opened from disk: it must ask for nothing over a network, log
no error and run no script but its own. Then, as a user would: a subsector
clicked zooms to it, a world clicked opens its card (its report pages in
the console's colours, the words of the world file, both UWPs, its routes
and its dice), the search and the filters dim the rest, the keys move and
open and close, and printing puts the map on one sheet and each card on its
own. Prints "ok", or fails on the first thing that is wrong.
"""

import base64
import json
import os
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

WAIT = 60  # seconds: generous, for a busy machine

PANEL = "rgb(170, 170, 170)"
DESKTOP = "rgb(0, 0, 170)"
BLACK = "rgb(0, 0, 0)"


def browser():
    options = Options()
    for argument in ["--headless", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--user-data-dir=" + tempfile.mkdtemp(),
                     "--window-size=1280,1000"]:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver_path = "/usr/bin/chromedriver"
    service = Service(driver_path) if os.path.exists(driver_path) else Service()
    return webdriver.Chrome(service=service, options=options)


def wait_for(driver, condition, what):
    try:
        return WebDriverWait(driver, WAIT).until(lambda d: condition())
    except Exception as error:
        raise AssertionError("waited in vain for " + what) from error


def open_page(driver, path):
    url = "file://" + os.path.abspath(path)
    driver.get_log("performance")  # what came before
    driver.get_log("browser")
    driver.get(url)
    wait_for(driver, lambda: driver.execute_script("return document.body.dataset.ready") == "yes",
             "the page's script to run")
    return url


def check_quiet(driver, url):
    """No request of the page's but the file itself, and nothing logged: no
    policy broken. (The browser's own pages make requests of their own.)"""
    requests = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent" and (
                message["params"].get("documentURL") == url):
            requests.append(message["params"]["request"]["url"])
    assert requests in ([], [url]), requests
    logged = [entry for entry in driver.get_log("browser") if entry["level"] != "INFO"]
    assert not logged, logged


def click(driver, element):
    driver.execute_script(
        "arguments[0].dispatchEvent(new MouseEvent('click', {bubbles: true}))", element)


def world_links(driver):
    return driver.find_elements(By.CSS_SELECTOR, "#overlay a.world")


def shown_worlds(driver, worlds):
    """The worlds whose links are not dimmed, in one look at the page."""
    shown = driver.execute_script("""
        return Array.from(document.querySelectorAll('#overlay a.world'))
            .map((link, index) => link.classList.contains('dim') ? -1 : index)
            .filter((index) => index >= 0);""")
    return [worlds[index] for index in shown]


def page_data(driver):
    return driver.execute_script(
        "return JSON.parse(document.getElementById('atlas-data').textContent)")


def panel_rows(screen):
    """The panel's text, row by row (trailing blanks dropped), and the
    colours of the first row's desktop, panel and the second row's shadow."""
    return screen.parent.execute_script("""
        const rows = Array.from(arguments[0].querySelectorAll('.row'));
        const text = rows.slice(0, 19).map((row) => row.children[1].textContent.replace(/ +$/, ''));
        const style = (cell) => getComputedStyle(cell);
        const first = rows[0].children, second = rows[1].children;
        return {text: text, columns: rows.map((row) => row.textContent.length),
                desktop: style(first[0]).backgroundColor, panel: style(first[1]).backgroundColor,
                ink: style(first[1]).color, shadow: style(second[2]).backgroundColor,
                font: style(first[1]).fontFamily};
    """, screen)


def report_pages(path):
    """Each world file of --format report by its hex, as lines."""
    pages = {}
    for text in open(path, newline="").read().split("\f"):
        lines = text.split("\r\n")
        pages[lines[21][17:22].strip()] = lines
    return pages


def dice_blocks(path):
    """Each world's dice lines of --explain, by hex."""
    blocks, hex_number = {}, None
    for line in open(path).read().split("\n"):
        if line.startswith("dice of "):
            hex_number = line.split(" at ")[1].split(",")[0]
            blocks[hex_number] = []
        elif line.startswith("  "):
            blocks[hex_number].append(line)
    return blocks


def check_card(driver, world, report, dice):
    """The open card of the world: the words of its world file on pages
    drawn as the console's, both UWPs, its dice."""
    card = wait_for(driver, lambda: driver.find_elements(By.ID, "card-" + world[0]),
                    "the card of " + world[0])[0]
    assert driver.switch_to.active_element == card, "the card takes the focus"
    screens = card.find_elements(By.CSS_SELECTOR, ".screen")
    assert len(screens) == 3, len(screens)
    pages = [panel_rows(screen) for screen in screens]
    for page in pages:
        assert set(page["columns"]) == {80}, page["columns"]
        assert (page["desktop"], page["panel"], page["ink"], page["shadow"]) == (
            DESKTOP, PANEL, BLACK, BLACK), page
        assert "Mono" in page["font"], page["font"]
    # Page 1 is the world file's lines 1 to 12, then the wait's prompt.
    assert pages[0]["text"][:12] == report[:12], (pages[0]["text"], report)
    assert pages[0]["text"][12] == "Press Enter"
    # Page 2: its trade items with a blank before the comma on the screen.
    assert pages[1]["text"][0] == report[12]
    assert pages[1]["text"][1] == report[13].replace(",", " ,"), (pages[1]["text"], report[13])
    assert pages[1]["text"][2:8] == report[14:20]
    assert pages[1]["text"][8] == ("Enter name ..." + world[1]).rstrip()
    assert pages[1]["text"][9] == "Enter Hex Location ..." + world[0]
    # Page 3: the profile line.
    assert pages[2]["text"][:4] == ["", "", "UNIVERSAL WORLD PROFILE", report[21].rstrip()]
    text = card.text
    assert world[2] in text and world[3] in text, (world, text)
    shown = card.find_element(By.CSS_SELECTOR, ".dice").text
    if dice is None:
        assert shown == "Read from a file: no dice.", shown
    else:
        assert shown.split("\n") == dice, (shown, dice)
    return card


def check_sector(driver, atlas, report_path, dice_path, shot):
    url = open_page(driver, atlas)
    check_quiet(driver, url)
    data = page_data(driver)
    worlds = data["worlds"]
    links = world_links(driver)
    assert len(links) == len(worlds) == len(report_pages(report_path)), (len(links), len(worlds))
    # A screen reader meets each world as a link with its name and UWP.
    for link, world in list(zip(links, worlds))[:50]:
        assert link.get_attribute("aria-label") == "%s, %s, UWP %s" % (world[1], world[0], world[2])
        assert link.get_dom_attribute("href") == "#" + world[0]
    # The links lie over the map unseen until the search or a filter dims
    # the rest.
    fill = lambda index: driver.execute_script(
        "return getComputedStyle(arguments[0]).fill", links[index].find_element(By.TAG_NAME, "use"))
    assert fill(0) == "rgba(0, 0, 0, 0)", fill(0)
    drawn = driver.find_element(By.CSS_SELECTOR, "#map > svg")
    whole_view = drawn.get_dom_attribute("viewBox")

    # A click on subsector F zooms to it; the whole sector comes back.
    areas = driver.find_elements(By.CSS_SELECTOR, "rect.area")
    assert len(areas) == 16
    click(driver, areas[5])
    zoomed = [float(number) for number in drawn.get_dom_attribute("viewBox").split()]
    box = [float(areas[5].get_dom_attribute(name)) for name in ("x", "y", "width", "height")]
    assert zoomed[0] < box[0] and zoomed[1] < box[1] and zoomed[2] < box[2] + 20, (zoomed, box)
    assert driver.find_element(By.TAG_NAME, "body").get_dom_attribute("data-zoomed") == "F"
    whole = driver.find_element(By.ID, "whole")
    assert whole.is_displayed()
    if shot:
        driver.save_screenshot(shot)
    click(driver, whole)
    assert drawn.get_dom_attribute("viewBox") == whole_view

    # A click on a world opens its card.
    report = report_pages(report_path)
    dice = dice_blocks(dice_path)
    first = next(index for index, world in enumerate(worlds) if world[9])  # one with a route
    click(driver, links[first])
    card = check_card(driver, worlds[first], report[worlds[first][0]], dice[worlds[first][0]])
    routes = card.find_elements(By.CSS_SELECTOR, ".routes li")
    assert len(routes) == len(worlds[first][9]), card.text
    other = worlds[worlds[first][9][0][0]]
    assert other[1] in routes[0].text and other[0] in routes[0].text, routes[0].text

    # The keyboard: Esc closes the card and gives the link the focus, Tab
    # goes to the next world, an arrow to a world in its direction, Enter
    # opens it.
    driver.switch_to.active_element.send_keys(Keys.ESCAPE)
    wait_for(driver, lambda: not driver.find_elements(By.CSS_SELECTOR, ".card"), "the card to close")
    assert driver.switch_to.active_element == links[first]
    driver.switch_to.active_element.send_keys(Keys.TAB)
    assert driver.switch_to.active_element == links[first + 1], "Tab goes to the next world"
    place = lambda link: (float(link.find_element(By.TAG_NAME, "use").get_dom_attribute("x")),
                          float(link.find_element(By.TAG_NAME, "use").get_dom_attribute("y")))
    before = place(driver.switch_to.active_element)
    driver.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)
    after_link = driver.switch_to.active_element
    assert after_link.get_dom_attribute("class") == "world" and place(after_link)[0] > before[0]
    driver.switch_to.active_element.send_keys(Keys.ARROW_DOWN)
    below = driver.switch_to.active_element
    assert place(below)[1] > place(after_link)[1]
    index = links.index(below)
    below.send_keys(Keys.ENTER)
    check_card(driver, worlds[index], report[worlds[index][0]], dice[worlds[index][0]])

    # The search: by name, by hex and by UWP as one types; the rest dimmed.
    find = driver.find_element(By.ID, "find")
    target = worlds[len(worlds) // 2]
    for words in (target[1][:4].lower(), target[0], target[3]):
        find.clear()
        find.send_keys(words)
        shown = shown_worlds(driver, worlds)
        assert target in shown, words
        for world in shown:
            assert (words in world[1].lower() or world[0].startswith(words)
                    or words.lower() in world[2].lower() or words.lower() in world[3].lower()), (
                words, world)
        count = driver.find_element(By.ID, "count").text
        assert count == "%d of %d worlds" % (len(shown), len(worlds)), count
    find.clear()
    find.send_keys(Keys.BACKSPACE)
    # The filters: starport A with a naval base, then a trade code.
    Select(driver.find_element(By.ID, "port")).select_by_visible_text("A")
    Select(driver.find_element(By.ID, "base")).select_by_visible_text("naval")
    shown = shown_worlds(driver, worlds)
    expected = [world for world in worlds if world[2][0] == "A" and "N" in world[5]]
    assert shown == expected and shown, (len(shown), len(expected))
    dimmed = next(index for index, world in enumerate(worlds) if world not in shown)
    assert fill(dimmed) == "rgba(255, 255, 255, 0.8)", fill(dimmed)
    assert fill(worlds.index(shown[0])) == "rgba(0, 0, 0, 0)"
    Select(driver.find_element(By.ID, "port")).select_by_index(0)
    Select(driver.find_element(By.ID, "base")).select_by_index(0)
    Select(driver.find_element(By.ID, "trade")).select_by_visible_text("Ag")
    shown = shown_worlds(driver, worlds)
    assert shown == [world for world in worlds if "Ag" in world[6].split()], len(shown)
    Select(driver.find_element(By.ID, "trade")).select_by_index(0)
    assert not driver.find_elements(By.CSS_SELECTOR, "#overlay a.dim")

    # Printed, with two cards open: the map on one sheet, each card on its own.
    click(driver, links[0])
    wait_for(driver, lambda: len(driver.find_elements(By.CSS_SELECTOR, ".card")) == 2, "two cards")
    printed = driver.execute_cdp_cmd("Page.printToPDF", {"printBackground": True})
    pdf = os.path.join(tempfile.mkdtemp(), "printed.pdf")
    with open(pdf, "wb") as out:
        out.write(base64.b64decode(printed["data"]))
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    assert "Pages:           3\n" in info, info
    check_quiet(driver, url)


def check_read(driver, atlas, names_path):
    """Names with markup, read from a file, show as their characters, and no
    script runs but the page's own."""
    url = open_page(driver, atlas)
    names = open(names_path, encoding="utf-8").read().split("\n")[:-1]
    title = driver.title
    assert driver.execute_script("return document.querySelectorAll('img').length") == 0
    assert driver.execute_script("return document.scripts.length") == 2
    links = world_links(driver)
    labels = [link.get_attribute("aria-label") for link in links]
    for name in names:
        assert any(label.startswith(name + ", ") for label in labels), (name, labels)
    worlds = page_data(driver)["worlds"]
    assert [world[1] for world in worlds if world[1] in names] == names
    for index, world in enumerate(worlds):
        click(driver, links[index])
        card = wait_for(driver, lambda: driver.find_elements(By.ID, "card-" + world[0]),
                        "the card of " + world[0])[0]
        heading = card.find_element(By.TAG_NAME, "h2").get_property("textContent")
        assert heading == world[1] + " " + world[0], (heading, world)
        shown = card.find_element(By.CSS_SELECTOR, ".dice").text
        assert shown == "Read from a file: no dice.", shown
    assert driver.title == title and "owned" not in title, driver.title
    assert driver.execute_script("return document.querySelectorAll('img').length") == 0
    check_quiet(driver, url)


def main():
    sector, report, dice, read, names = sys.argv[1:6]
    shot = sys.argv[6] if len(sys.argv) > 6 else None
    driver = browser()
    try:
        check_sector(driver, sector, report, dice, shot)
        check_read(driver, read, names)
    finally:
        driver.quit()
    print("ok")


if __name__ == "__main__":
    main()
