// The page in real time: keys and the mouse sent through the browser reach the program,
// the picture keeps a whole scale, the game folder survives a reload, bad uploads are
// refused.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support');

// The headless program's screens of the same steps, for the parts of the picture that do
// not depend on the time: the game's pause line and the main menu's high-score list.
const reference = `wait 2000
key Space
wait 1000
key Enter
wait 1000
shot paused
key Esc
wait 1000
shot menu
`;
// Kulissar's selection screen with a scenery made in an earlier run, and that scenery
// chosen and played.
const made = `wait 2000
key Space
wait 800
key e
wait 800
key n
wait 500
type Zy3
key Enter
wait 400
type Neue Welt
key Enter
wait 1000
`;
const listed = `wait 2000
key Space
wait 800
key e
wait 800
shot listed
key Down
wait 300
key Space
wait 1000
key Enter
wait 1000
shot playing
`;

let browser, server, dir;
before(async () => {
  dir = s.headless(reference, { seed: '1', clock: '2026-12-20T10:00:00' });
  s.headless(made, { seed: '1', clock: '2026-12-20T10:00:00', dir });
  s.headless(listed, { seed: '1', clock: '2026-12-20T10:00:00', dir });
  server = await s.serve(dir);
  browser = await s.launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until rows y0..y1 of the canvas (columns x0..x1) equal those of the headless shot.
async function rowsMatch(page, shot, y0, y1, what, x0 = 0, x1 = 640) {
  const same = () => page.evaluate(async (name, from, to, left, w) => {
    const blob = await (await fetch('/native/' + name + '.png')).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none' });
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    c.getContext('2d').drawImage(bitmap, 0, 0);
    const want = c.getContext('2d').getImageData(left, from, w, to - from).data;
    const canvas = document.getElementById('canvas');
    const got = canvas.getContext('2d').getImageData(left, from, w, to - from).data;
    for (let i = 0; i < want.length; ++i) if (want[i] !== got[i]) return false;
    return true;
  }, shot, y0, y1, x0, x1 - x0);
  for (let i = 0; i < 200; ++i) {
    if (await same()) return;
    await sleep(25);
  }
  assert.fail(`rows ${y0}..${y1} never showed the headless ${shot}: ${what}`);
}

const { wormBox } = s;

// A key on the focused canvas ends the title screen; the menu's picture's digest.
async function leaveTitle(page) {
  await s.started(page);
  await page.focus('#canvas');
  // Between the title's moving logo and its last lines only "Viel Spass !" stands; the
  // menu puts its high-score list there.
  const d = await s.canvasDigest(page, 120, 330);
  await page.keyboard.press('Space');
  await s.canvasChanges(page, d, 'the title ends', 120, 330);
  return s.canvasDigest(page);
}

// From the title into a game that has left its first pause.
async function startGame(page) {
  await leaveTitle(page);
  await page.keyboard.press('Enter');
  await rowsMatch(page, 'paused', 0, 20, 'a game starts in its pause');
  await page.keyboard.press('Space');
}

test('keys reach the program: the title ends, the menu moves, a game starts, the worm turns, pause and Esc work', async () => {
  const page = await s.open(browser, s.address(server));
  await s.started(page);
  // Whole-number scale, 4:3, crisp pixels.
  const shape = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, cw: r.width, ch: r.height, rendering: getComputedStyle(c).imageRendering };
  });
  assert.deepStrictEqual([shape.w, shape.h], [640, 480]);
  assert.ok(Number.isInteger(shape.cw / 640) && shape.cw / 640 >= 1, `width ${shape.cw}`);
  assert.strictEqual(shape.ch * 4, shape.cw * 3);
  assert.match(shape.rendering, /^(pixelated|crisp-edges)$/);

  let d = await leaveTitle(page);
  // The menu's entries lie below its high-score list.
  d = await s.canvasDigest(page, 340, 480);
  await page.keyboard.press('ArrowDown');
  d = await s.canvasChanges(page, d, 'the menu moves', 340, 480);
  await page.keyboard.press('ArrowUp');
  await s.canvasChanges(page, d, 'the menu moves back', 340, 480);
  await page.keyboard.press('Enter');
  await rowsMatch(page, 'paused', 0, 20, 'a game starts in its pause');
  await page.keyboard.press('Space');
  await sleep(300);
  const straight = await wormBox(page);
  assert.ok(straight.width > 0 && straight.width <= 10, `the worm goes up: ${JSON.stringify(straight)}`);
  await page.keyboard.press('ArrowRight');
  await sleep(700);
  const turned = await wormBox(page);
  assert.ok(turned.x1 >= straight.x1 + 16, `the worm turned right: ${JSON.stringify(turned)}`);
  await waitFor(page, () => kelvo.steering, 'the running game steers by the mouse');
  await page.keyboard.press('Space');
  await rowsMatch(page, 'paused', 0, 20, 'Space pauses the game');
  await waitFor(page, () => !kelvo.steering, 'the paused game gives the pointer back');
  const held = await wormBox(page);
  await sleep(500);
  assert.deepStrictEqual(await wormBox(page), held, 'the worm stays while the game pauses');
  await page.keyboard.press('Escape');
  await rowsMatch(page, 'menu', 40, 330, 'Esc ends the game: the menu and its high scores');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('the mouse steers the worm', async () => {
  const page = await s.open(browser, s.address(server));
  await startGame(page);
  await sleep(300);
  const straight = await wormBox(page);
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  });
  await page.mouse.move(r.x, r.y);
  for (let i = 1; i <= 8; ++i) await page.mouse.move(r.x + 40 * i, r.y, { steps: 2 });
  await sleep(700);
  const turned = await wormBox(page);
  assert.ok(turned.x1 >= straight.x1 + 16, `the worm turned right: ${JSON.stringify(straight)} then ${JSON.stringify(turned)}`);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

const { folder, waitFor, withKeptProfile } = s;

test('a scenery made in Kulissar and a cleared high-score list survive a reload', async () => {
  await withKeptProfile(async (own) => {
    const page = await s.open(own, s.address(server));
    await s.started(page);
    const seeded = await folder(page);
    assert.deepStrictEqual(Object.keys(seeded), ['STANDARD.KSZ'], 'the first visit gets the scenery');
    let d = await leaveTitle(page);
    // L clears the high-score list (J: yes), which writes the scenery.
    await page.keyboard.press('KeyL');
    d = await s.canvasChanges(page, d, 'the question');
    await page.keyboard.press('KeyJ');
    await waitFor(page, (before) => {
      const bytes = FS.readFile('/kelvo/STANDARD.KSZ');
      return bytes.length > 0 && kelvo.flushes > 0 && !kelvo.dirty && JSON.stringify(Array.from(bytes.slice(0, 400))) !== before;
    }, 'the cleared list is written and stored', JSON.stringify(Array.from(fs.readFileSync(path.join(s.bin, 'data', 'STANDARD.KSZ')).slice(0, 400))));
    // Kulissar: a new scenery, its name typed on the page (the key that types Z gives Z).
    await page.keyboard.press('KeyE');
    await sleep(800);
    await page.keyboard.press('KeyN');
    await sleep(500);
    await page.keyboard.type('Zy3');
    await page.keyboard.press('Enter');
    await sleep(400);
    await page.keyboard.type('Neue Welt');
    await page.keyboard.press('Enter');
    await waitFor(page, () => FS.readdir('/kelvo').some((n) => n.toUpperCase() === 'ZY3.KSZ') && !kelvo.dirty && kelvo.flushes > 1,
                  'the new scenery is written and stored');
    const written = await folder(page);
    assert.notStrictEqual(written['STANDARD.KSZ'], seeded['STANDARD.KSZ']);
    await page.close();

    const again = await s.open(own, s.address(server));
    await s.started(again);
    assert.deepStrictEqual(await folder(again), written, 'the reloaded page has the same files');
    // Kulissar lists it; chosen, it plays.
    await leaveTitle(again);
    await again.keyboard.press('KeyE');
    // (Inside the list's frame: the background around it is drawn at random.)
    await rowsMatch(again, 'listed', 95, 160, 'the selection screen lists the new scenery', 30, 600);
    await again.keyboard.press('ArrowDown');
    await sleep(300);
    await again.keyboard.press('Space');
    await sleep(1000);
    await again.keyboard.press('Enter');
    await rowsMatch(again, 'playing', 0, 20, 'a game starts');
    await rowsMatch(again, 'playing', 378, 418, "in the new scenery's room", 0, 400);
    assert.deepStrictEqual(again.errors, []);
  });
});

test('a high score entered survives a reload', async () => {
  const { execFileSync } = require('node:child_process');
  const tool = path.join(s.bin, '..', 'tools', 'kelvo-assets');
  const work = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'kelvo-score-'));
  // The game's scenery as the players' folder holds it, as text.
  const listed = async (page) => {
    const bytes = await page.evaluate(() => Array.from(FS.readFile('/kelvo/STANDARD.KSZ')));
    fs.writeFileSync(path.join(work, 'SAVED.KSZ'), Buffer.from(bytes));
    execFileSync(tool, ['unscenery', path.join(work, 'SAVED.KSZ'), path.join(work, 'saved.txt')]);
    return fs.readFileSync(path.join(work, 'saved.txt'), 'latin1');
  };
  const firstPlace = /^entry 1 name "Maxi" fill zero points [1-9]\d* date 2\d{3}-/m;
  try {
    await withKeptProfile(async (own) => {
      // A list whose places have no points, and a room that is wall but for the worm's
      // column: its one ball lies in the worm's way, and eating it reaches the first place.
      const corridor = Array.from({ length: 40 }, () => '#'.repeat(34) + '.' + '#'.repeat(35));
      const text = ['highscores default', ...Array.from({ length: 10 }, (_, i) => `entry ${i + 1} points 0`),
                    'room 1', 'startBalls 1', 'ball Normal weight 1', 'ball PingPong weight 0',
                    'ball Teleporter weight 0', 'ball Pulsierende weight 0', 'ball Blinker weight 0',
                    'map', ...corridor, ''].join('\n');
      fs.writeFileSync(path.join(work, 'zero.txt'), text);
      execFileSync(tool, ['scenery', path.join(work, 'zero.txt'), path.join(work, 'ZERO.KSZ')]);
      const zeroList = Array.from(fs.readFileSync(path.join(work, 'ZERO.KSZ')));
      let page = await s.open(own, s.address(server));
      await s.started(page);
      await page.evaluate((bytes) => FS.writeFile('/kelvo/STANDARD.KSZ', Uint8Array.from(bytes)), zeroList);
      await waitFor(page, () => kelvo.flushes > 0 && !kelvo.dirty, 'the scenery is stored');
      await page.close();

      page = await s.open(own, s.address(server));
      await leaveTitle(page);
      await page.keyboard.press('Enter');
      await rowsMatch(page, 'paused', 0, 20, 'a game starts in its pause');
      // The points (status row 19 below the field, text columns 9 to 13 of 16 pixels) change
      // when the ball is eaten.
      const shownPoints = () => page.evaluate(() =>
        Array.from(document.getElementById('canvas').getContext('2d').getImageData(144, 380, 80, 20).data).join());
      const points = await shownPoints();
      await page.keyboard.press('Space');
      for (let t = Date.now(); (await shownPoints()) === points; await sleep(25))
        assert.ok(Date.now() - t < 15000, 'the ball is eaten');
      await page.keyboard.press('Escape');
      // The name is asked for below the list; typed and taken with Enter, it is written.
      await sleep(800);
      await page.keyboard.type('Maxi');
      await page.keyboard.press('Enter');
      await waitFor(page, (before) => !kelvo.dirty && kelvo.flushes > 0 &&
                    JSON.stringify(Array.from(FS.readFile('/kelvo/STANDARD.KSZ'))) !== before,
                    'the entry is written and stored', JSON.stringify(zeroList));
      assert.match(await listed(page), firstPlace, 'the entry in the first place');
      assert.deepStrictEqual(page.errors, []);
      await page.close();

      const again = await s.open(own, s.address(server));
      await s.started(again);
      assert.match(await listed(again), firstPlace, 'the reloaded page has the entry');
      assert.deepStrictEqual(again.errors, []);
    });
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});

