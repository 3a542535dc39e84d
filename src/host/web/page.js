// The page's side of the browser backend (page.h): the canvas, the input queue, the
// turns given to the browser and the game folder in the browser's database. The page
// (web/index.html) creates Module.kelvo before the program starts; this library fills
// in the rest.
mergeInto(LibraryManager.library, {
  $kelvoPage__postset: 'kelvoPage.init();',
  $kelvoPage__deps: ['$FS'],
  $kelvoPage: {
    // The game folder: in memory, its files kept in the browser's database by the page
    // (web/kelvo-store.js) when the page keeps files; a script's run starts from the
    // program's own files and keeps none.
    folder: '/kelvo',
    contextKind: { alpha: false, desynchronized: true },
    init: function () {
      var k = (Module.kelvo = Module.kelvo || {});
      k.inputs = k.inputs || [];
      k.shots = k.shots || {};
      k.dirty = false;
      k.wake = null;
      k.folderFiles = kelvoPage.files;
      // Stores the folder's changes, file by file, while this tab keeps the files
      // (k.folderStore; the page drops it when another tab takes them over).
      k.flush = function (done) {
        k.dirty = false;
        var store = k.folderStore;
        if (!store) return done();
        store.save(kelvoPage.files()).then(function (result) {
          k.flushes = (k.flushes || 0) + 1;
          if (result.kept.length && k.keptElsewhere) k.keptElsewhere(result.kept);
          done();
        }, function (error) {
          k.storeError = String(error);
          if (k.storeFailed) k.storeFailed(k.storeError);
          done();
        });
      };
      if (!Module.preRun) Module.preRun = [];
      if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
      Module.preRun.push(kelvoPage.mount);
      addOnPreMain(kelvoPage.seed);
    },
    // The folder's files now: { NAME: bytes }.
    files: function () {
      var out = {};
      FS.readdir(kelvoPage.folder).forEach(function (name) {
        var path = kelvoPage.folder + '/' + name;
        if (name !== '.' && name !== '..' && FS.isFile(FS.stat(path).mode)) out[name] = FS.readFile(path);
      });
      return out;
    },
    // The program starts when the page has the stored files (k.claimFolder: the page
    // first waits to be the one tab that keeps them).
    mount: function () {
      var k = Module.kelvo;
      FS.mkdir(kelvoPage.folder);
      if (!k.persist || !k.claimFolder) return;
      addRunDependency('kelvo-folder');
      k.claimFolder(function (files) {
        Object.keys(files || {}).forEach(function (name) {
          FS.writeFile(kelvoPage.folder + '/' + name, files[name]);
        });
        removeRunDependency('kelvo-folder');
      });
    },
    // The first visit gets the program's scenery; every change to a file is stored at the
    // program's next turn (kelvo_page_wait) in one transaction of the database, so the
    // stored folder is always one the program left between two of its own steps.
    seed: function () {
      var k = Module.kelvo;
      var folder = kelvoPage.folder;
      var names = FS.readdir(folder);
      if (!names.some(function (n) { return n.toUpperCase() === 'STANDARD.KSZ'; })) {
        FS.writeFile(folder + '/STANDARD.KSZ', FS.readFile('/data/STANDARD.KSZ'));
        k.dirty = !!k.persist;
      }
      FS.chdir(folder);
      if (!k.persist) return;
      var changes = ['write', 'ftruncate', 'truncate', 'rename', 'unlink', 'rmdir', 'mkdir'];
      changes.forEach(function (name) {
        var original = FS[name];
        FS[name] = function () {
          k.dirty = true;
          return original.apply(FS, arguments);
        };
      });
    },
  },

  kelvo_page_open__deps: ['$kelvoPage'],
  kelvo_page_open: function (height, inputsWaiting) {
    var k = Module.kelvo;
    k.inputsWaiting = inputsWaiting;
    if (k.inputs.length) HEAP32[inputsWaiting >> 2] = 1;
    if (k.open) k.open(height);
  },

  kelvo_page_present__deps: ['$kelvoPage'],
  kelvo_page_present: function (indices, height, rgb, first, last, pointerShown) {
    var k = Module.kelvo;
    if (!k.canvas) return;
    // Desynchronized: a picture takes the browser's shorter way to the screen, which costs
    // its other processes a third less in the idle menu (a few changed lines a few times
    // a second; bench/web/bench.js). What the canvas holds is the same.
    var ctx = k.context || (k.context = k.canvas.getContext('2d', kelvoPage.contextKind));
    if (k.canvas.height !== height || !k.image || k.image.height !== height) {
      k.canvas.width = 640;
      k.canvas.height = height;
      k.image = ctx.createImageData(640, height);
      k.words = new Uint32Array(k.image.data.buffer);
      first = 0;
      last = height - 1;
      if (k.resized) k.resized(height);
    }
    // The colours as the canvas's words (little-endian RGBA).
    var colours = k.colours || (k.colours = new Uint32Array(16));
    for (var i = 0; i < 16; ++i)
      colours[i] = (0xff000000 | (HEAPU8[rgb + 3 * i + 2] << 16) |
                    (HEAPU8[rgb + 3 * i + 1] << 8) | HEAPU8[rgb + 3 * i]) >>> 0;
    // Only the rows that differ from the canvas go to it: each picture costs the browser
    // a frame, however few rows it holds, and none is needed when nothing changed.
    var words = k.words;
    var changedFirst = -1, changedLast = -1;
    for (var y = first; y <= last; ++y) {
      var changed = false;
      for (var p = y * 640, end = p + 640; p < end; ++p) {
        var c = colours[HEAPU8[indices + p] & 15];
        if (words[p] !== c) { words[p] = c; changed = true; }
      }
      if (!changed) continue;
      if (changedFirst < 0) changedFirst = y;
      changedLast = y;
    }
    // For tests: when each picture came, the rows asked for and the rows that changed.
    if (k.presentLog) k.presentLog.push([performance.now(), first, last, changedFirst, changedLast]);
    if (changedFirst >= 0) {
      ctx.putImageData(k.image, 0, 0, 0, changedFirst, 640, changedLast - changedFirst + 1);
      k.presents = (k.presents || 0) + 1;
      if (!k.firstPictureMs) k.firstPictureMs = performance.now();
    }
    if (k.pointerShown !== !!pointerShown) {
      k.pointerShown = !!pointerShown;
      if (k.pointerChanged) k.pointerChanged(k.pointerShown);
    }
  },

  kelvo_page_next_input__deps: ['$kelvoPage'],
  kelvo_page_next_input: function (input) {
    var k = Module.kelvo;
    if (!k.inputs.length) {
      if (k.inputsWaiting) HEAP32[k.inputsWaiting >> 2] = 0;
      return 0;
    }
    var e = k.inputs.shift();
    HEAP32[input >> 2] = e.kind;
    HEAP32[(input + 4) >> 2] = e.button || 0;
    HEAP32[(input + 8) >> 2] = e.flags || 0;
    HEAPF64[(input + 16) >> 3] = e.x || 0;
    HEAPF64[(input + 24) >> 3] = e.y || 0;
    HEAPF64[(input + 32) >> 3] = e.dx || 0;
    HEAPF64[(input + 40) >> 3] = e.dy || 0;
    stringToUTF8(e.code || '', input + 48, 32);
    stringToUTF8(e.key || '', input + 80, 32);
    return 1;
  },

  kelvo_page_wait__deps: ['$kelvoPage'],
  kelvo_page_wait: function (ms) {
    var k = Module.kelvo;
    return Asyncify.handleSleep(function (wakeUp) {
      var woken = false;
      var timer = 0;
      var asked = 0;
      var wake = function (timedOut) {
        if (woken) return;
        woken = true;
        k.wake = null;
        clearTimeout(timer);
        // For tests: when each turn began, what it asked for, when and how it ended.
        if (k.turnLog) k.turnLog.push([asked, ms, performance.now(), timedOut === true]);
        wakeUp();
      };
      var sleep = function () {
        if (k.inputs.length) return wake();
        k.wake = wake;
        asked = performance.now();
        // Whole milliseconds, rounded up: a timer that fired before the deadline would
        // cost a second turn at once (and after a few nested turns the browser makes
        // such a short timer wait 4 ms).
        timer = setTimeout(function () { wake(true); }, Math.max(0, Math.ceil(ms)));
      };
      if (k.dirty) k.flush(sleep);
      else sleep();
    });
  },

  kelvo_page_flush__deps: ['$kelvoPage'],
  kelvo_page_flush: function () {
    var k = Module.kelvo;
    return Asyncify.handleSleep(function (wakeUp) {
      if (k.dirty) k.flush(wakeUp);
      else wakeUp();
    });
  },

  kelvo_page_steering__deps: ['$kelvoPage'],
  kelvo_page_steering: function (steering) {
    var k = Module.kelvo;
    k.steering = !!steering;
    if (k.steeringChanged) k.steeringChanged(k.steering);
  },

  kelvo_page_shot__deps: ['$kelvoPage'],
  kelvo_page_shot: function (name, rgb, width, height) {
    var k = Module.kelvo;
    k.shots[UTF8ToString(name)] = {
      width: width,
      height: height,
      rgb: HEAPU8.slice(rgb, rgb + width * height * 3),
    };
    if (k.shotTaken) k.shotTaken(UTF8ToString(name));
  },
});
