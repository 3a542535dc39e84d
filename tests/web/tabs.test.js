// The stored game folder with more than one tab: one tab keeps the files (a Web Lock),
// another takes them over on request; the store writes file by file and never removes or
// replaces what another tab stored; the copy the page kept before is taken over.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support');

let server;
before(async () => { server = await s.serve(s.bin, { '/blank.html': Buffer.from('<!DOCTYPE html><title>blank</title>') }); });
after(() => { if (server) server.close(); });

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const standard = Array.from(fs.readFileSync(path.join(s.bin, 'data', 'STANDARD.KSZ')));

// Adds a scenery as the upload does; the page's line.
function add(page, name) {
  return page.evaluate((n, bytes) => kelvo.addScenery(n, Uint8Array.from(bytes)), name, standard);
}
// Waits until what the page wrote is stored.
function stored(page, what) {
  return s.waitFor(page, (n) => !kelvo.dirty && (kelvo.flushes || 0) > n, what, 0);
}
const names = async (page) => Object.keys(await s.folder(page)).sort();
const status = (page) => page.$eval('#status', (e) => e.textContent);

test('two tabs: the second waits with a line, takes the files over, and no scenery of either is lost', async () => {
  await s.withKeptProfile(async (own) => {
    const a = await s.open(own, s.address(server));
    await s.started(a);
    const b = await s.open(own, s.address(server));
    await s.waitFor(b, () => !document.getElementById('elsewhere').hidden, 'the second tab says where Kelvo is');
    assert.match(await b.$eval('#elsewhere', (e) => e.textContent), /^Kelvo is open in another tab\./);
    await sleep(500);
    assert.ok(!(await b.evaluate(() => kelvo.presents)), 'the second tab does not start meanwhile');

    assert.match(await add(a, 'first.ksz'), /^Added FIRST\.KSZ/);
    await stored(a, 'the first tab stores its scenery');
    // Written a moment before the take-over, not yet stored by a turn of the program.
    await a.evaluate((bytes) => FS.writeFile('/kelvo/LATE.KSZ', Uint8Array.from(bytes)), standard);
    await b.click('#takeover');
    await s.started(b);
    await s.waitFor(a, () => /opened in another tab/.test(document.getElementById('status').textContent),
                    'the first tab says it no longer stores');
    assert.deepStrictEqual(await names(b), ['FIRST.KSZ', 'LATE.KSZ', 'STANDARD.KSZ'], "the second tab has the first one's files");
    assert.ok(await b.$eval('#elsewhere', (e) => e.hidden));

    assert.match(await add(b, 'second.ksz'), /^Added SECOND\.KSZ/);
    await stored(b, 'the second tab stores its scenery');
    // The first tab goes on playing, but neither adds nor removes a stored file any more.
    assert.match(await add(a, 'third.ksz'), /^Not added: Kelvo is open in another tab/);
    await a.evaluate(() => { FS.unlink('/kelvo/FIRST.KSZ'); FS.writeFile('/kelvo/STANDARD.KSZ', new Uint8Array([1, 2, 3])); });
    await sleep(600);
    assert.deepStrictEqual(a.errors, []);
    assert.deepStrictEqual(b.errors, []);
    await a.close();
    await b.close();

    const c = await s.open(own, s.address(server));
    await s.started(c);
    const files = await s.folder(c);
    assert.deepStrictEqual(Object.keys(files).sort(), ['FIRST.KSZ', 'LATE.KSZ', 'SECOND.KSZ', 'STANDARD.KSZ']);
    assert.strictEqual(files['STANDARD.KSZ'], files['FIRST.KSZ'], 'the scenery the first tab changed after it gave up');
  });
});

test('a save stores only what this tab changed: a file another tab stored is neither removed nor replaced', async () => {
  await s.withKeptProfile(async (own) => {
    const page = await s.open(own, s.address(server));
    await s.started(page);
    await stored(page, 'the first visit stores its scenery');
    assert.match(await add(page, 'mine.ksz'), /^Added MINE\.KSZ/);
    await stored(page, 'the scenery is stored');
    // Another writer of the database (a tab that had the files a moment ago) stores a
    // scenery of its own and newer copies of two of this tab's.
    await page.evaluate(async () => {
      const other = await KelvoStore.open();
      const files = await other.load();
      files['OTHER.KSZ'] = new Uint8Array([4, 5]);
      files['STANDARD.KSZ'] = new Uint8Array([1, 2, 3]);
      files['MINE.KSZ'] = new Uint8Array([6]);
      await other.save(files);
    });
    // This tab changes both and removes one of them; it adds one more.
    const flushes = await page.evaluate(() => kelvo.flushes);
    await page.evaluate(() => {
      FS.writeFile('/kelvo/STANDARD.KSZ', new Uint8Array([9, 9]));
      FS.unlink('/kelvo/MINE.KSZ');
      FS.writeFile('/kelvo/NEW.KSZ', new Uint8Array([7]));
    });
    await s.waitFor(page, (n) => !kelvo.dirty && kelvo.flushes > n, 'the changes are stored', flushes);
    const inStore = await page.evaluate(async () => {
      const files = await (await KelvoStore.open()).load();
      const out = {};
      for (const n of Object.keys(files).sort()) out[n] = Array.from(files[n]).slice(0, 4);
      return out;
    });
    assert.deepStrictEqual(inStore, { 'MINE.KSZ': [6], 'NEW.KSZ': [7], 'OTHER.KSZ': [4, 5], 'STANDARD.KSZ': [1, 2, 3] });
    assert.match(await status(page), /^Not stored: .*MINE\.KSZ.*changed in another tab/);
    assert.match(await status(page), /STANDARD\.KSZ/);
    assert.deepStrictEqual(page.errors, []);
  });
});

test("the folder as the page kept it before (a copy of the whole folder) is taken over on the first start", async () => {
  await s.withKeptProfile(async (own) => {
    // A page of the same site that writes the old copy: a scenery of the player's and
    // their high scores in STANDARD.KSZ.
    const page = await s.open(own, s.address(server).replace('index.html', 'blank.html'));
    const changed = standard.slice();
    changed[changed.length - 1] ^= 0x55;
    await page.evaluate((bytes, mine) => new Promise((resolve, reject) => {
      const r = indexedDB.open('/kelvo', 21);
      r.onupgradeneeded = () => r.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
      r.onerror = () => reject(r.error);
      r.onsuccess = () => {
        const tx = r.result.transaction('FILE_DATA', 'readwrite');
        const store = tx.objectStore('FILE_DATA');
        store.put({ timestamp: new Date(), mode: 16895 }, '/kelvo');
        store.put({ timestamp: new Date(), mode: 33206, contents: Uint8Array.from(bytes) }, '/kelvo/STANDARD.KSZ');
        store.put({ timestamp: new Date(), mode: 33206, contents: Uint8Array.from(mine) }, '/kelvo/WELT.KSZ');
        tx.oncomplete = () => { r.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    }), changed, standard);
    await page.goto(s.address(server));
    await s.started(page);
    const files = await page.evaluate(() => {
      const out = {};
      for (const n of FS.readdir('/kelvo').filter((f) => f !== '.' && f !== '..')) out[n] = Array.from(FS.readFile('/kelvo/' + n));
      return out;
    });
    assert.deepStrictEqual(Object.keys(files).sort(), ['STANDARD.KSZ', 'WELT.KSZ']);
    assert.deepStrictEqual(files['STANDARD.KSZ'], changed, "the player's STANDARD.KSZ, not the program's");
    assert.deepStrictEqual(files['WELT.KSZ'], standard);
    assert.deepStrictEqual(page.errors, []);
  });
});
