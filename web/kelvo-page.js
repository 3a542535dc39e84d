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

  function say(text) {
    statusLine.textContent = text;
    if (k.fitted) fit();
  }

  // The picture fits the window at any size, 4:3 (the 350 lines of the EGA screen are
  // stretched): at the largest whole scale in device pixels that fits, so that every
  // pixel of the program is as wide as the next. Below 1x, and at a pixel ratio of 2 or
  // more (where a device pixel more or less in a column is not seen) when the whole scale
  // would leave a third of the room empty, at the largest size that fits, drawn
  // nearest-neighbour. The page's buttons and lines stay above it, its keys below.
  var bar = document.getElementById('bar');
  var keysRow = document.getElementById('touchkeys');
  k.fitted = function (roomW, roomH, ratio, chosen) {
    var fits = Math.min(roomW * ratio / 640, roomH * ratio / 480);
    var whole = chosen > 0 ? Math.max(1, Math.round(chosen * ratio)) : Math.floor(fits);
    var isWhole = chosen > 0 || (whole >= 1 && (ratio < 2 || whole * 3 >= fits * 2));
    var w = isWhole ? 640 * whole / ratio : Math.max(Math.floor(640 * fits), 64) / ratio;
    return { width: w, height: w * 3 / 4, whole: isWhole };
  };
  function fit() {
    var chosen = Number(document.getElementById('scale').value);
    var full = document.fullscreenElement;
    var roomW = document.documentElement.clientWidth;
    var roomH = innerHeight;
    if (!full) roomH -= bar.getBoundingClientRect().height + (keysRow.hidden ? 0 : keysRow.getBoundingClientRect().height);
    var size = k.fitted(Math.max(roomW, 64), Math.max(roomH, 48), devicePixelRatio || 1, chosen);
    canvas.style.width = size.width + 'px';
    canvas.style.height = size.height + 'px';
    k.scale = size.width / 640;
    watchRatio();
  }
  // A zoom or a move to another screen changes the pixel ratio.
  var ratioQuery = null;
  function watchRatio() {
    if (!window.matchMedia) return;
    var q = '(resolution: ' + (devicePixelRatio || 1) + 'dppx)';
    if (ratioQuery && ratioQuery.media === q) return;
    if (ratioQuery) ratioQuery.removeEventListener('change', fit);
    ratioQuery = matchMedia(q);
    ratioQuery.addEventListener('change', fit);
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
    // F10, a key the program has no use for, leaves the picture for the page's buttons.
    if (e.code === 'F10') {
      e.preventDefault();
      document.getElementById('fullscreen').focus();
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
  canvas.addEventListener('pointermove', function (e) {
    if (e.pointerType === 'touch') touchMove(e);
    else pointer(e, 3);
  });
  canvas.addEventListener('pointerdown', function (e) {
    canvas.focus();
    e.preventDefault();
    if (e.pointerType === 'touch') return touchDown(e);
    if (k.steering) hold();
    pointer(e, 4);
  });
  canvas.addEventListener('pointerup', function (e) {
    e.preventDefault();
    if (e.pointerType === 'touch') touchUp(e);
    else pointer(e, 5);
  });
  canvas.addEventListener('pointercancel', function (e) {
    if (e.pointerType === 'touch' && touch && touch.mouse) pointer(e, 5);
    touch = null;
  });

  // Touch. Where the program shows its pointer (the menu, Kulissar) a touch is the mouse:
  // its left button on the touched pixel. Elsewhere (a game, or no mouse at all) a swipe
  // is the cursor key of its direction (a long one turns again at each 32 CSS pixels) and
  // a tap is Space, which pauses a game and goes on. A row of keys gives the rest.
  var touch = null;
  var kSwipe = 32;
  function pressKey(code, key) {
    push({ kind: 1, flags: 0, code: code, key: key });
    push({ kind: 2, flags: 0, code: code, key: key });
  }
  function touchDown(e) {
    showKeys();
    // A touch screen steers by swipes: a held pointer would freeze the touch's place.
    k.touched = true;
    if (locked()) document.exitPointerLock();
    if (touch) return;  // one finger at a time
    if (k.pointerShown) {
      touch = { id: e.pointerId, mouse: true };
      pointer(e, 3);
      pointer(e, 4);
    } else {
      touch = { id: e.pointerId, x: e.clientX, y: e.clientY, swiped: false };
    }
  }
  function touchMove(e) {
    if (!touch || touch.id !== e.pointerId) return;
    if (touch.mouse) return pointer(e, 3);
    var dx = e.clientX - touch.x, dy = e.clientY - touch.y;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < kSwipe) return;
    var code = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 'ArrowRight' : 'ArrowLeft') : (dy > 0 ? 'ArrowDown' : 'ArrowUp');
    if (code !== touch.last) pressKey(code, code);
    touch.last = code;
    touch.x = e.clientX;
    touch.y = e.clientY;
    touch.swiped = true;
  }
  function touchUp(e) {
    if (!touch || touch.id !== e.pointerId) return;
    if (touch.mouse) pointer(e, 5);
    else if (!touch.swiped) pressKey('Space', ' ');
    touch = null;
  }
  function showKeys() {
    if (!keysRow.hidden) return;
    keysRow.hidden = false;
    fit();
  }
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) showKeys();
  Array.prototype.forEach.call(keysRow.querySelectorAll('button'), function (b) {
    b.tabIndex = -1;
    // The canvas keeps the focus: the key goes to the program.
    b.addEventListener('pointerdown', function (e) {
      e.preventDefault();
      canvas.focus();
      pressKey(b.dataset.code, b.dataset.key);
    });
    b.addEventListener('click', function (e) { e.preventDefault(); });
  });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  // While a game steers by the mouse the page holds the pointer (the key or click that
  // started the game lets it); a pause, Esc or the end of the game gives it back.
  function hold() {
    if (locked() || !canvas.requestPointerLock) return;
    var asked = canvas.requestPointerLock();
    if (asked && asked.catch) asked.catch(function () {});
  }
  k.steeringChanged = function (on) {
    if (on && !k.touched) hold();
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
  // An added file's name in the folder: a DOS name of up to 8 letters and digits, umlauts
  // and accents spelt out as a German player would (ä AE, ß SS, é E).
  var spelt = { 'ä': 'AE', 'ö': 'OE', 'ü': 'UE', 'Ä': 'AE', 'Ö': 'OE', 'Ü': 'UE', 'ß': 'SS', 'ẞ': 'SS' };
  k.dosName = function (name) {
    var base = name.replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '')
      .replace(/[äöüÄÖÜßẞ]/g, function (c) { return spelt[c]; })
      .normalize('NFD').replace(/[\u0300-\u036f]/g, '')
      .toUpperCase().replace(/[^A-Z0-9_-]/g, '').slice(0, 8);
    return (base || 'SCENERY') + '.KSZ';
  };
  // Names DOS and Windows keep for their devices: no file of theirs can bear one.
  var deviceName = /^(CON|PRN|AUX|NUL|CLOCK\$|COM[1-9]|LPT[1-9])\./;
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
    if (k.folderGone) return 'Not added: Kelvo is open in another tab, which keeps the sceneries now. Add it there.';
    var target = k.dosName(name);
    if (deviceName.test(target))
      return 'Not added: ' + target + ' is a name DOS and Windows keep for a device. Rename the file and add it again.';
    var taken = sceneries().some(function (n) { return n.toUpperCase() === target; });
    if (taken) return 'Not added: a scenery named ' + target + ' is already there.';
    FS.writeFile(folder + '/' + target, bytes);
    k.dirty = k.persist;
    wake();
    refresh();
    return 'Added ' + target + '. Kulissar lists it the next time it is opened.';
  };
  document.getElementById('add').addEventListener('click', function () {
    document.getElementById('upload').click();
  });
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

  // One tab keeps the stored files: the first one holds the folder's Web Lock while it
  // lives. Another tab waits with a line and a button that takes the files over: the tab
  // that had them stores what it still holds, stops storing and says so, and this one
  // starts with the files as stored.
  var lockName = 'kelvo-folder';
  var channel = window.BroadcastChannel ? new BroadcastChannel(lockName) : null;
  var elsewhere = document.getElementById('elsewhere');
  var takeOver = document.getElementById('takeover');
  k.claimFolder = function (ready) {
    var begun = false;
    function begin() {
      if (begun) return;
      begun = true;
      elsewhere.hidden = true;
      KelvoStore.open().then(function (store) {
        return store.load().then(function (files) { k.folderStore = store; ready(files); });
      }).catch(function (error) {
        say('This browser keeps no files for this page (' + error.message + '): scores and sceneries last until it is left.');
        ready({});
      });
    }
    // The lock's holder: the lock is kept until this tab gives it up.
    function held() {
      if (begun) return undefined;
      return new Promise(function (release) {
        k.releaseFolder = release;
        begin();
      });
    }
    function lost(error) {
      if (error && error.name === 'AbortError') return gone();
      if (!begun) begin();  // the lock cannot be had: this tab stores file by file alone
    }
    if (!navigator.locks) return begin();
    navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
      if (lock) return held();
      elsewhere.hidden = false;
      return undefined;
    }).catch(lost);
    takeOver.addEventListener('click', function () {
      takeOver.disabled = true;
      if (channel) channel.postMessage('take-over');
      navigator.locks.request(lockName, held).catch(lost);
      // A tab that does not answer (hung, or asleep) loses the lock all the same.
      setTimeout(function () {
        if (!begun) navigator.locks.request(lockName, { steal: true }, held).catch(lost);
      }, 3000);
    });
  };
  // This tab no longer keeps the files.
  function gone() {
    if (k.folderGone) return;
    k.folderGone = true;
    k.folderStore = null;
    say('Kelvo was opened in another tab, which keeps the scores and sceneries now: what ' +
        'changes here is no longer stored. Reload the page to play here again.');
  }
  if (channel) channel.onmessage = function (e) {
    if (e.data !== 'take-over' || !k.folderStore || !k.releaseFolder) return;
    var store = k.folderStore, release = k.releaseFolder;
    k.folderStore = null;
    k.releaseFolder = null;
    var done = function () { gone(); release(); };
    store.save(k.folderFiles()).then(done, done);
  };
  k.keptElsewhere = function (names) {
    say('Not stored: ' + names.join(', ') + ' changed in another tab since this one read it; the other tab\u2019s copy stays.');
  };
  k.storeFailed = function (error) { say('Storing the files failed (' + error + '): download your sceneries to keep a copy.'); };

  // Leaving the page (a reload, a closed tab) asks first while the program holds edits
  // it has not saved, or files it wrote are not stored yet.
  addEventListener('beforeunload', function (e) {
    var unsaved = false;
    try {
      unsaved = !!k.running && k.exitCode === undefined && Module._kelvo_holds_unsaved_edits() !== 0;
    } catch (error) { /* the program has stopped */ }
    if (unsaved || (k.dirty && k.folderStore)) {
      e.preventDefault();
      e.returnValue = '';
    }
  });
  // A tab put away may be closed without a turn of the program: what it wrote is stored now.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && k.dirty && k.folderStore && k.flush) k.flush(function () {});
  });

  // A page that cannot run says why, on the page.
  function failed(text) {
    say('Kelvo cannot start: ' + text);
    k.failed = text;
  }
  window.Module = {
    kelvo: k,
    arguments: args,
    canvas: canvas,
    preRun: [function () {
      if (script !== null) FS.writeFile('/script.txt', script);
    }],
    onRuntimeInitialized: function () { k.running = true; refresh(); canvas.focus(); },
    onExit: function (code) { k.exitCode = code; say('Kelvo has ended. Reload the page to play again.'); },
    onAbort: function (what) {
      if (k.running) say('Kelvo stopped on an error (' + what + '). Reload the page to play again.');
      else failed('kelvo.wasm is missing or damaged (' + what + '). Reload the page; if this ' +
                  'line stays, the site\u2019s copy of Kelvo is incomplete.');
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
  };
  window.kelvo = k;
  if (typeof WebAssembly !== 'object') {
    failed('this browser runs no WebAssembly. Open the page in a current Firefox, Chrome, Edge or Safari.');
    return;
  }
  if (k.persist && navigator.serviceWorker && location.protocol !== 'file:') {
    // The page's files kept for a visit without network (kelvo-sw.js).
    navigator.serviceWorker.register('kelvo-sw.js').catch(function () {});
  }
  var program = document.createElement('script');
  program.src = 'kelvo.js';
  program.onerror = function () {
    failed('kelvo.js could not be loaded. Reload the page; if this line stays, the site\u2019s copy of Kelvo is incomplete.');
  };
  document.body.appendChild(program);
})();
