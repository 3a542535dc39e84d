// The page's budgets in headless Chromium: the size of its files, the time to its first
// picture, the CPU time of the browser's processes while the main menu idles (against
// the same kind of page with a blank canvas, measured at the same time) and the frame
// period of a game.
//   KELVO_SITE=build/check/web-site node bench/web/bench.js     (tools/web/bench.sh)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const s = require(path.join(__dirname, '../../tests/web/support'));

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => { const a = [...v].sort((x, y) => x - y); return a[Math.floor(a.length / 2)]; };
const ticks = 100;  // the kernel's clock ticks per second (USER_HZ)

// CPU seconds of a process and all its descendants.
function treeCpu(root) {
  const parent = {}, cpu = {};
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent[pid] = f[1];
      cpu[pid] = (Number(f[11]) + Number(f[12])) / ticks;
    } catch (e) { /* gone */ }
  }
  let total = 0;
  const inTree = (pid) => { for (let p = pid; p && p !== '0' && p !== '1'; p = parent[p]) if (p === String(root)) return true; return false; };
  for (const pid of Object.keys(cpu)) if (inTree(pid)) total += cpu[pid];
  return total;
}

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

  // Idle: the main menu left alone, and a blank page in a second browser, side by side.
  const blankBrowser = await s.launch();
  const menu = await s.open(browser, s.address(server));
  await s.started(menu);
  await menu.focus('#canvas');
  await menu.keyboard.press('Space');
  const blank = await s.open(blankBrowser, s.address(server).replace('index.html', 'native/blank.html'));
  await sleep(2000);
  const seconds = 10;
  const a0 = treeCpu(browser.process().pid), b0 = treeCpu(blankBrowser.process().pid);
  await sleep(seconds * 1000);
  const a1 = treeCpu(browser.process().pid), b1 = treeCpu(blankBrowser.process().pid);
  const share = (v) => (100 * v / seconds).toFixed(2);
  console.log(`idle menu, ${seconds} s: Kelvo ${share(a1 - a0)} % of one core, blank canvas ${share(b1 - b0)} %`);
  await blank.close();
  await blankBrowser.close();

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
