// Quayholm's service worker: keeps one build of the game for playing offline,
// shows the game's reminders and brings the game forward when one is tapped.
//
// Each build has a cache of its own, named by its version. A new build is
// fetched in the background while the old one plays, then waits. The next
// start gets the new build's page from its cache (files named by their
// content come from whichever cache has them), and that page lets the new
// worker take over; so one start never mixes the files of two builds.
var BUILD = {"version": "dev", "core": [], "later": []};
var PREFIX = 'quayholm-';
var CACHE = PREFIX + BUILD.version;
// Put last into a build's cache: the build is whole.
var WHOLE = 'build-whole';

// Hashed names never change their content: the browser's own copy will do.
function fetchForCache(name) {
  var hashed = /\.[0-9a-f]{8}\.[a-z]+$/.test(name);
  return fetch(new Request(name, { cache: hashed ? 'default' : 'no-cache' })).then(function (r) {
    if (!r.ok) throw new Error(name + ': ' + r.status);
    return r;
  });
}

function keep(cache, name) {
  return fetchForCache(name).then(function (r) { return cache.put(name, r); });
}

// An older build kept a late file (the CJK font): this player needs it, so the
// new build keeps its own at once.
function olderKeptLate() {
  return caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf(PREFIX) === 0 && k !== CACHE; })
      .map(function (k) {
        return caches.open(k).then(function (c) { return c.keys(); }).then(function (reqs) {
          return reqs.some(function (r) { return /\/fonts\//.test(r.url); });
        });
      })).then(function (found) { return found.indexOf(true) >= 0; });
  });
}

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (cache) {
    return olderKeptLate().then(function (late) {
      var names = BUILD.core.concat(late ? BUILD.later : []);
      return Promise.all(names.map(function (n) { return keep(cache, n); }));
    }).then(function () { return cache.put(WHOLE, new Response(BUILD.version)); });
  }).then(function () {
    // The first build there is has nothing to wait for.
    if (!self.registration.active) return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf(PREFIX) === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('message', function (e) {
  var m = e.data || {};
  if (m.type === 'version' && e.ports[0]) e.ports[0].postMessage(BUILD.version);
  // A page of this build is running: it takes over from the old one.
  if (m.type === 'start-next') self.skipWaiting();
  // The page fetched a late file: keep it for playing offline.
  if (m.type === 'keep' && BUILD.later.indexOf(m.name) >= 0) {
    e.waitUntil(caches.open(CACHE).then(function (cache) {
      return cache.match(m.name).then(function (hit) { return hit || keep(cache, m.name); });
    }).catch(function () { /* kept at its next fetch */ }));
  }
});

// The cache of the build that waits for the next start, once it is whole.
function nextCache() {
  if (!self.registration.waiting) return Promise.resolve(null);
  return caches.keys().then(function (keys) {
    var others = keys.filter(function (k) { return k.indexOf(PREFIX) === 0 && k !== CACHE; });
    return Promise.all(others.map(function (k) {
      return caches.open(k).then(function (c) { return c.match(WHOLE).then(function (w) { return w ? c : null; }); });
    })).then(function (found) { return found.filter(Boolean)[0] || null; });
  });
}

var HASHED = /\.[0-9a-f]{8}\.[a-z]+$/;
// Pages this worker started from the waiting build: their files come from its cache.
var nextPages = {};

// Every address of the game gets the page: the waiting build's when it is
// whole (a start is the moment it takes over), else this one's. A file named
// by its content comes from any build that has it; this build's other files
// from its own cache; a late file is kept once fetched.
self.addEventListener('fetch', function (e) {
  var req = e.request;
  if (req.method !== 'GET') return;
  var url = new URL(req.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var name = url.pathname.slice(scope.pathname.length);
  if (req.mode === 'navigate') {
    e.respondWith(nextCache().then(function (next) {
      if (!next) return null;
      return next.match('index.html').then(function (page) {
        if (page && e.resultingClientId) nextPages[e.resultingClientId] = next;
        return page;
      });
    }).then(function (page) {
      return page || caches.open(CACHE).then(function (c) { return c.match('index.html'); });
    }).then(function (page) { return page || fetch(req); }));
    return;
  }
  var next = nextPages[e.clientId];
  var ours = next || BUILD.core.indexOf(name) >= 0 || BUILD.later.indexOf(name) >= 0;
  if (!ours && !HASHED.test(name)) return;
  e.respondWith((next ? Promise.resolve(next) : caches.open(CACHE)).then(function (cache) {
    var found = ours ? cache.match(name, { ignoreVary: true }) : Promise.resolve(null);
    return found.then(function (hit) {
      return hit || (HASHED.test(name) ? caches.match(name, { ignoreVary: true }) : null);
    }).then(function (hit) {
      if (hit) return hit;
      return fetch(req).then(function (r) {
        if (r.ok && !next && BUILD.later.indexOf(name) >= 0) cache.put(name, r.clone());
        return r;
      });
    });
  }));
});

self.addEventListener('notificationclick', function (e) {
  e.notification.close();
  e.waitUntil(self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then(function (list) {
    for (var i = 0; i < list.length; i++) {
      if ('focus' in list[i]) return list[i].focus();
    }
    return self.clients.openWindow('./');
  }));
});