test('uploads that are no scenery are refused with a clear line and change nothing', async () => {
  const page = await s.open(browser, s.address(server));
  await s.started(page);
  const standard = fs.readFileSync(path.join(s.bin, 'data', 'STANDARD.KSZ'));
  const work = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'kelvo-uploads-'));
  const cases = [
    { file: 'notes.txt', bytes: Buffer.from('Hallo, this is no scenery.\n'), says: /Not added: notes\.txt is not a scenery/ },
    { file: 'broken.ksz', bytes: standard.subarray(0, standard.length - 100), says: /Not added: broken\.ksz is not a scenery/ },
    { file: 'empty.ksz', bytes: Buffer.alloc(0), says: /Not added: empty\.ksz is not a scenery/ },
    { file: 'huge.ksz', bytes: Buffer.concat([standard, Buffer.alloc(3 << 20)]), says: /Not added: huge\.ksz is not a scenery \(3\d+ bytes/ },
    { file: 'standard.ksz', bytes: standard, says: /Not added: a scenery named STANDARD\.KSZ is already there/ },
    { file: 'my own world.ksz', bytes: standard, says: /^Added MYOWNWOR\.KSZ\. Kulissar lists it the next time it is opened\.$/, adds: 'MYOWNWOR.KSZ' },
    // Umlauts are spelt out, so that two names with umlauts stay two names.
    { file: 'ä.ksz', bytes: standard, says: /^Added AE\.KSZ\./, adds: 'AE.KSZ' },
    { file: 'ÄÖÜ.ksz', bytes: standard, says: /^Added AEOEUE\.KSZ\./, adds: 'AEOEUE.KSZ' },
    { file: 'Große Straße.KSZ', bytes: standard, says: /^Added GROSSEST\.KSZ\./, adds: 'GROSSEST.KSZ' },
    { file: 'Café.ksz', bytes: standard, says: /^Added CAFE\.KSZ\./, adds: 'CAFE.KSZ' },
    // Names no DOS or Windows player could save.
    ...['con.ksz', 'NUL.KSZ', 'Aux.ksz', 'prn.ksz', 'com1.ksz', 'LPT9.ksz'].map((file) => (
      { file, bytes: standard, says: /^Not added: [A-Z0-9]+\.KSZ is a name DOS and Windows keep for a device/ })),
  ];
  try {
    const input = await page.$('#upload');
    for (const c of cases) {
      const before = await folder(page);
      const file = path.join(work, c.file);
      fs.writeFileSync(file, c.bytes);
      await page.evaluate(() => { document.getElementById('status').textContent = ''; });
      await input.uploadFile(file);
      await waitFor(page, () => document.getElementById('status').textContent !== '', `a line for ${c.file}`);
      const line = await page.$eval('#status', (e) => e.textContent);
      assert.match(line, c.says, c.file);
      const now = await folder(page);
      const expected = { ...before };
      if (c.adds) expected[c.adds] = before['STANDARD.KSZ'];
      assert.deepStrictEqual(now, expected, c.file);
    }
    // The program goes on.
    await leaveTitle(page);
    assert.deepStrictEqual(page.errors, []);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
    await page.close();
  }
});

