// The page on screens of every size: the picture fits the viewport at 4:3, crisp, at a
// whole scale in device pixels where one fits well, with the page's buttons and lines
// above it; and a touch screen plays a room and edits one.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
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

test('the picture fits every viewport, 4:3 and crisp, whole in device pixels where a whole scale fits', async () => {
  const page = await s.open(browser, s.address(server));
  await s.started(page);
  // [width, height, pixel ratio, the whole scale expected in device pixels (0: none fits)]
  const cases = [
    [390, 844, 1, 0], [844, 390, 1, 0], [600, 450, 1, 0], [1400, 1000, 1, 2],
    [390, 844, 2, 1], [844, 390, 2, 1], [600, 450, 2, 1], [1400, 1000, 2, 4],
    [390, 844, 1.25, 0], [844, 390, 1.25, 0], [600, 450, 1.25, 0], [1400, 1000, 1.25, 2],
    [1280, 800, 1, 1],
  ];
  for (const [width, height, ratio, whole] of cases) {
    const what = `${width}x${height} at ${ratio}`;
    await page.setViewport({ width, height, deviceScaleFactor: ratio });
    await sleep(100);
    const got = await page.evaluate(() => {
      const c = document.getElementById('canvas').getBoundingClientRect();
      const bar = document.getElementById('status').getBoundingClientRect();
      const button = document.getElementById('download').getBoundingClientRect();
      return { left: c.left, top: c.top, right: c.right, bottom: c.bottom, w: c.width, h: c.height,
               statusBottom: bar.bottom, buttonBottom: button.bottom, ratio: devicePixelRatio,
               scrollW: document.documentElement.scrollWidth, innerW: innerWidth, innerH: innerHeight,
               rendering: getComputedStyle(document.getElementById('canvas')).imageRendering };
    });
    assert.strictEqual(got.ratio, ratio, what);
    assert.ok(got.left >= 0 && got.top >= 0 && got.right <= width + 0.01 && got.bottom <= height + 0.01,
              `${what}: the picture inside the viewport: ${JSON.stringify(got)}`);
    assert.ok(Math.abs(got.w * 3 - got.h * 4) < 0.1, `${what}: 4:3`);
    assert.ok(got.scrollW <= width, `${what}: nothing sideways to scroll`);
    assert.ok(got.statusBottom <= got.top + 0.5 && got.buttonBottom <= got.top + 0.5, `${what}: the lines and buttons above the picture`);
    assert.match(got.rendering, /^(pixelated|crisp-edges)$/, what);
    const device = got.w * ratio / 640;
    if (whole) assert.ok(Math.abs(device - whole) < 0.01, `${what}: ${whole}x in device pixels, not ${device}`);
    else {
      assert.ok(Math.abs(device - Math.round(device)) > 0.01 || device < 1, `${what}: none whole fits well, ${device}`);
      // The largest size that fits: one side of the room is filled.
      assert.ok(width - got.w < 2 || got.bottom > height - 6, `${what}: the largest size that fits`);
    }
  }
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// A scenery whose first room is wall but for the worm's column (its one ball in the worm's
// way, the gate above it) and whose second room is open.
function corridorScenery(work) {
  const tool = path.join(s.bin, '..', 'tools', 'kelvo-assets');
  const balls = ['startBalls 1', 'ball Normal weight 1', 'ball PingPong weight 0', 'ball Teleporter weight 0',
                 'ball Pulsierende weight 0', 'ball Blinker weight 0'];
  const looks = ['patternSet 1', 'wallLookSet 0-1,3-4', 'openBorders none'];
  const corridor = Array.from({ length: 40 }, () => '#'.repeat(34) + '.' + '#'.repeat(35));
  const text = ['highscores default', ...Array.from({ length: 10 }, (_, i) => `entry ${i + 1} points 0`),
                'room 1', ...looks, ...balls, 'map', ...corridor, 'room 2', ...looks, ...balls, ''].join('\n');
  fs.writeFileSync(path.join(work, 'corridor.txt'), text);
  execFileSync(tool, ['scenery', path.join(work, 'corridor.txt'), path.join(work, 'CORRIDOR.KSZ')]);
  return Array.from(fs.readFileSync(path.join(work, 'CORRIDOR.KSZ')));
}

// A digest of a block of the canvas.
function block(page, x, y, w, h) {
  return page.evaluate((bx, by, bw, bh) => Array.from(document.getElementById('canvas').getContext('2d')
    .getImageData(bx, by, bw, bh).data).join(), x, y, w, h);
}
// The page's point over a pixel of the picture.
function at(page, x, y) {
  return page.evaluate((px, py) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left + (px + 0.5) * r.width / 640, y: r.top + (py + 0.5) * r.height / 480 };
  }, x, y);
}
async function tapKey(page, label) {
  const b = await page.evaluate((l) => {
    const e = Array.from(document.querySelectorAll('#touchkeys button')).find((k) => k.textContent === l);
    const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, label);
  await page.touchscreen.tap(b.x, b.y);
}
async function until(what, condition, ms = 15000) {
  for (const t = Date.now(); !(await condition()); await sleep(25)) assert.ok(Date.now() - t < ms, what);
}

test('on a touch screen a player leaves a room through its gate, steers by swipes and sets an element in Kulissar', async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvo-touch-'));
  try {
    await s.withKeptProfile(async (own) => {
      const scenery = corridorScenery(work);
      let page = await s.open(own, s.address(server));
      await s.started(page);
      await page.evaluate((bytes) => FS.writeFile('/kelvo/STANDARD.KSZ', Uint8Array.from(bytes)), scenery);
      await s.waitFor(page, () => kelvo.flushes > 0 && !kelvo.dirty, 'the scenery is stored');
      await page.close();

      page = await s.open(own, s.address(server), { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      await s.started(page);
      assert.ok(await page.$eval('#touchkeys', (e) => !e.hidden), 'the keys show on a touch screen');
      const title = await s.canvasDigest(page, 120, 330);
      await tapKey(page, 'Space');
      await s.canvasChanges(page, title, 'the title ends', 120, 330);
      await sleep(500);
      await tapKey(page, 'Enter');
      await sleep(1000);
      // Left of the corridor, the first room is wall; the second room is open there.
      const wall = await block(page, 40, 100, 160, 200);
      const c = await at(page, 320, 200);
      await page.touchscreen.tap(c.x, c.y);  // the game goes on from its pause
      await until('the worm goes through the gate into the next room', async () => (await block(page, 40, 100, 160, 200)) !== wall);
      await sleep(1200);
      // Where the next room starts in a pause, a tap goes on.
      const column = () => block(page, 296, 40, 40, 310);
      const still = await column();
      await sleep(400);
      if ((await column()) === still) await page.touchscreen.tap(c.x, c.y);
      await sleep(400);
      const straight = await s.wormBox(page);
      assert.ok(straight.width > 0 && straight.width <= 10, `the worm goes up: ${JSON.stringify(straight)}`);
      // A swipe to the right.
      const cdp = await page.target().createCDPSession();
      const touchAt = (type, x) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y: c.y, id: 1 }] });
      await touchAt('touchStart', c.x);
      for (let i = 1; i <= 6; ++i) { await touchAt('touchMove', c.x + 12 * i); await sleep(16); }
      await touchAt('touchEnd');
      await sleep(700);
      const turned = await s.wormBox(page);
      assert.ok(turned.x1 >= straight.x1 + 16, `the worm turned right: ${JSON.stringify(straight)} then ${JSON.stringify(turned)}`);
      const scrolled = await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]);
      assert.deepStrictEqual(scrolled, [0, 0, 1], 'the page neither scrolls nor zooms');

      // Kulissar: Esc ends the game, E opens Kulissar, E edits the scenery; a tap on the
      // field sets an element there.
      await tapKey(page, 'Esc');
      await sleep(1500);
      await tapKey(page, 'Esc');
      await sleep(800);
      await tapKey(page, 'E');
      await sleep(800);
      await tapKey(page, 'E');
      await sleep(1000);
      const cell = await block(page, 36 + 8 * 10, 36 + 8 * 10, 8, 8);
      const p = await at(page, 36 + 8 * 10 + 4, 36 + 8 * 10 + 4);
      await page.touchscreen.tap(p.x, p.y);
      await until('the tapped cell changes', async () => (await block(page, 36 + 8 * 10, 36 + 8 * 10, 8, 8)) !== cell, 5000);
      assert.deepStrictEqual(page.errors, []);
    });
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
