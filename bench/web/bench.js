// The page's budgets in headless Chromium: the size of its files, the time to its first
// picture, the CPU time of the browser's processes while the main menu idles (against
// the same kind of page with a blank canvas and one that puts the same kind of small
// pictures as the menu's logo, each in a browser of its own, measured at the same time)
// and the frame period of a game. Chromium runs headless with --disable-gpu, as in the
// browser tests: this machine has no GPU, so its pictures are composited in software.
//   KELVO_SITE=build/check/web-site node bench/web/bench.js     (tools/web/bench.sh)
// KELVO_IDLE_SECONDS sets the idle measurement's length (10 s; the CPU times count in 10 ms).
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const s = require(path.join(__dirname, '../../tests/web/support'));
const { snapshot, cpuSince } = require('./cpu');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => { const a = [...v].sort((x, y) => x - y); return a[Math.floor(a.length / 2)]; };

(async () => {
  const files = ['index.html', 'kelvo-page.js', 'kelvo.js', 'kelvo.wasm'];
  const sizes = files.map((f) => fs.statSync(path.join(s.site, f)).size);
  const total = sizes.reduce((a, b) => a + b, 0);
  console.log(`page files: ${files.map((f, i) => `${f} ${sizes[i]}`).join(', ')}; together ${total} bytes (${(total / 1048576).toFixed(2)} MiB)`);

  const server = await s.serve(__dirname);
  const browser = await s.launch();
  // First picture: from the start of the navigation (performance.now() 0) to the first
  // picture on the canvas, seven fresh loads.
  const firsts = [];
  for (let i = 0; i < 7; ++i) {
    const page = await s.open(browser, s.address(server, '?run=' + i));
    await s.started(page);
    firsts.push(await page.evaluate(() => kelvo.firstPictureMs));
    await page.close();
  }
  console.log(`first picture: median ${median(firsts).toFixed(0)} ms (${firsts.map((v) => v.toFixed(0)).join(', ')})`);

  // Idle: the main menu left alone, a blank page and the pictures page, side by side.
  const others = [];
  for (const name of ['blank', 'pictures']) {
    const b = await s.launch();
    const url = s.address(server).replace('index.html', 'native/blank.html' + (name === 'pictures' ? '?pictures' : ''));
    others.push({ name, browser: b, page: await s.open(b, url) });
  }
  const menu = await s.open(browser, s.address(server));
  await s.started(menu);
  await menu.focus('#canvas');
  await menu.keyboard.press('Space');
  await sleep(2000);
  const seconds = Number(process.env.KELVO_IDLE_SECONDS || 10);
  const all = [{ name: 'Kelvo', browser }, ...others];
  // Each process's own difference: the renderers of the pages closed above may still be
  // going away at the first reading.
  const before = all.map((o) => snapshot(o.browser.process().pid));
  await sleep(seconds * 1000);
  const spent = all.map((o, i) => cpuSince(o.browser.process().pid, before[i]));
  const share = (v) => (100 * v / seconds).toFixed(2);
  const kinds = (c) => ['renderer', 'gpu-process', 'browser', 'utility']
    .filter((k) => c[k] > 0).map((k) => `${k} ${share(c[k])}`).join(', ');
  console.log(`idle menu, ${seconds} s, % of one core: ${all.map((o, i) => `${o.name} ${share(spent[i].all)} (${kinds(spent[i])})`).join('; ')}`);
  // The figure the page is held to: renderer and GPU process together, above the blank page.
  const drawing = (i) => ['renderer', 'gpu-process'].reduce((a, k) => a + (spent[i][k] || 0), 0);
  console.log(`idle menu above the blank page, renderer and GPU process: ${share(drawing(0) - drawing(1))} (pictures page ${share(drawing(2) - drawing(1))})`);
  for (const o of others) await o.browser.close();

  // Frame period: an automatic game at level 0 (3 in the menu); the intervals between the pictures
  // that change the field.
  // Stufe one down from Start; Left makes it Anfänger (level 0, the 125 ms frame).
  await menu.keyboard.press('ArrowDown');
  await menu.keyboard.press('ArrowLeft');
  await sleep(300);
  await menu.evaluate(() => { kelvo.presentLog = []; });
  await menu.keyboard.press('Digit3');
  await sleep(6000);
  const log = await menu.evaluate(() => kelvo.presentLog);
  const field = log.filter(([, first, last]) => last >= 40 && first <= 350).map(([t]) => t);
  const intervals = field.slice(1).map((t, i) => t - field[i]).filter((v) => v > 20);
  console.log(`automatic game, level 0: ${field.length} pictures changing the field in 6 s, median interval ${median(intervals).toFixed(1)} ms`);
  await menu.close();
  await browser.close();
  server.close();
})().catch((e) => { console.error(e); process.exit(1); });