// Kulissar saves (S) a room with one element more; the browser is killed at once or a
// moment later. After a restart the stored scenery is the old or the new one, whole.
test('a browser killed in the middle of a save leaves the old or the new scenery', async () => {
  const os = require('node:os');
  const crypto = require('node:crypto');
  const digest = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
  const old = digest(fs.readFileSync(path.join(s.bin, 'data', 'STANDARD.KSZ')));
  let saved = null;
  for (const delay of [3000, 0, 5, 20, 60]) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvo-profile-'));
    try {
      let own = await s.launch(profile);
      const page = await s.open(own, s.address(server));
      let d = await leaveTitle(page);
      await page.keyboard.press('KeyE');
      d = await s.canvasChanges(page, d, 'the selection screen');
      await sleep(300);
      await page.keyboard.press('KeyE');
      d = await s.canvasChanges(page, d, 'the room editor');
      await sleep(300);
      await page.keyboard.press('Space');
      await sleep(200);
      await page.keyboard.press('KeyS');
      if (delay > 0) await sleep(delay);
      own.process().kill('SIGKILL');
      await new Promise((r) => own.process().once('exit', r));
      own = await s.launch(profile);
      try {
        const again = await s.open(own, s.address(server));
        await s.started(again);
        const files = await folder(again);
        assert.deepStrictEqual(Object.keys(files).filter((n) => /\.ksz$/i.test(n)), ['STANDARD.KSZ'], `after ${delay} ms`);
        const stored = files['STANDARD.KSZ'];
        if (saved === null) {
          assert.notStrictEqual(stored, old, 'a finished save is stored');
          saved = stored;
        } else {
          assert.ok(stored === old || stored === saved, `after ${delay} ms the scenery is neither the old nor the new one`);
        }
        assert.deepStrictEqual(again.errors, []);
      } finally {
        await own.close();
      }
    } finally {
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }
});

