// The page's life around the program: the browser's leave question while edits are
// unsaved, a page that cannot start saying why, a visit without network, an upload while
// Kulissar is open.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');

let browser, server;
before(async () => {
  server = await s.serve(s.bin);
  browser = await s.launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function press(page, key, ms = 800) {
  await page.keyboard.press(key);
  await sleep(ms);
}

// Closes the page as a closed tab does; the kind of the question it asked, or null.
async function closeTab(page, answer) {
  const asked = new Promise((resolve) => page.once('dialog', async (d) => {
    resolve(d.type());
    await (answer ? d.accept() : d.dismiss());
  }));
  const closed = new Promise((resolve) => page.once('close', () => resolve(null)));
  await page.close({ runBeforeUnload: true });
  return Promise.race([asked, closed, sleep(3000).then(() => 'neither asked nor closed')]);
}

test('leaving the page asks first while the room editor holds unsaved edits, and only then', async () => {
  const menu = await s.open(browser, s.address(server));
  await s.started(menu);
  await menu.focus('#canvas');
  await press(menu, 'Space');
  assert.strictEqual(await closeTab(menu, true), null, 'the main menu closes without a question');

  const page = await s.open(browser, s.address(server));
  await s.started(page);
  await page.focus('#canvas');
  await press(page, 'Space');
  await press(page, 'KeyE');
  await press(page, 'KeyE');
  assert.strictEqual(await closeTab(page, false), null, 'the room editor without edits closes without a question');

  const edited = await s.open(browser, s.address(server));
  await s.started(edited);
  await edited.focus('#canvas');
  await press(edited, 'Space');
  await press(edited, 'KeyE');
  await press(edited, 'KeyE');
  await press(edited, 'Space', 300);  // an element set
  assert.strictEqual(await closeTab(edited, false), 'beforeunload', 'an unsaved edit asks');
  assert.ok(!edited.isClosed(), 'the page stays when the player stays');
  await press(edited, 'KeyS', 1000);  // saved
  assert.strictEqual(await closeTab(edited, true), null, 'a saved room closes without a question');
});

test('a page that cannot run says on the page what failed', async () => {
  const cases = [
    { what: 'a damaged kelvo.wasm', replaced: { '/kelvo.wasm': Buffer.from('\0asm this is no module') },
      says: /^Kelvo cannot start: kelvo\.wasm is missing or damaged .*Reload the page/ },
    { what: 'no kelvo.wasm', replaced: { '/kelvo.wasm': null }, says: /^Kelvo cannot start: kelvo\.wasm is missing or damaged/ },
    { what: 'no kelvo.js', replaced: { '/kelvo.js': null }, says: /^Kelvo cannot start: kelvo\.js could not be loaded/ },
    { what: 'a browser without WebAssembly', replaced: {}, noWasm: true, says: /^Kelvo cannot start: this browser runs no WebAssembly/ },
  ];
  for (const c of cases) {
    const broken = await s.serve(s.bin, c.replaced);
    const page = await browser.newPage();
    try {
      if (c.noWasm) await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
      await page.goto(s.address(broken));
      await s.waitFor(page, () => document.getElementById('status').textContent !== '', c.what);
      assert.match(await page.$eval('#status', (e) => e.textContent), c.says, c.what);
    } finally {
      await page.close();
      broken.close();
    }
  }
  // Without JavaScript the page's own text says so.
  const page = await browser.newPage();
  await page.setJavaScriptEnabled(false);
  await page.goto(s.address(server));
  assert.match(await page.$eval('body', (e) => e.innerText), /Kelvo cannot start: it needs JavaScript/);
  await page.close();
});

test('after one visit the page loads and plays without network', async () => {
  await s.withKeptProfile(async (own) => {
    const site = await s.serve(s.bin);
    const page = await s.open(own, s.address(site));
    await s.started(page);
    await s.waitFor(page, async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      if (!reg || !reg.active) return false;
      const cache = await caches.open('kelvo-page');
      return (await cache.keys()).length >= 12;
    }, 'the page keeps its files');
    site.close();
    site.closeAllConnections();
    await page.reload();
    await s.started(page);
    const d = await s.canvasDigest(page, 120, 330);
    await page.focus('#canvas');
    await page.keyboard.press('Space');
    await s.canvasChanges(page, d, 'the title ends without network', 120, 330);
    assert.match(await page.$eval('link[rel=manifest]', (e) => e.href), /manifest\.webmanifest$/);
    const manifest = await page.evaluate(async () => (await caches.match(new URL('manifest.webmanifest', location.href).href)).json());
    assert.strictEqual(manifest.display, 'standalone');
    assert.ok(manifest.icons.some((i) => i.sizes === '128x128'), 'an icon for the home screen');
  });
});

test('an upload while Kulissar shows its selection says when the list shows it', async () => {
  const page = await s.open(browser, s.address(server));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvo-upload-'));
  try {
    await s.started(page);
    await page.focus('#canvas');
    await press(page, 'Space');
    await press(page, 'KeyE');
    const file = path.join(work, 'neu.ksz');
    fs.copyFileSync(path.join(s.bin, 'data', 'STANDARD.KSZ'), file);
    await (await page.$('#upload')).uploadFile(file);
    await s.waitFor(page, () => document.getElementById('status').textContent !== '', 'a line');
    assert.match(await page.$eval('#status', (e) => e.textContent), /^Added NEU\.KSZ\. Kulissar lists it the next time it is opened\.$/);
    assert.deepStrictEqual(page.errors, []);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
    await page.close();
  }
});
