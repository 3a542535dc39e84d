// The page runs the headless program's scripts on the virtual clock: the canvas at each
// shot equals the headless program's picture, pixel for pixel.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support');

const clock = '2026-12-20T10:00:00';
// The README's pictures are drawn by docs/screenshots.sh from its own scripts: the page
// runs the same ones.
function screenshotScript(name) {
  const text = fs.readFileSync(path.join(__dirname, '../../docs/screenshots.sh'), 'utf8');
  const found = new RegExp(`cat >"\\$work/${name}\\.txt" <<'SCRIPT'\n([^]*?)\nSCRIPT\n`).exec(text);
  if (!found) throw new Error(`docs/screenshots.sh has no script ${name}`);
  return found[1] + '\n';
}

const scripts = [
  { name: 'title, menu and a game (the README\'s pictures)', seed: '7', script: screenshotScript('shots') },
  { name: 'Kulissar\'s room editor (the README\'s picture)', seed: '7', script: screenshotScript('kulissar') },
  { name: 'the help pages', seed: '3', script: `wait 2000
key Space
wait 800
key h
wait 800
shot help1
key Space
wait 500
shot help2
key PgDn
wait 500
shot help3
` },
  { name: 'Kulissar', seed: '7', script: `wait 3000
key Space
wait 1000
key e
wait 1000
shot selection
key e
wait 1000
key Tab
key Tab
wait 1000
shot rooms
` },
  { name: 'the EGA screen', seed: '5', args: ['--adapter', 'ega'], script: `wait 2500
shot title
key Space
wait 1000
shot menu
key 3
wait 3000
shot automatic
` },
];

let browser;
before(async () => { browser = await s.launch(); });
after(async () => { if (browser) await browser.close(); });

for (const c of scripts) {
  test(`the page's pictures equal the headless ones: ${c.name}`, async () => {
    const dir = s.headless(c.script, { seed: c.seed, clock, args: c.args });
    const names = fs.readdirSync(dir).filter((f) => f.endsWith('.png')).map((f) => f.slice(0, -4)).sort();
    assert.ok(names.length >= 1, `the headless run wrote its shots (${names})`);
    const server = await s.serve(dir);
    try {
      const q = new URLSearchParams({ seed: c.seed, clock, script: c.script });
      if (c.args) q.set('adapter', c.args[1]);
      const page = await s.open(browser, s.address(server, '?' + q.toString()));
      await page.waitForFunction(() => window.kelvo && kelvo.exitCode !== undefined, { timeout: 60000 });
      const result = await page.evaluate(async (shotNames) => {
        const out = { exit: kelvo.exitCode, shots: Object.keys(kelvo.shots).sort(), diffs: {} };
        for (const name of shotNames) {
          const shot = kelvo.shots[name];
          if (!shot) { out.diffs[name] = 'missing'; continue; }
          const blob = await (await fetch('/native/' + name + '.png')).blob();
          const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
          const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
          const context = canvas.getContext('2d');
          context.drawImage(bitmap, 0, 0);
          const want = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
          if (bitmap.width !== shot.width || bitmap.height !== shot.height) {
            out.diffs[name] = `${shot.width}x${shot.height} against ${bitmap.width}x${bitmap.height}`;
            continue;
          }
          let differing = 0;
          for (let i = 0; i < want.length; i += 4)
            if (want[i] !== shot.canvas[i] || want[i + 1] !== shot.canvas[i + 1] || want[i + 2] !== shot.canvas[i + 2]) ++differing;
          out.diffs[name] = differing;
        }
        return out;
      }, names);
      assert.strictEqual(result.exit, 0);
      assert.deepStrictEqual(result.shots, names);
      for (const name of names) assert.strictEqual(result.diffs[name], 0, `shot ${name}: ${result.diffs[name]} pixels differ`);
      assert.deepStrictEqual(page.errors, []);
      await page.close();
    } finally {
      server.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}