// A button held on the room editor's "Raum:" steps through the rooms again and again;
// when the canvas loses the focus no button is held any more, so the stepping stops.
test('focus lost: no button is held any more', async () => {
  const page = await s.open(browser, s.address(server));
  let d = await leaveTitle(page);
  await page.keyboard.press('KeyE');
  d = await s.canvasChanges(page, d, 'the selection screen');
  await sleep(300);
  await page.keyboard.press('KeyE');
  await s.canvasChanges(page, d, 'the room editor');
  await sleep(300);
  const rows = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    return Array.from(c.getContext('2d').getImageData(0, 355, 640, 25).data.filter((v, i) => i % 4 === 1)).join('');
  });
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { x: b.left + 70 * b.width / 640, y: b.top + 369 * b.height / 480 };
  });
  await page.mouse.move(r.x, r.y);
  await sleep(200);
  const before = await rows();
  await page.mouse.down();
  let stepping = false;
  for (let i = 0; i < 120 && !stepping; ++i) {
    await sleep(25);
    stepping = (await rows()) !== before;
  }
  assert.ok(stepping, 'the held button steps the rooms');
  await page.focus('#scale');
  await sleep(600);
  const after = await rows();
  await sleep(1200);
  assert.strictEqual(await rows(), after, 'the rooms still step after the focus was lost');
  await page.mouse.up();
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('the EGA screen keeps its 350 lines and is shown at 4:3 in whole pixels across', async () => {
  const page = await s.open(browser, s.address(server, '?adapter=ega'));
  await s.started(page);
  const shape = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, cw: r.width, ch: r.height };
  });
  assert.deepStrictEqual([shape.w, shape.h], [640, 350]);
  assert.ok(Number.isInteger(shape.cw / 640) && shape.cw / 640 >= 1, `width ${shape.cw}`);
  assert.strictEqual(shape.ch * 4, shape.cw * 3);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('"Download this scenery" saves the bytes of the scenery in the folder', async () => {
  const os = require('node:os');
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvo-downloads-'));
  const page = await s.open(browser, s.address(server));
  try {
    await s.started(page);
    const cdp = await page.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.select('#sceneries', 'STANDARD.KSZ');
    await page.click('#download');
    const file = path.join(downloads, 'STANDARD.KSZ');
    for (let i = 0; i < 200 && !fs.existsSync(file); ++i) await sleep(25);
    const stored = Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/kelvo/STANDARD.KSZ'))));
    for (let i = 0; i < 200 && (!fs.existsSync(file) || fs.statSync(file).size !== stored.length); ++i) await sleep(25);
    assert.ok(fs.existsSync(file), 'the download arrived');
    assert.ok(fs.readFileSync(file).equals(stored), 'the downloaded bytes are the stored ones');
    assert.match(await page.$eval('#status', (e) => e.textContent), /^Downloaded STANDARD\.KSZ\.$/);
    assert.deepStrictEqual(page.errors, []);
  } finally {
    await page.close();
    fs.rmSync(downloads, { recursive: true, force: true });
  }
});

