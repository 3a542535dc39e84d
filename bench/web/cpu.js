// The CPU time of a browser's processes, from /proc: every process of the tree under the
// browser's own, with the kind Chromium gives it on its command line (browser, renderer,
// gpu-process, utility).
'use strict';
const fs = require('node:fs');

const ticks = 100;  // the kernel's clock ticks per second (USER_HZ)

function read(file) {
  try { return fs.readFileSync(file, 'utf8'); } catch (e) { return null; }  // gone
}
// The fields of a stat line after the command's name (which may hold blanks).
const fields = (stat) => stat.slice(stat.lastIndexOf(')') + 2).split(' ');
const cpuOf = (stat) => { const f = fields(stat); return (Number(f[11]) + Number(f[12])) / ticks; };

// The processes of the tree under root: { pid, kind, cpu } (CPU seconds so far).
function processes(root) {
  const stats = {}, parent = {};
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    const stat = read(`/proc/${pid}/stat`);
    if (!stat) continue;
    stats[pid] = stat;
    parent[pid] = fields(stat)[1];
  }
  const inTree = (pid) => {
    for (let p = pid; p && p !== '0' && p !== '1'; p = parent[p]) if (p === String(root)) return true;
    return false;
  };
  return Object.keys(stats).filter(inTree).map((pid) => {
    // Chromium writes its processes' command lines as one line.
    const args = (read(`/proc/${pid}/cmdline`) || '').split(/[\0 ]/);
    const type = args.find((a) => a.startsWith('--type='));
    return { pid, kind: type ? type.slice(7) : 'browser', cpu: cpuOf(stats[pid]) };
  });
}

// The processes of the tree under root as they are now, to be measured against later.
const snapshot = (root) => processes(root);

// CPU seconds the tree under root spent since the snapshot, in all and by kind: each
// process alive at both moments counts its difference, one started since counts whole,
// one that ended since (a closed page's renderer) counts nothing.
function cpuSince(root, before) {
  const was = new Map(before.map((p) => [p.pid, p.cpu]));
  const out = { all: 0 };
  for (const p of processes(root)) {
    const spent = p.cpu - (was.has(p.pid) ? was.get(p.pid) : 0);
    out.all += spent;
    out[p.kind] = (out[p.kind] || 0) + spent;
  }
  return out;
}

// CPU seconds of each thread of the tree, by "PID KIND / THREAD NAME".
function threadCpu(root) {
  const out = {};
  for (const p of processes(root)) {
    let tasks = [];
    try { tasks = fs.readdirSync(`/proc/${p.pid}/task`); } catch (e) { continue; }
    for (const tid of tasks) {
      const stat = read(`/proc/${p.pid}/task/${tid}/stat`);
      if (!stat) continue;
      const key = `${p.pid} ${p.kind} / ${stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'))}`;
      out[key] = (out[key] || 0) + cpuOf(stat);
    }
  }
  return out;
}

module.exports = { threadCpu, snapshot, cpuSince };
