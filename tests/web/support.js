// What the browser tests share: a static server for the page (and for the headless
// program's pictures), Debian's Chromium through puppeteer-core, the page's state.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const puppeteer = require('puppeteer-core');

const site = process.env.KELVO_SITE;
const bin = process.env.KELVO_BIN;
const chromium = process.env.KELVO_CHROMIUM || '/usr/bin/chromium';
if (!site || !bin) throw new Error('KELVO_SITE (the page) and KELVO_BIN (the native program) must be set');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.png': 'image/png', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };

// Serves the page from the site folder and, under /native/, the given folder; replaced
// maps a path to the bytes served instead (null: none, a 404).
function serve(nativeDir, replaced = {}) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let file = decodeURIComponent(url.pathname);
    const root = file.startsWith('/native/') ? nativeDir : site;
    if (file.startsWith('/native/')) file = file.slice('/native'.length);
    if (file === '/') file = '/index.html';
    const full = path.join(root, path.normalize(file));
    const read = file in replaced ? (done) => done(replaced[file] === null ? new Error('none') : null, replaced[file])
                                  : (done) => fs.readFile(full, done);
    read((error, data) => {
      if (error) { response.writeHead(404); response.end(); return; }
      response.writeHead(200, { 'Content-Type': types[path.extname(full)] || 'application/octet-stream',
                                'Cache-Control': 'no-store' });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function address(server, query) {
  return `http://127.0.0.1:${server.address().port}/index.html${query || ''}`;
}

// A browser with a profile of its own (the page's files live in it).
async function launch(profile) {
  if (!fs.existsSync(chromium)) throw new Error(`no browser at ${chromium} (./check installs chromium)`);
  const args = ['--disable-gpu', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const own = profile ? null : fs.mkdtempSync(path.join(os.tmpdir(), 'kelvo-profile-'));
  const browser = await puppeteer.launch({ executablePath: chromium, headless: 'new', args,
                                           userDataDir: profile || own });
  // A profile of its own goes with the browser.
  if (own) {
    const close = browser.close.bind(browser);
    browser.close = async () => {
      await close();
      try { fs.rmSync(own, { recursive: true, force: true, maxRetries: 5 }); } catch (e) { /* left in tmp */ }
    };
  }
  return browser;
}

// A new tab; errors on the page fail the test that reads page.errors. The browser's
// language is German unless language says another (the page follows it on a first visit);
// a language may stand in the viewport's place.
async function open(browser, url, viewport = { width: 1400, height: 1100 }, language = 'de-DE') {
  if (typeof viewport === 'string') [language, viewport] = [viewport, { width: 1400, height: 1100 }];
  const page = await browser.newPage();
  await page.evaluateOnNewDocument((l) => {
    Object.defineProperty(navigator, 'language', { get: () => l });
    Object.defineProperty(navigator, 'languages', { get: () => [l] });
  }, language);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error' && !/favicon|404/.test(m.text())) page.errors.push(m.text()); });
  await page.setViewport(viewport);
  await page.goto(url);
  return page;
}

// Waits until the program has drawn its first picture.
async function started(page) {
  await page.waitForFunction(() => window.kelvo && kelvo.presents > 0, { timeout: 30000 });
}

// A digest of the canvas's rows y0..y1, by default those below the logo (whose spark
// moves by itself in the menu and the game).
function canvasDigest(page, y0 = 40, y1 = 480) {
  return page.evaluate(async (from, to) => {
    const c = document.getElementById('canvas');
    const data = c.getContext('2d').getImageData(0, from, c.width, Math.min(to, c.height) - from).data;
    const hash = await crypto.subtle.digest('SHA-256', data);
    return Array.from(new Uint8Array(hash)).map((b) => b.toString(16).padStart(2, '0')).join('');
  }, y0, y1);
}

// Waits until the rows differ from the digest before.
async function canvasChanges(page, before, what, y0 = 40, y1 = 480) {
  for (let i = 0; i < 200; ++i) {
    const now = await canvasDigest(page, y0, y1);
    if (now !== before) return now;
    await new Promise((r) => setTimeout(r, 25));
  }
  throw new Error(`the picture did not change: ${what}`);
}

// Runs the native program headless on a script in a fresh folder with the program's
// scenery (or in options.dir, as an earlier run left it); returns the folder (its shots
// are NAME.png there).
function headless(script, options) {
  const dir = options.dir || fs.mkdtempSync(path.join(os.tmpdir(), 'kelvo-headless-'));
  if (!options.dir) fs.copyFileSync(path.join(bin, 'data', 'STANDARD.KSZ'), path.join(dir, 'STANDARD.KSZ'));
  fs.writeFileSync(path.join(dir, 'script.txt'), script);
  execFileSync(path.join(bin, 'kelvo'), ['--headless', '--seed', options.seed, '--clock', options.clock,
    '--script', 'script.txt', ...(options.args || [])], { cwd: dir, stdio: 'ignore' });
  return dir;
}

// The folder's files as names and sizes with a digest each.
function folder(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const n of FS.readdir('/kelvo').filter((f) => f !== '.' && f !== '..').sort()) {
      const hash = await crypto.subtle.digest('SHA-256', FS.readFile('/kelvo/' + n));
      out[n] = Array.from(new Uint8Array(hash)).map((b) => b.toString(16).padStart(2, '0')).join('');
    }
    return out;
  });
}

async function waitFor(page, condition, what, arg) {
  try {
    await page.waitForFunction(condition, { timeout: 15000 }, arg);
  } catch (e) {
    throw new Error(`${what}: ${e.message}`);
  }
}

// Runs body with a browser of its own whose profile (and so the page's stored folder) is
// kept across the pages it opens, and removed afterwards.
async function withKeptProfile(body) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvo-profile-'));
  const own = await launch(profile);
  try {
    await body(own);
  } finally {
    await own.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// The worm's extent: the green pixels connected (within 2 pixels) to the lowest green one
// in the start column, the end of its tail in the first seconds of a game.
function wormBox(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, 640, 480).data;
    const green = (x, y) => {
      if (x < 36 || x >= 604 || y < 36 || y >= 354) return false;
      const i = 4 * (640 * y + x);
      return (d[i] === 0 && d[i + 1] === 170 && d[i + 2] === 0) ||
             (d[i] === 85 && d[i + 1] === 255 && d[i + 2] === 85);
    };
    let start = null;
    for (let y = 353; y >= 36 && !start; --y)
      for (let x = 304; x < 322 && !start; ++x) if (green(x, y)) start = [x, y];
    if (!start) return { x0: 640, x1: -1, width: 0 };
    const seen = new Set([start[1] * 640 + start[0]]);
    const todo = [start];
    let x0 = start[0], x1 = start[0];
    while (todo.length) {
      const [x, y] = todo.pop();
      x0 = Math.min(x0, x);
      x1 = Math.max(x1, x);
      for (let dy = -2; dy <= 2; ++dy)
        for (let dx = -2; dx <= 2; ++dx) {
          const key = (y + dy) * 640 + x + dx;
          if (!seen.has(key) && green(x + dx, y + dy)) { seen.add(key); todo.push([x + dx, y + dy]); }
        }
    }
    return { x0, x1, width: x1 - x0 + 1 };
  });
}

module.exports = { wormBox, folder, waitFor, withKeptProfile, serve, address, launch, open, started, canvasDigest, canvasChanges, headless, site, bin };