test("the idle menu's turns of the browser each last the time they asked for, not less", async () => {
  const page = await s.open(browser, s.address(server));
  await leaveTitle(page);
  await page.evaluate(() => { kelvo.turnLog = []; kelvo.presentLog = []; });
  // The logo's spark moves the picture a few times a second.
  await page.waitForFunction(() => kelvo.presentLog.length >= 20, { timeout: 30000 });
  const turns = await page.evaluate(() => kelvo.turnLog);
  assert.ok(turns.some(([, , , timedOut]) => timedOut), 'the menu waits for its time');
  // A timer that runs out early costs a second turn straight after it.
  const early = turns.filter(([asked, ms, ended, timedOut]) => timedOut && ended - asked < ms - 0.2);
  assert.deepStrictEqual(early, [], 'turns whose timer ran out before the time they asked for');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// The last turn of the turn log that ended at time t or before.
function turnAt(turns, t) {
  let i = turns.length - 1;
  while (i >= 0 && turns[i][2] > t) --i;
  return turns[i];
}

test('the idle menu takes a turn at each tick of the clock and presents what it drew in that turn', async () => {
  const page = await s.open(browser, s.address(server));
  await leaveTitle(page);
  await sleep(300);
  await page.evaluate(() => { kelvo.turnLog = []; kelvo.presentLog = []; });
  // The logo's spark moves the picture at some ticks and writes its lines again unchanged
  // at the others: neither needs a turn of its own.
  await page.waitForFunction(() => kelvo.presentLog.length >= 20, { timeout: 30000 });
  const [turns, presents] = await page.evaluate(() => [kelvo.turnLog, kelvo.presentLog]);
  const seconds = (turns[turns.length - 1][2] - turns[0][0]) / 1000;
  // 18.2 ticks a second, and the time of day's second.
  assert.ok(turns.length / seconds < 21, `${turns.length} turns in ${seconds.toFixed(2)} s`);
  // What the program draws after a tick is presented at once, not in a turn of its own.
  const late = presents.filter(([t]) => { const turn = turnAt(turns, t); return !turn || t - turn[2] > 5; });
  assert.deepStrictEqual(late, [], 'pictures presented later than the turn that drew them began');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('the menu puts on the canvas only the rows that changed, and no picture where nothing did', async () => {
  const page = await s.open(browser, s.address(server));
  await leaveTitle(page);
  await sleep(300);
  await page.evaluate(() => { kelvo.presentLog = []; });
  // The logo's spark alone, then the selection moved down and back, then the spark again.
  await page.waitForFunction(() => kelvo.presentLog.length >= 12, { timeout: 30000 });
  await page.keyboard.press('ArrowDown');
  await sleep(150);
  await page.keyboard.press('ArrowUp');
  await page.waitForFunction(() => kelvo.presentLog.length >= 30, { timeout: 30000 });
  const presents = await page.evaluate(() => kelvo.presentLog);
  // Each entry: the rows the program presented and the rows of them that differ from the canvas.
  const wasted = presents.filter(([, first, last, changedFirst, changedLast]) => changedFirst !== first || changedLast !== last);
  assert.deepStrictEqual(wasted, [], 'pictures with rows (or all rows) that were already on the canvas');
  assert.ok(presents.some(([, , last]) => last >= 360), 'the selection was presented');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('a key pressed while the menu sleeps wakes it at once', async () => {
  const page = await s.open(browser, s.address(server));
  await leaveTitle(page);
  await sleep(300);
  await page.evaluate(() => {
    kelvo.turnLog = [];
    kelvo.presentLog = [];
    addEventListener('keydown', () => { kelvo.keyAt = performance.now(); }, { capture: true });
  });
  await sleep(200);
  await page.keyboard.press('ArrowDown');
  // The selection moves from "Start" to "Stufe" (the menu's rows from line 360 down).
  await page.waitForFunction(() => kelvo.keyAt && kelvo.presentLog.some(([t, , last]) => t > kelvo.keyAt && last >= 360),
                             { timeout: 5000 });
  const [keyAt, turns, presents] = await page.evaluate(() => [kelvo.keyAt, kelvo.turnLog, kelvo.presentLog]);
  const woken = turns.find(([, , ended]) => ended >= keyAt);
  assert.ok(woken && !woken[3] && woken[2] - keyAt < 3, `the turn the key came in: ${JSON.stringify(woken)}, key at ${keyAt}`);
  const shown = presents.find(([t, , last]) => t > keyAt && last >= 360);
  // In the next frame slot at the latest, not after the sleep that was to last to the next tick.
  assert.ok(shown[0] - keyAt < 50, `the selection moved ${(shown[0] - keyAt).toFixed(1)} ms after the key`);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test("a button held on the menu's room repeats every 1000 passes of the menu's loop, a quarter second", async () => {
  const page = await s.open(browser, s.address(server));
  await leaveTitle(page);
  // The room ("Raum") on the menu's first row, right of "Steuerung".
  const at = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { x: b.left + 540 * b.width / 640, y: b.top + 365 * b.height / 480 };
  });
  await page.mouse.move(at.x, at.y);
  await sleep(500);
  await page.evaluate(() => { kelvo.presentLog = []; });
  await page.mouse.down({ button: 'right' });
  await sleep(2600);
  await page.mouse.up({ button: 'right' });
  // Each room change shows the room's number and its picture below the logo.
  const changes = (await page.evaluate(() => kelvo.presentLog)).filter(([, , last]) => last >= 40).map(([t]) => t);
  assert.ok(changes.length >= 8, `${changes.length} room changes in 2.6 s`);
  const mean = (changes[changes.length - 1] - changes[0]) / (changes.length - 1);
  assert.ok(mean > 225 && mean < 300, `a room change every ${mean.toFixed(1)} ms`);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('the page speaks the browser\'s language on a first visit, offers a switch and remembers it', async () => {
  const chosen = async (page) => page.evaluate(() => ({
    lang: kelvo.lang,
    shown: document.getElementById('lang').value,
    given: kelvo.args.slice(kelvo.args.indexOf('--lang'), kelvo.args.indexOf('--lang') + 2),
  }));
  const expect = (got, lang, why) =>
    assert.deepStrictEqual(got, { lang, shown: lang, given: ['--lang', lang] }, why);
  await withKeptProfile(async (own) => {
    // An Austrian browser gets German, an English one English, each on its first visit.
    const austrian = await s.open(own, s.address(server), 'de-AT');
    await s.started(austrian);
    expect(await chosen(austrian), 'de', 'a browser in German gets German');
    await austrian.close();
  });
  await withKeptProfile(async (own) => {
    const page = await s.open(own, s.address(server), 'en-US');
    await s.started(page);
    expect(await chosen(page), 'en', 'a browser in English gets English');
    // The switch reloads the page in the language chosen ...
    await Promise.all([page.waitForNavigation(), page.select('#lang', 'de')]);
    await s.started(page);
    expect(await chosen(page), 'de', 'the switch chose German');
    assert.deepStrictEqual(page.errors, []);
    await page.close();
    // ... and the next visit keeps it, whatever the browser's language.
    const again = await s.open(own, s.address(server), 'en-GB');
    await s.started(again);
    expect(await chosen(again), 'de', 'the choice is remembered');
    assert.deepStrictEqual(again.errors, []);
    // (One tab of a profile keeps the files and starts the program: the next one comes
    // after it.)
    await again.close();
    // An address that names a language wins.
    const told = await s.open(own, s.address(server, '?lang=en'), 'de-DE');
    await s.started(told);
    expect(await chosen(told), 'en', '?lang=en');
    assert.deepStrictEqual(told.errors, []);
    await told.close();
  });
});
