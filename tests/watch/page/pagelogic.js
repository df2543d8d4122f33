// Runs the status page's own script under node, on a small stand-in of the document, with a
// scripted server behind fetch and a clock of its own: `node pagelogic.js PAGE.html CASE`.
// Prints what went wrong and ends with status 1 when the case fails.
"use strict";
const fs = require("fs");
const vm = require("vm");

class Element {
  constructor(tag) {
    this.tagName = tag.toUpperCase(); this.children = []; this._text = ""; this.className = "";
    this.style = {}; this.scrollTop = 0; this.scrollHeight = 0; this.clientHeight = 0;
    this.rect = { top: 0, bottom: 0, height: 0 }; this.scrolledIntoView = 0; this.attributes = {}; this.listeners = {}; this.value = ""; this.hidden = false;
    const el = this;
    this.classList = {
      add(c) { if (!this.contains(c)) el.className = (el.className + " " + c).trim(); },
      remove(c) { el.className = el.className.split(/\s+/).filter((x) => x && x !== c).join(" "); },
      contains(c) { return el.className.split(/\s+/).includes(c); },
    };
    if (this.tagName === "TABLE") { this.tBodies = [new Element("tbody")]; }
  }
  get childNodes() { return this.children; }
  get firstChild() { return this.children[0] || null; }
  get textContent() { return this._text + this.children.map((c) => c.textContent).join(""); }
  set textContent(v) { this.children = []; this._text = String(v); }
  appendChild(c) { this.children.push(c); return c; }
  append(...cs) { for (const c of cs) this.appendChild(c); }
  replaceChildren(...cs) { this.children = []; this._text = ""; this.append(...cs); }
  removeChild(c) { this.children.splice(this.children.indexOf(c), 1); return c; }
  addEventListener(type, fn) { (this.listeners[type] = this.listeners[type] || []).push(fn); }
  click() { for (const fn of this.listeners.click || []) fn({}); }
  setAttribute(k, v) { this.attributes[k] = String(v); if (k === "class") this.className = String(v); }
  getAttribute(k) { return k === "class" ? this.className : (k in this.attributes ? this.attributes[k] : null); }
  // Every element below this one, depth first.
  all() { const out = []; for (const c of this.children) if (c instanceof Element) out.push(c, ...c.all()); return out; }
  getBoundingClientRect() { return (Element.rectOf && Element.rectOf(this)) || this.rect; }
  scrollIntoView() { this.scrolledIntoView += 1; }
}
class TextNode { constructor(t) { this.textContent = String(t); } }

function load(pagePath, address = {}) {
  const html = fs.readFileSync(pagePath, "utf8");
  const scripts = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
  const ids = new Map();
  const made = [];
  const document = {
    documentElement: { lang: "" }, title: "", body: new Element("body"),
    getElementById(id) {
      if (!ids.has(id)) ids.set(id, new Element(id === "entries" ? "table" : "div"));
      return ids.get(id);
    },
    createElement(tag) { const e = new Element(tag); made.push(e); return e; },
    createElementNS(ns, tag) { const e = new Element(tag); e.ns = ns; made.push(e); return e; },
    createTextNode(t) { return new TextNode(t); },
  };
  const timers = [];
  let now = 0;
  const world = {
    document, made, ids, requests: [], auth: [], replaced: [], inFlight: 0, mostInFlight: 0, windowScrolls: 0,
    // The server: path -> {status, body} or a promise of it; null: nothing answers.
    server: () => ({ status: 200, body: {} }),
    async advance(ms) {
      const until = now + ms;
      for (;;) {
        await flush();
        timers.sort((a, b) => a.at - b.at);
        if (!timers.length || timers[0].at > until) break;
        const next = timers.shift(); now = next.at; next.fn();
      }
      now = until; await flush();
    },
  };
  const flush = async () => { for (let i = 0; i < 50; ++i) await new Promise((r) => setImmediate(r)); };
  const fetch = async (path, options = {}) => {
    world.requests.push(path); world.auth.push((options.headers || {}).Authorization || null);
    world.inFlight += 1;
    world.mostInFlight = Math.max(world.mostInFlight, world.inFlight);
    try {
      const a = await world.server(path);
      if (!a) throw new TypeError("Failed to fetch");
      return { ok: a.status >= 200 && a.status < 300, status: a.status, json: async () => a.body };
    } finally { world.inFlight -= 1; }
  };
  const context = {
    document, fetch, console, URLSearchParams, Date, Math, String, Number, JSON, Object, Array,
    Error, TypeError, Promise, isNaN,
    location: { search: address.search || "", hash: address.hash || "", pathname: "/" },
    history: { replaceState(state, title, url) {
      world.replaced.push(url); const h = url.indexOf("#"); context.location.hash = h < 0 ? "" : url.slice(h);
      context.location.search = ""; } },
    sessionStorage: { items: {}, getItem(k) { return k in this.items ? this.items[k] : null; },
                      setItem(k, v) { this.items[k] = String(v); } },
    setTimeout: (fn, ms) => { timers.push({ at: now + (ms || 0), fn }); return timers.length; },
    setInterval: (fn, ms) => { const tick = () => { fn(); timers.push({ at: now + ms, fn: tick }); };
                               timers.push({ at: now + ms, fn: tick }); return 0; },
    scrollTo: () => { world.windowScrolls += 1; }, scrollBy: () => { world.windowScrolls += 1; },
  };
  context.window = context;
  vm.createContext(context);
  // The labels first, the page's script only once the case has set up its server.
  world.L = vm.runInContext(scripts[0] + "\n;L", context);
  world.start = async () => { vm.runInContext(scripts.slice(1).join("\n;\n"), context); await flush(); };
  return world;
}

