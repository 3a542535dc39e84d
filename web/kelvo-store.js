// The game folder in the browser's database (IndexedDB), file by file. Each stored file
// carries a version, a name no other write ever gives. A tab remembers the version of each
// file it read or wrote; a save writes only the files that differ from those, and only
// where the database still holds the version the tab knows: a file another tab added is
// never removed, a file another tab replaced is never overwritten by an older copy. All
// of a save's changes go in one transaction, so the stored folder is always one that a tab
// left whole.
//   KelvoStore.open() -> a store; store.load() -> { NAME: bytes }; store.save({ NAME: bytes })
'use strict';
(function () {
  var kDatabase = 'kelvo-folder';
  var kFiles = 'files';
  var kMeta = 'meta';
  // Where the page kept the folder before, as a copy of the whole folder: read once.
  var kOldDatabase = '/kelvo', kOldFiles = 'FILE_DATA', kOldPrefix = '/kelvo/';

  function settled(r) {
    return new Promise(function (resolve, reject) {
      r.onsuccess = function () { resolve(r.result); };
      r.onerror = function () { reject(r.error); };
    });
  }
  function finished(tx) {
    return new Promise(function (resolve, reject) {
      tx.oncomplete = function () { resolve(); };
      tx.onerror = tx.onabort = function () { reject(tx.error || new Error('the database refused the change')); };
    });
  }
  function openDatabase() {
    return new Promise(function (resolve, reject) {
      var r = indexedDB.open(kDatabase, 1);
      r.onupgradeneeded = function () {
        r.result.createObjectStore(kFiles);
        r.result.createObjectStore(kMeta);
      };
      r.onsuccess = function () { resolve(r.result); };
      r.onerror = function () { reject(r.error); };
      r.onblocked = function () { reject(new Error('the database is blocked by another tab')); };
    });
  }

  // The files of the old copy of the folder ({} when there is none).
  function readOld() {
    var listed = indexedDB.databases ? indexedDB.databases() : Promise.resolve(null);
    return listed.then(function (all) {
      if (all && !all.some(function (d) { return d.name === kOldDatabase; })) return {};
      return new Promise(function (resolve) {
        var r = indexedDB.open(kOldDatabase);
        r.onupgradeneeded = function () { r.transaction.abort(); };  // none: nothing to read
        r.onerror = function (e) { e.preventDefault(); resolve({}); };
        r.onsuccess = function () {
          var db = r.result, files = {};
          if (!db.objectStoreNames.contains(kOldFiles)) { db.close(); return resolve({}); }
          var tx = db.transaction(kOldFiles, 'readonly');
          var cursor = tx.objectStore(kOldFiles).openCursor();
          cursor.onsuccess = function () {
            var c = cursor.result;
            if (!c) return;
            var key = String(c.key), entry = c.value;
            var name = key.slice(kOldPrefix.length);
            if (key.indexOf(kOldPrefix) === 0 && name && name.indexOf('/') < 0 && entry &&
                entry.contents instanceof Uint8Array)
              files[name] = new Uint8Array(entry.contents);
            c.continue();
          };
          tx.oncomplete = function () { db.close(); resolve(files); };
          tx.onerror = tx.onabort = function () { db.close(); resolve({}); };
        };
      });
    });
  }

  function same(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  var writer = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2, 10);
  var counter = 0;
  function newVersion() { return writer + '-' + ++counter; }

  function Store(db) {
    this.db = db;
    this.known = {};  // NAME -> { version, bytes } as this tab last read or wrote it
  }

  // The stored files; the first time, the old copy of the folder is taken over (files
  // already stored under a name keep it).
  Store.prototype.load = function () {
    var self = this;
    return settled(self.db.transaction(kMeta, 'readonly').objectStore(kMeta).get('migrated'))
      .then(function (migrated) {
        if (migrated) return null;
        return readOld().then(function (old) {
          var tx = self.db.transaction([kFiles, kMeta], 'readwrite');
          var files = tx.objectStore(kFiles);
          Object.keys(old).forEach(function (name) {
            var r = files.get(name);
            r.onsuccess = function () {
              if (!r.result) files.put({ bytes: old[name], version: 'kept-' + name }, name);
            };
          });
          tx.objectStore(kMeta).put(true, 'migrated');
          return finished(tx);
        });
      })
      .then(function () {
        var tx = self.db.transaction(kFiles, 'readonly');
        var store = tx.objectStore(kFiles);
        return Promise.all([settled(store.getAllKeys()), settled(store.getAll())]);
      })
      .then(function (both) {
        var out = {};
        self.known = {};
        both[0].forEach(function (name, i) {
          var record = both[1][i];
          if (!record || !(record.bytes instanceof Uint8Array)) return;
          self.known[name] = { version: record.version, bytes: record.bytes };
          out[name] = new Uint8Array(record.bytes);
        });
        return out;
      });
  };

  // Stores what differs between files (the folder now) and what this tab knows.
  // Resolves to { written: [...], removed: [...], kept: [...] }, kept naming the files
  // left as another tab stored them.
  Store.prototype.save = function (files) {
    var self = this;
    var changes = [];
    Object.keys(files).forEach(function (name) {
      var known = self.known[name];
      if (!known || !same(known.bytes, files[name])) changes.push({ name: name, bytes: new Uint8Array(files[name]) });
    });
    Object.keys(self.known).forEach(function (name) {
      if (!Object.prototype.hasOwnProperty.call(files, name)) changes.push({ name: name, bytes: null });
    });
    var result = { written: [], removed: [], kept: [] };
    if (!changes.length) return Promise.resolve(result);
    var tx = self.db.transaction(kFiles, 'readwrite');
    var store = tx.objectStore(kFiles);
    var learnt = {};
    changes.forEach(function (change) {
      var known = self.known[change.name];
      var r = store.get(change.name);
      r.onsuccess = function () {
        var there = r.result;
        var thereVersion = there ? there.version : null;
        var knownVersion = known ? known.version : null;
        if (thereVersion !== knownVersion) {
          result.kept.push(change.name);
          return;
        }
        if (change.bytes) {
          var record = { bytes: change.bytes, version: newVersion() };
          store.put(record, change.name);
          learnt[change.name] = record;
          result.written.push(change.name);
        } else {
          store.delete(change.name);
          learnt[change.name] = null;
          result.removed.push(change.name);
        }
      };
    });
    return finished(tx).then(function () {
      Object.keys(learnt).forEach(function (name) {
        if (learnt[name]) self.known[name] = learnt[name];
        else delete self.known[name];
      });
      return result;
    });
  };

  window.KelvoStore = {
    open: function () {
      if (!window.indexedDB) return Promise.reject(new Error('this browser keeps no files for pages'));
      return openDatabase().then(function (db) { return new Store(db); });
    },
  };
})();
