"use strict";
// The atlas's one script: cards, zoom, search, filters and keys over the
// map. Every text from the data goes into the page as text, never as markup.
(function () {
  const data = JSON.parse(document.getElementById("atlas-data").textContent);
  const mapArea = document.getElementById("map");
  const drawn = mapArea.querySelector("svg");
  const overlay = document.getElementById("overlay");
  const links = Array.from(overlay.querySelectorAll("a.world"));
  // Each world's array, in the order the page writes it, and its place on
  // the map from its link.
  const worlds = data.worlds.map(([hex, name, uwp, ehex, zone, bases, remarks, pages, dice,
                                   routes], index) => {
    const place = links[index].querySelector("use");
    return {
      hex, name, uwp, ehex, zone, remarks, pages, dice, routes,
      port: uwp[0],
      naval: bases.includes("N"),
      scout: bases.includes("S"),
      nonMilitary: bases.includes("M"),
      x: Number(place.getAttribute("x")),
      y: Number(place.getAttribute("y")),
    };
  });
  const areas = Array.from(overlay.querySelectorAll("rect.area"));
  const cards = document.getElementById("cards");
  const find = document.getElementById("find");
  const count = document.getElementById("count");
  const whole = document.getElementById("whole");
  const filters = ["port", "zone", "base", "trade"].map((id) => document.getElementById(id));
  const fullView = drawn.getAttribute("viewBox");
  let zoomed = -1;

  // The console's screen: 80 columns by 25 rows, the blue desktop, the
  // light-grey panel (columns 4 to 74, rows 1 to 19) with black text, and
  // its black shadow a column right and a row down.
  const kColumns = 80;
  const kRows = 25;
  const kPanel = { left: 4, right: 74, top: 1, bottom: 19 };
  const kDesktop = "bg1";
  const kPanelPaint = "bg7 fg0";
  const kShadow = "bg0";

  function line(number) {
    return data.lines[number];
  }

  function cells(row, paint, text, width) {
    const span = document.createElement("span");
    span.className = paint;
    span.textContent = (text + " ".repeat(width)).slice(0, width);
    row.appendChild(span);
  }

  function screenOf(rows, label) {
    const screen = document.createElement("div");
    screen.className = "screen";
    screen.setAttribute("role", "group");
    screen.setAttribute("aria-label", label);
    const panelWidth = kPanel.right - kPanel.left + 1;
    for (let number = 1; number <= kRows; ++number) {
      const row = document.createElement("div");
      row.className = "row";
      if (number <= kPanel.bottom) {
        cells(row, kDesktop, "", kPanel.left - 1);
        cells(row, kPanelPaint, rows[number - 1] || "", panelWidth);
        const shadow = number > kPanel.top ? 1 : 0;
        if (shadow) cells(row, kShadow, "", 1);
        cells(row, kDesktop, "", kColumns - kPanel.right - shadow);
      } else if (number === kPanel.bottom + 1) {
        cells(row, kDesktop, "", kPanel.left);
        cells(row, kShadow, "", panelWidth);
        cells(row, kDesktop, "", kColumns - kPanel.right - 1);
      } else {
        cells(row, kDesktop, "", kColumns);
      }
      screen.appendChild(row);
    }
    return screen;
  }

  function element(tag, text, className) {
    const made = document.createElement(tag);
    if (text !== undefined) made.textContent = text;
    if (className) made.className = className;
    return made;
  }

  function worldWords(world) {
    return (world.name || "A world without a name") + " " + world.hex;
  }

  function cardOf(index) {
    return document.getElementById("card-" + worlds[index].hex);
  }

  function closeCard(card) {
    const index = Number(card.dataset.world);
    card.remove();
    links[index].focus();
  }

  function openCard(index) {
    const world = worlds[index];
    let card = cardOf(index);
    if (!card) {
      card = element("section", undefined, "card");
      card.id = "card-" + world.hex;
      card.dataset.world = String(index);
      card.tabIndex = -1;
      card.setAttribute("aria-label", worldWords(world));
      const top = element("div", undefined, "card-top");
      top.appendChild(element("h2", worldWords(world)));
      const close = element("button", "Close", "close");
      close.type = "button";
      close.addEventListener("click", () => closeCard(card));
      top.appendChild(close);
      card.appendChild(top);
      card.appendChild(element("p", "UWP " + world.uwp + " in the profile's digits, " +
                               world.ehex + " in eHex", "uwp"));
      const pages = element("div", undefined, "pages");
      world.pages.forEach((numbers, page) => {
        const figure = element("figure");
        figure.appendChild(element("figcaption", "Page " + (page + 1)));
        figure.appendChild(screenOf(numbers.map(line), "Report page " + (page + 1)));
        pages.appendChild(figure);
      });
      card.appendChild(pages);
      card.appendChild(element("h3", "Routes"));
      if (world.routes.length === 0) {
        card.appendChild(element("p", "No route.", "routes"));
      } else {
        const list = element("ul", undefined, "routes");
        for (const [other, kind, parsecs] of world.routes) {
          list.appendChild(element("li", (kind === "trade" ? "Trade route" : "Communication route") +
                                   " to " + worldWords(worlds[other]) + ", " + parsecs +
                                   (parsecs === 1 ? " parsec" : " parsecs")));
        }
        card.appendChild(list);
      }
      card.appendChild(element("h3", "Dice"));
      if (world.dice) {
        card.appendChild(element("pre", world.dice.map(line).join("\n"), "dice"));
      } else {
        card.appendChild(element("p", "Read from a file: no dice.", "dice"));
      }
      cards.appendChild(card);
    }
    card.focus();
    card.scrollIntoView({ block: "nearest" });
  }

  function setView(box) {
    drawn.setAttribute("viewBox", box);
    overlay.setAttribute("viewBox", box);
  }

  function zoomTo(subsector) {
    const area = areas[subsector];
    const margin = 6;
    const x = Number(area.getAttribute("x")) - margin;
    const y = Number(area.getAttribute("y")) - margin;
    const width = Number(area.getAttribute("width")) + 2 * margin;
    const height = Number(area.getAttribute("height")) + 2 * margin;
    setView([x, y, width, height].join(" "));
    zoomed = subsector;
    document.body.dataset.zoomed = data.subsectors[subsector].letter;
    whole.hidden = false;
  }

  function zoomOut() {
    setView(fullView);
    zoomed = -1;
    delete document.body.dataset.zoomed;
    whole.hidden = true;
  }

  // What a world must match: the words typed (in its name, its hex or
  // either UWP) and each filter chosen.
  function matches(world, words, chosen) {
    if (words) {
      const found = world.name.toLowerCase().includes(words) || world.hex.startsWith(words) ||
        world.uwp.toLowerCase().includes(words) || world.ehex.toLowerCase().includes(words);
      if (!found) return false;
    }
    const [port, zone, base, trade] = chosen;
    if (port && world.port !== port) return false;
    if (zone && world.zone !== zone) return false;
    if (base === "none" && (world.naval || world.scout || world.nonMilitary)) return false;
    if (base && base !== "none" && !world[base]) return false;
    if (trade && !world.remarks.split(" ").includes(trade)) return false;
    return true;
  }

  function applyFilters() {
    const words = find.value.trim().toLowerCase();
    const chosen = filters.map((select) => select.value);
    const active = words !== "" || chosen.some((value) => value !== "");
    let shown = 0;
    worlds.forEach((world, index) => {
      const on = matches(world, words, chosen);
      if (on) ++shown;
      links[index].classList.toggle("dim", active && !on);
      links[index].classList.toggle("found", active && on);
    });
    count.textContent = active ? shown + " of " + worlds.length + " worlds" : "";
    document.body.classList.toggle("filtered", active);
  }

  // The nearest world in a direction, the other axis counting double.
  function step(from, dx, dy) {
    const at = worlds[from];
    let best = -1;
    let bestScore = Infinity;
    worlds.forEach((world, index) => {
      if (index === from || links[index].classList.contains("dim")) return;
      const vx = world.x - at.x;
      const vy = world.y - at.y;
      const along = vx * dx + vy * dy;
      if (along <= 1) return;
      const score = along + 2 * Math.abs(vx * dy - vy * dx);
      if (score < bestScore) {
        bestScore = score;
        best = index;
      }
    });
    return best;
  }

  const kArrows = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

  links.forEach((link, index) => {
    link.addEventListener("click", (event) => {
      event.preventDefault();
      event.stopPropagation();
      openCard(index);
    });
    link.addEventListener("keydown", (event) => {
      if (event.key === "Enter" || event.key === " ") {
        event.preventDefault();
        openCard(index);
      } else if (kArrows[event.key]) {
        event.preventDefault();
        const next = step(index, ...kArrows[event.key]);
        if (next >= 0) links[next].focus();
      }
    });
  });
  areas.forEach((area, subsector) => {
    area.addEventListener("click", () => {
      if (zoomed === subsector) {
        zoomOut();
      } else {
        zoomTo(subsector);
      }
    });
  });
  whole.addEventListener("click", zoomOut);
  find.addEventListener("input", applyFilters);
  filters.forEach((select) => select.addEventListener("change", applyFilters));
  document.addEventListener("keydown", (event) => {
    if (event.key !== "Escape") return;
    const open = document.activeElement && document.activeElement.closest(".card");
    const last = cards.lastElementChild;
    if (open) {
      closeCard(open);
    } else if (last) {
      closeCard(last);
    } else if (zoomed >= 0) {
      zoomOut();
    }
  });
  // The whole map on its sheet when printed, the zoom again after.
  let zoomBeforePrint = -1;
  window.addEventListener("beforeprint", () => {
    zoomBeforePrint = zoomed;
    if (zoomed >= 0) setView(fullView);
  });
  window.addEventListener("afterprint", () => {
    if (zoomBeforePrint >= 0) zoomTo(zoomBeforePrint);
  });
  document.body.dataset.ready = "yes";
})();