const at = "2026-03-02T14:05:00+01:00";
function status(state, extra = {}) {
  return Object.assign({
    state, held: null, heldWhy: null, current: null, prompts: [], lamps: [],
    counts: { done: 1, errors: state === "stopped" ? 1 : 0, stopped: 0, toGo: 1, total: 3 },
    remainingSec: 60, estimatedEnd: null, beamtime: { end: null, firstLate: null }, nextAction: null,
    messages: { error: "", remoteError: "", waitWarning: "" },
    connection: { server: true, target: true }, seq: 1, now: at, logLast: 0, serviceEnds: null,
  }, extra);
}
function entries(measuring) {
  const list = [];
  for (let i = 1; i <= 30; ++i)
    list.push({ number: i, sample: "S" + i, holder: String(i), elementEdge: "Cu-K", dataFile: "d" + i,
                estimateSec: 60, state: i < measuring ? "ended-well" : i === measuring ? "measuring" : "not-run",
                start: i <= measuring ? at : null, end: null, message: "", inCutBuffer: false });
  return { entries: list, current: measuring, seq: 1 };
}
function answering(statusBody, entriesBody = entries(2)) {
  return (path) => ({ status: 200, body: path.startsWith("/api/status") ? statusBody
                                       : path.startsWith("/api/entries") ? entriesBody : { lines: [], more: false } });
}

// The address a case opens the page at.
const addresses = {
  tokenFromTheFragment: { hash: "#token=t%C3%B6ken%201" },
  tokenFromTheQueryMovedToTheFragment: { search: "?token=abc123" },
};

const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); };

