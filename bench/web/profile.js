// Where the idle main menu's CPU goes: the CPU time of each of the browser's processes
// and threads over a while (by the kind of process and the thread's name), the turns and
// pictures a second, and, in the page's renderer, what its main thread runs (a trace of
// its tasks and a sampling profile of the page's code). For comparison the same for the
// blank canvas page of the benchmark or a page that puts the same kind of small pictures
// as the menu's logo eight times a second (blank.html?pictures).
//   KELVO_SITE=build/check/web-site KELVO_BIN=build/check/bin \
//   NODE_PATH=tests/web/node_modules node bench/web/profile.js [SECONDS] [blank|pictures]
'use strict';
const path = require('node:path');
const s = require(path.join(__dirname, '../../tests/web/support'));
const { threadCpu } = require('./cpu');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const seconds = Number(process.argv[2] || 10);
const other = ['blank', 'pictures'].includes(process.argv[3]) ? process.argv[3] : null;

(async () => {
  const server = await s.serve(__dirname);
  const browser = await s.launch();
  const url = s.address(server).replace('index.html', 'native/blank.html' + (other === 'pictures' ? '?pictures' : ''));
  const page = await s.open(browser, other ? url : s.address(server));
  if (!other) {
    await s.started(page);
    await page.focus('#canvas');
    await page.keyboard.press('Space');
  }
  await sleep(2000);
  const root = browser.process().pid;

  // 1. CPU by process and thread.
  const t0 = threadCpu(root);
  if (!other) await page.evaluate(() => { kelvo.turnLog = []; kelvo.presentLog = []; });
  await sleep(seconds * 1000);
  const t1 = threadCpu(root);
  const rows = Object.keys(t1).map((k) => [k, t1[k] - (t0[k] || 0)]).filter(([, v]) => v > 0);
  rows.sort((a, b) => b[1] - a[1]);
  const byKind = {};
  for (const [k, v] of rows) { const kind = k.split(' / ')[0].replace(/^\d+ /, ''); byKind[kind] = (byKind[kind] || 0) + v; }
  const pct = (v) => (100 * v / seconds).toFixed(2) + ' %';
  console.log(`CPU over ${seconds} s (% of one core):`);
  for (const [k, v] of Object.entries(byKind).sort((a, b) => b[1] - a[1])) console.log(`  ${k}: ${pct(v)}`);
  console.log(`  all: ${pct(rows.reduce((a, [, v]) => a + v, 0))}`);
  for (const [k, v] of rows) console.log(`    ${k}: ${pct(v)}`);
  if (!other) {
    const [turns, presents] = await page.evaluate(() => [kelvo.turnLog.length, kelvo.presentLog.length]);
    console.log(`turns ${(turns / seconds).toFixed(1)}/s, pictures ${(presents / seconds).toFixed(1)}/s`);
  }

  // 2. The renderer's main thread: a trace of its tasks.
  const cdp = await page.target().createCDPSession();
  const events = [];
  cdp.on('Tracing.dataCollected', (d) => events.push(...d.value));
  const done = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
  await cdp.send('Tracing.start', {
    traceConfig: { includedCategories: ['toplevel', 'devtools.timeline', 'v8', 'v8.execute', 'blink', 'cc', 'gpu', 'viz', 'disabled-by-default-devtools.timeline'] },
    transferMode: 'ReportEvents',
  });
  await sleep(seconds * 1000);
  await cdp.send('Tracing.end');
  await done;
  // Complete events' total duration (own thread time where given) by thread and name.
  const threadName = {};
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') threadName[`${e.pid}:${e.tid}`] = e.args.name;
  const sums = {};
  for (const e of events) {
    if (e.ph !== 'X') continue;
    const key = `${threadName[`${e.pid}:${e.tid}`] || e.tid} / ${e.name}`;
    const v = sums[key] || (sums[key] = { n: 0, wall: 0, cpu: 0 });
    v.n += 1; v.wall += e.dur || 0; v.cpu += e.tdur || 0;
  }
  const top = Object.entries(sums).sort((a, b) => b[1].cpu - a[1].cpu).slice(0, 40);
  console.log(`trace over ${seconds} s: thread / event: count per second, thread time ms per second (wall)`);
  for (const [k, v] of top)
    console.log(`  ${k}: ${(v.n / seconds).toFixed(1)}/s, ${(v.cpu / 1000 / seconds).toFixed(2)} ms/s (${(v.wall / 1000 / seconds).toFixed(2)})`);

  // 3. The page's code: a sampling profile, self time by function.
  if (!other) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    await cdp.send('Profiler.start');
    await sleep(seconds * 1000);
    const { profile } = await cdp.send('Profiler.stop');
    const dt = profile.timeDeltas.reduce((a, b) => a + b, 0) / profile.samples.length;
    const count = {};
    for (const id of profile.samples) count[id] = (count[id] || 0) + 1;
    const self = {};
    for (const n of profile.nodes) {
      const name = `${n.callFrame.functionName || '(anonymous)'} ${path.basename(n.callFrame.url || '')}`;
      self[name] = (self[name] || 0) + (count[n.id] || 0) * dt;
    }
    const list = Object.entries(self).sort((a, b) => b[1] - a[1]).slice(0, 30);
    console.log(`profile: self time ms per second`);
    for (const [k, v] of list) console.log(`  ${k}: ${(v / 1000 / seconds).toFixed(3)}`);
  }
  await page.close();
  await browser.close();
  server.close();
})().catch((e) => { console.error(e); process.exit(1); });
