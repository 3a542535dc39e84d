// The page around the program: its settings from the address (?adapter=ega&mouse=off&lang=en,
// and for tests ?script=...&seed=...&clock=... which runs an input script on the virtual
// clock), the canvas's scale, the input events handed to the program, the buttons.
'use strict';
(function () {
  var query = new URLSearchParams(location.search);
  var canvas = document.getElementById('canvas');
  var statusLine = document.getElementById('status');
  var script = query.get('script');
  var k = {
    canvas: canvas,
    inputs: [],
    shots: {},
    height: 480,
    // A script's run starts from the program's own files, in memory; otherwise the game
    // folder lives in the browser's database.
    persist: script === null,
    started: performance.now(),
  };
  var args = [];
  if (script !== null) args.push('--headless', '--script', '/script.txt');
  ['seed', 'clock', 'adapter'].forEach(function (name) {
    if (query.get(name)) args.push('--' + name, query.get(name));
  });
  if (query.get('mouse') === 'off') args.push('--no-mouse');
  // The language: ?lang=de|en, else the one chosen on this page before, else the
  // browser's (German when it begins with "de", English otherwise); a script's run is
  // German unless its address says otherwise.
  var lang = query.get('lang');
  if (lang !== 'de' && lang !== 'en') {
    var stored = null;
    try { stored = localStorage.getItem('kelvo-lang'); } catch (e) { /* no storage */ }
    if (script !== null) lang = 'de';
    else if (stored === 'de' || stored === 'en') lang = stored;
    else lang = /^de/i.test(navigator.language || '') ? 'de' : 'en';
  }
  args.push('--lang', lang);
  k.lang = lang;
  k.args = args;
  query.getAll('arg').forEach(function (a) { args.push(a); });

  function say(text) { statusLine.textContent = text; }

  // Whole-number scale, 4:3 (the 350 lines of the EGA screen are stretched).
  function fit() {
    var chosen = Number(document.getElementById('scale').value);
    var full = document.fullscreenElement;
    var w = full ? innerWidth : Math.max(innerWidth - 40, 640);
    var h = full ? innerHeight : Math.max(innerHeight - 24, 480);
    var scale = chosen > 0 ? chosen : Math.max(1, Math.floor(Math.min(w / 640, h / 480)));
    canvas.style.width = 640 * scale + 'px';
    canvas.style.height = 480 * scale + 'px';
    k.scale = scale;
  }
  k.resized = function (height) { k.height = height; fit(); };
  k.open = function (height) { k.height = height; fit(); };
  addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  document.getElementById('scale').addEventListener('change', fit);
  fit();

  function wake() { if (k.wake) k.wake(); }
  function push(e) {
    k.inputs.push(e);
    if (k.inputsWaiting) HEAP32[k.inputsWaiting >> 2] = 1;
    wake();
  }

  // Keys: what the program needs of each event; the page keeps none of them for itself
  // while the canvas has the focus (Tab, F1, the cursor keys would act on the page).
  function keyFlags(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (e.getModifierState && e.getModifierState('AltGraph') ? 8 : 0) |
      (e.getModifierState && e.getModifierState('NumLock') ? 16 : 0) |
      (e.getModifierState && e.getModifierState('CapsLock') ? 32 : 0) |
      (e.repeat ? 64 : 0);
  }
  canvas.addEventListener('keydown', function (e) {
    if (e.code === 'F12' || (e.code === 'Enter' && e.altKey)) {
      if (e.code === 'Enter') toggleFullscreen();
      return;
    }
    e.preventDefault();
    push({ kind: 1, flags: keyFlags(e), code: e.code, key: e.key });
  });
  canvas.addEventListener('keyup', function (e) {
    e.preventDefault();
    push({ kind: 2, flags: keyFlags(e), code: e.code, key: e.key });
  });
  canvas.addEventListener('blur', function () { push({ kind: 6 }); });
  addEventListener('blur', function () { push({ kind: 6 }); });

  // The pointer in screen pixels; while the page holds the pointer, its motion only.
  var at = { x: 0, y: 0 };
  function locked() { return document.pointerLockElement === canvas; }
  function pointer(e, kind) {
    var r = canvas.getBoundingClientRect();
    var sx = 640 / r.width, sy = k.height / r.height;
    var dx = (e.movementX || 0) * sx, dy = (e.movementY || 0) * sy;
    if (locked()) {
      at.x = Math.min(Math.max(at.x + dx, 0), 639.99);
      at.y = Math.min(Math.max(at.y + dy, 0), k.height - 0.01);
    } else {
      at.x = (e.clientX - r.left) * sx;
      at.y = (e.clientY - r.top) * sy;
    }
    var button = e.button === 0 ? 0 : e.button === 2 ? 1 : e.button === 1 ? 2 : -1;
    push({ kind: kind, button: button, x: at.x, y: at.y, dx: dx, dy: dy });
  }
  canvas.addEventListener('pointermove', function (e) { pointer(e, 3); });
  canvas.addEventListener('pointerdown', function (e) {
    canvas.focus();
    if (k.steering) hold();
    pointer(e, 4);
    e.preventDefault();
  });
  canvas.addEventListener('pointerup', function (e) { pointer(e, 5); e.preventDefault(); });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  // While a game steers by the mouse the page holds the pointer (the key or click that
  // started the game lets it); a pause, Esc or the end of the game gives it back.
  function hold() {
    if (locked() || !canvas.requestPointerLock) return;
    var asked = canvas.requestPointerLock();
    if (asked && asked.catch) asked.catch(function () {});
  }
  k.steeringChanged = function (on) {
    if (on) hold();
    else if (locked()) document.exitPointerLock();
  };

  function toggleFullscreen() {
    var screen = document.getElementById('screen');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (screen.requestFullscreen) screen.requestFullscreen();
    canvas.focus();
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  function stamp() {
    var d = new Date(), two = function (n) { return String(n).padStart(2, '0'); };
    return d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' +
      two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds());
  }
  function save(blob, name) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
  }
  document.getElementById('screenshot').addEventListener('click', function () {
    canvas.toBlob(function (blob) { save(blob, 'kelvo-' + stamp() + '.png'); }, 'image/png');
  });

  // Settings that the program takes at its start reload the page.
  var adapter = document.getElementById('adapter');
  var mouse = document.getElementById('mouse');
  adapter.value = query.get('adapter') === 'ega' ? 'ega' : 'vga';
  mouse.checked = query.get('mouse') !== 'off';
  function restart() {
    var q = new URLSearchParams(location.search);
    q.set('adapter', adapter.value);
    if (mouse.checked) q.delete('mouse'); else q.set('mouse', 'off');
    location.search = q.toString();
  }
  adapter.addEventListener('change', restart);
  mouse.addEventListener('change', restart);
  // The language chosen is remembered for the next visits.
  var language = document.getElementById('lang');
  language.value = lang;
  language.addEventListener('change', function () {
    try { localStorage.setItem('kelvo-lang', language.value); } catch (e) { /* no storage */ }
    var q = new URLSearchParams(location.search);
    q.delete('lang');
    var search = q.toString();
    if (search === location.search.replace(/^\?/, '')) location.reload();
    else location.search = search;
  });

  // The game folder's sceneries: download one, add one.
  var folder = '/kelvo';
  var list = document.getElementById('sceneries');
  function sceneries() {
    try {
      return FS.readdir(folder).filter(function (n) { return /\.ksz$/i.test(n); }).sort();
    } catch (error) { return []; }
  }
  function refresh() {
    var names = sceneries(), chosen = list.value;
    list.textContent = '';
    names.forEach(function (n) {
      var o = document.createElement('option');
      o.textContent = n;
      list.appendChild(o);
    });
    if (names.indexOf(chosen) >= 0) list.value = chosen;
  }
  list.addEventListener('focus', refresh);
  list.addEventListener('pointerdown', refresh);
  document.getElementById('download').addEventListener('click', function () {
    refresh();
    var name = list.value;
    if (!name) return say('There is no scenery to download.');
    save(new Blob([FS.readFile(folder + '/' + name)], { type: 'application/octet-stream' }), name);
    say('Downloaded ' + name + '.');
  });
  var kMaxScenery = 65535;
  // An added file's name in the folder: a DOS name of up to 8 letters and digits.
  function dosName(name) {
    var base = name.replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '').toUpperCase()
      .replace(/[^A-Z0-9_-]/g, '').slice(0, 8);
    return (base || 'SCENERY') + '.KSZ';
  }
  function tooBig(name, size) {
    return 'Not added: ' + name + ' is not a scenery (' + size + ' bytes; a scenery has less than 64 KiB).';
  }
  k.addScenery = function (name, bytes) {
    if (bytes.length > kMaxScenery) return tooBig(name, bytes.length);
    var at = Module._malloc(Math.max(bytes.length, 1));
    HEAPU8.set(bytes, at);
    var usable = Module._kelvo_scenery_usable(at, bytes.length);
    Module._free(at);
    if (!usable) return 'Not added: ' + name + ' is not a scenery Kelvo can play.';
    var target = dosName(name);
    var taken = sceneries().some(function (n) { return n.toUpperCase() === target; });
    if (taken) return 'Not added: a scenery named ' + target + ' is already there.';
    FS.writeFile(folder + '/' + target, bytes);
    k.dirty = k.persist;
    wake();
    refresh();
    return 'Added ' + target + '.';
  };
  document.getElementById('upload').addEventListener('change', function (e) {
    var file = e.target.files[0];
    e.target.value = '';
    if (!file) return;
    if (file.size > kMaxScenery) return say(tooBig(file.name, file.size));  // never read whole
    file.arrayBuffer().then(function (buffer) {
      say(k.addScenery(file.name, new Uint8Array(buffer)));
    }, function () { say('Not added: ' + file.name + ' cannot be read.'); });
  });

  // A script's shots: each is drawn on the canvas and read back from it.
  k.shotTaken = function (name) {
    var shot = k.shots[name];
    canvas.width = shot.width;
    canvas.height = shot.height;
    // The same kind of context as the program's pictures use (page.js).
    var context = canvas.getContext('2d', { alpha: false, desynchronized: true });
    k.context = context;
    k.image = null;
    var image = context.createImageData(shot.width, shot.height);
    for (var i = 0, j = 0; i < shot.rgb.length; i += 3, j += 4) {
      image.data[j] = shot.rgb[i];
      image.data[j + 1] = shot.rgb[i + 1];
      image.data[j + 2] = shot.rgb[i + 2];
      image.data[j + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    shot.canvas = context.getImageData(0, 0, shot.width, shot.height).data;
    k.resized(shot.height);
  };

  window.Module = {
    kelvo: k,
    arguments: args,
    canvas: canvas,
    preRun: [function () {
      if (script !== null) FS.writeFile('/script.txt', script);
    }],
    onRuntimeInitialized: function () { refresh(); canvas.focus(); },
    onExit: function (code) { k.exitCode = code; say('Kelvo has ended. Reload the page to play again.'); },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
  };
  window.kelvo = k;
})();