const cases = {
  // The run stopped on an error, the program has gone: its last state stays, marked.
  async finalStateStaysWhenTheProgramHasEnded(w) {
    w.server = answering(status("stopped", { serviceEnds: at, seq: 7 }));
    await w.start();
    w.server = () => null;
    await w.advance(2500);
    const b = w.ids.get("banner"), o = w.ids.get("offline");
    check(b.classList.contains("stopped") && b.classList.contains("stale"), "banner class " + b.className);
    check(b.textContent.includes(w.L["state-stopped"]), "banner " + b.textContent);
    check(b.textContent.includes(w.L["asOf"].replace("%1", "")), "no 'as of' in " + b.textContent);
    check(o.className.includes("show") && o.textContent.startsWith(w.L["offline-ended"]), "red line " + o.textContent);
    check(w.document.body.classList.contains("stale"), "body not marked stale");
    check(w.ids.get("counts").textContent.includes("1" + w.L["errors"]), "counts " + w.ids.get("counts").textContent);
  },
  // A running program stops answering: no live "Running" banner stays up.
  async liveBannerDroppedWhenTheProgramIsSilent(w) {
    w.server = answering(status("running"));
    await w.start();
    check(w.ids.get("banner").classList.contains("running"), "not running at first");
    w.server = () => null;
    await w.advance(2500);
    const b = w.ids.get("banner"), o = w.ids.get("offline");
    check(!b.classList.contains("running") && b.classList.contains("stale"), "banner class " + b.className);
    check(b.textContent.startsWith(w.L["lastKnown"].replace("%1", w.L["state-running"])), "banner " + b.textContent);
    check(o.textContent.startsWith(w.L["offline"]), "red line " + o.textContent);
    // Back again: live once more.
    w.server = answering(status("running"));
    await w.advance(2500);
    check(b.classList.contains("running") && !b.classList.contains("stale"), "not live again: " + b.className);
    check(!o.className.includes("show"), "red line still shown");
  },
  // Each refusal says what happened, not a bare number.
  async refusalsSaidInWords(w) {
    for (const [code, key] of [[401, "offline-401"], [503, "offline-503"], [421, "offline-421"], [500, "offline-http"]]) {
      w.server = () => ({ status: code, body: {} });
      if (code === 401) await w.start(); else await w.advance(2500);
      const text = w.ids.get("offline").textContent;
      check(text === w.L[key].replace("%1", code), code + ": " + text);
    }
  },
  // A poll that takes long is not overtaken by the next one.
  async pollsDoNotOverlap(w) {
    let release;
    w.server = (path) => path.startsWith("/api/status") ? new Promise((r) => { release = r; }) : answering(status("running"))(path);
    await w.start();
    await w.advance(20000);
    check(w.requests.length === 1, "requests while one was pending: " + w.requests.length);
    release({ status: 200, body: status("running") });
    await w.advance(0);
    w.server = answering(status("running"));
    await w.advance(2000);
    check(w.mostInFlight === 1, "at most one request at a time, saw " + w.mostInFlight);
    check(w.requests.filter((p) => p.startsWith("/api/status")).length === 2, "polls " + w.requests.join(","));
  },
  // The table's own box follows the entry being measured; the window never moves, and a
  // A long schedule comes a page at a time: the page asks for each page once and shows every row.
  async entriesComeInPages(w) {
    const total = 1234;
    w.server = (path) => {
      if (!path.startsWith("/api/entries")) return answering(status("running"))(path);
      const q = new URLSearchParams(path.split("?")[1] || "");
      const offset = Number(q.get("offset") || 0), limit = Number(q.get("limit") || 500);
      const list = [];
      for (let i = offset + 1; i <= Math.min(total, offset + limit); ++i)
        list.push({ number: i, sample: "S" + i, state: "not-run", inCutBuffer: false });
      return { status: 200, body: { entries: list, current: null, seq: 1, offset, limit, total } };
    };
    await w.start();
    const asked = w.requests.filter((p) => p.startsWith("/api/entries"));
    check(asked.length === 3 && asked.every((p) => /[?&]offset=\d+/.test(p) && /[?&]limit=\d+/.test(p)),
          "asked " + asked.join(","));
    const rows = w.document.getElementById("entries").tBodies[0].children;
    check(rows.length === total, "rows shown " + rows.length);
    check(rows[total - 1].textContent.includes("S" + total), "last row " + rows[total - 1].textContent);
  },

  // reader who scrolled the box is not pulled back until another entry is measured.
  async onlyTheTableBoxScrolls(w) {
    const wrap = w.document.getElementById("tablewrap");
    wrap.rect = { top: 500, bottom: 900, height: 400 };
    // Every row lies below the box, as the one being measured far down a long table would.
    Element.rectOf = (e) => (e.tagName === "TR" ? { top: 1500, bottom: 1530, height: 30 } : null);
    let seq = 1, measuring = 20;
    w.server = (path) => {
      if (path.startsWith("/api/entries")) { return { status: 200, body: entries(measuring) }; }
      return answering(status("running", { seq, prompts: [{ what: "IC gases", text: "Change the gases.", since: at }] }))(path);
    };
    await w.start();
    check(wrap.scrollTop > 0, "the box did not follow the row");
    wrap.scrollTop = 0; // the reader scrolls the box back up
    seq = 2;
    await w.advance(2500);
    check(wrap.scrollTop === 0, "pulled back to the same row: " + wrap.scrollTop);
    seq = 3; measuring = 21;
    await w.advance(2500);
    check(wrap.scrollTop > 0, "the box did not follow the next row");
    check(w.made.every((e) => e.scrolledIntoView === 0), "scrollIntoView moves the window");
    check(w.windowScrolls === 0, "the window was scrolled");
    check(w.ids.get("banner").textContent.startsWith(w.L["person"]), "banner " + w.ids.get("banner").textContent);
  },
  // Opened, reloaded or bookmarked with the token in the fragment: it is used as it is.
  async tokenFromTheFragment(w) {
    w.server = answering(status("running"));
    await w.start();
    check(w.auth.length > 0 && w.auth.every((a) => a === "Bearer t\u00f6ken 1"), "sent " + w.auth.join(","));
    check(w.ids.get("banner").classList.contains("running"), "not shown");
    check(w.ids.get("tokenform").hidden, "asked for the token it has");
  },
  // Given in the query, it leaves the address for the fragment: not in the history's address,
  // and a reload still has it.
  async tokenFromTheQueryMovedToTheFragment(w) {
    w.server = answering(status("running"));
    await w.start();
    check(w.replaced.length === 1 && w.replaced[0] === "/#token=abc123", "address " + w.replaced.join(","));
    check(w.auth.every((a) => a === "Bearer abc123"), "sent " + w.auth.join(","));
  },
  // Opened without the token: the page asks for it, then follows the run with it.
  async tokenAskedFor(w) {
    w.server = () => ({ status: 401, body: {} });
    await w.start();
    const form = w.ids.get("tokenform");
    check(!form.hidden, "not asked for the token");
    check(w.ids.get("offline").textContent === w.L["offline-401"], "red line " + w.ids.get("offline").textContent);
    w.server = answering(status("running"));
    w.document.getElementById("token-input").value = "  s3cret ";
    w.ids.get("token-button").click();
    await w.advance(0);
    check(w.auth[w.auth.length - 1] === "Bearer s3cret", "sent " + w.auth.join(","));
    check(form.hidden && w.ids.get("banner").classList.contains("running"), "not shown after the token");
    check(w.replaced[w.replaced.length - 1] === "/#token=s3cret", "address " + w.replaced.join(","));
    await w.advance(20000);
    check(w.mostInFlight === 1, "polls overlapped: " + w.mostInFlight);
  },
  // The timeline puts each mark where the planner says it falls.
  async timelineMarksAtThePlannersTimes(w) {
    const t0 = Date.parse("2026-03-02T22:00:00Z"), min = 60000, iso = (v) => new Date(v).toISOString();
    const list = entries(2).entries.slice(0, 5);
    list[0].start = iso(t0); list[0].end = iso(t0 + 30 * min);
    list[1].start = iso(t0 + 30 * min);
    const plan = {
      entries: [{ number: 2, start: iso(t0 + 60 * min), end: iso(t0 + 90 * min) },
                { number: 3, start: iso(t0 + 90 * min), end: iso(t0 + 150 * min) },
                { number: 5, start: iso(t0 + 150 * min), end: iso(t0 + 240 * min) }],
      actions: [{ number: 3, sample: "S3", what: "IC gases", at: iso(t0 + 90 * min) }],
    };
    list[3].state = "skipped";
    const s = status("running", { now: iso(t0 + 60 * min), plan,
                                  beamtime: { end: iso(t0 + 200 * min), firstLate: 5 } });
    w.server = answering(s, { entries: list, current: 2, seq: 1 });
    await w.start();
    const svgRoot = w.ids.get("timeline").children[0];
    check(svgRoot && svgRoot.tagName === "SVG" && svgRoot.ns === "http://www.w3.org/2000/svg", "no SVG drawn");
    if (!svgRoot) return;
    const marks = svgRoot.all();
    const entry = (n) => marks.find((e) => e.getAttribute("data-kind") === "entry" && e.getAttribute("data-number") === String(n));
    const num = (e, k) => Number(e.getAttribute(k));
    const e1 = entry(1), e2 = entry(2), e3 = entry(3), e5 = entry(5);
    check(e1 && e2 && e3 && e5 && !entry(4), "entries drawn: " + marks.filter((e) => e.getAttribute("data-kind") === "entry").map((e) => e.getAttribute("data-number")));
    if (!(e1 && e2 && e3 && e5)) return;
    check(e1.classList.contains("ended-well") && e2.classList.contains("measuring") && e3.classList.contains("ahead"), "kinds " + [e1, e2, e3].map((e) => e.className));
    check(e5.classList.contains("late") && !e3.classList.contains("late"), "first late " + e5.className);
    const near = (a, b) => Math.abs(a - b) < 0.5;
    // Entry 1 ends where entry 2 began; entry 2 from its own start to its planned end.
    check(near(num(e1, "x") + num(e1, "width"), num(e2, "x")), "1 then 2");
    check(near(num(e2, "x") + num(e2, "width"), num(e3, "x")), "2 then 3");
    check(near(num(e3, "width") * 1.5, num(e5, "width")), "estimates to scale: " + num(e3, "width") + " " + num(e5, "width"));
    const action = marks.find((e) => e.getAttribute("data-kind") === "action");
    check(action && action.getAttribute("data-number") === "3" && near(num(action, "cx"), num(e3, "x")), "action at entry 3's start");
    const bt = marks.find((e) => e.getAttribute("data-kind") === "beamtime");
    const x5 = num(e5, "x"), w5 = num(e5, "width");
    check(bt && near(num(bt, "x1"), x5 + w5 * 50 / 90), "beamtime line 50 of entry 5's 90 minutes in");
    const nowLine = marks.find((e) => e.getAttribute("data-kind") === "now");
    check(nowLine && near(num(nowLine, "x1"), num(e2, "x") + num(e2, "width") / 2), "now halfway through entry 2");
    check(svgRoot.textContent.includes(w.L["beamtimeEnd"]) && svgRoot.textContent.includes("IC gases"), "labels " + svgRoot.textContent);
  },
};

(async () => {
  const [page, name] = process.argv.slice(2);
  if (!cases[name]) { console.log("no such case: " + name + "; cases: " + Object.keys(cases).join(" ")); process.exit(2); }
  const w = load(page, addresses[name] || {});
  await cases[name](w);
  if (failures.length) { console.log(failures.join("\n")); process.exit(1); }
  console.log("ok");
})().catch((e) => { console.log(String(e && e.stack || e)); process.exit(1); });
