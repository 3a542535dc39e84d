// Keeps the page's files for a visit without network: each is fetched from the network
// while there is one (so a new version of the page is taken at once) and kept; without
// network the kept copy is served. Other requests are left to the browser.
'use strict';
var kCache = 'kelvo-page';
var kFiles = ['./', 'index.html', 'kelvo-page.js', 'kelvo-store.js', 'kelvo.js', 'kelvo.wasm',
              'manifest.webmanifest', 'kelvo.svg', 'kelvo-32.png', 'kelvo-48.png', 'kelvo-64.png',
              'kelvo-128.png'];
var scope = new URL(self.registration.scope);
var kept = kFiles.map(function (f) { return new URL(f, scope).pathname; });

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(kCache).then(function (cache) {
    return cache.addAll(kFiles.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});
self.addEventListener('activate', function (e) { e.waitUntil(self.clients.claim()); });

self.addEventListener('fetch', function (e) {
  var url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== scope.origin || kept.indexOf(url.pathname) < 0) return;
  // The page's address carries its settings (?adapter=ega): one copy serves them all.
  var key = url.pathname === scope.pathname ? new URL('index.html', scope).href : url.origin + url.pathname;
  e.respondWith(fetch(e.request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(kCache).then(function (cache) { return cache.put(key, copy); });
    }
    return response;
  }, function () {
    return caches.match(key).then(function (response) {
      return response || Response.error();
    });
  }));
});
