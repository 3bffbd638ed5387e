// Runs before the game: mounts the save folder on IndexedDB and loads it, so the
// town is on disk before the first file is read.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];
Module.qhSaveFolder = '/quayholm';
Module.qhSavesLoaded = false;
Module.qhFlushes = 0;       // completed writes to IndexedDB
Module.qhFlushErrors = 0;

// One tab at a time plays the town: two would each write their own town over
// the other's. A second tab waits (and says so) until the first one closes,
// then loads the town as the first one left it. The lock is held for the life
// of the page; browsers without Web Locks just go ahead.
function qhWhenOnlyTab(start) {
  if (!navigator.locks || !navigator.locks.request) { start(); return; }
  var granted = false;
  var waiting = setTimeout(function () {
    if (!granted && Module.qhOnOtherTab) Module.qhOnOtherTab();
  }, 1000);
  navigator.locks.request('quayholm-town', function () {
    granted = true;
    clearTimeout(waiting);
    start();
    return new Promise(function () {});
  }).catch(function (e) {
    console.error('Quayholm: could not check for other tabs', e);
    if (!granted) { granted = true; clearTimeout(waiting); start(); }
  });
}

Module.preRun.push(function () {
  var folder = Module.qhSaveFolder;
  try { FS.mkdir(folder); } catch (e) { /* already there */ }
  FS.mount(IDBFS, {}, folder);
  addRunDependency('qh-saves');
  qhWhenOnlyTab(function () {
    Module.qhOnlyTab = true;
    if (Module.qhOnOtherTabGone) Module.qhOnOtherTabGone();
    FS.syncfs(true, function (err) {
      if (err) {
        // Play on with an empty folder, but never write it back over a town that
        // is stored and only failed to load.
        console.error('Quayholm: the saved town could not be read from this browser', err);
        if (Module.qhOnStorageProblem) Module.qhOnStorageProblem(String(err));
      } else {
        Module.qhSavesLoaded = true;
      }
      removeRunDependency('qh-saves');
    });
  });
});

(function () {
  var busy = false, again = false;
  function run() {
    busy = true;
    again = false;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) {
        Module.qhFlushErrors++;
        console.error('Quayholm: the town could not be written to this browser', err);
        if (Module.qhOnStorageProblem) Module.qhOnStorageProblem(String(err));
      } else {
        Module.qhFlushes++;
        askToKeep();
      }
      if (again) run();
    });
  }
  // Once there is a town to lose, ask the browser not to clear it when space
  // runs short (granted quietly by most, asked of the player by some).
  var asked = false;
  function askToKeep() {
    if (asked) return;
    asked = true;
    var storage = navigator.storage;
    if (!storage || !storage.persist || !storage.persisted) return;
    storage.persisted().then(function (yes) { if (!yes) return storage.persist(); })
      .catch(function () { /* best effort */ });
  }
  // One write at a time; saves made meanwhile go out in one more write after it.
  Module.qhFlushSaves = function () {
    if (!Module.qhSavesLoaded) return;
    if (busy) { again = true; return; }
    run();
  };
  Module.qhFlushPending = function () { return busy || again; };
})();

// Files the game fetches only when it needs them (the CJK font), written into
// its file system: 1 once there, 0 while on the way. The page may have started
// the fetch already (Module.qhEarlyFetches). A failed fetch is tried again when
// the game asks a few seconds later.
(function () {
  var files = {};
  Module.qhFetchFile = function (url, path) {
    var f = files[url];
    if (f && f.done) return 1;
    if (f && (f.busy || Date.now() - f.failedAt < 3000)) return 0;
    f = files[url] = { busy: true, done: false, failedAt: 0 };
    // Built files are named by their content; the page knows the names.
    var name = Module.locateFile ? Module.locateFile(url, '') : url;
    var early = Module.qhEarlyFetches && Module.qhEarlyFetches[name];
    if (early) delete Module.qhEarlyFetches[name];
    (early || fetch(name)).then(function (r) {
      if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
      return r.arrayBuffer();
    }).then(function (bytes) {
      var folder = path.substring(0, path.lastIndexOf('/'));
      if (folder) FS.mkdirTree(folder);
      FS.writeFile(path, new Uint8Array(bytes));
      f.busy = false;
      f.done = true;
      if (Module.qhKeepLateFile) Module.qhKeepLateFile(name);
    }).catch(function (e) {
      console.warn('Quayholm: ' + url + ' could not be fetched; trying again soon', e);
      f.busy = false;
      f.failedAt = Date.now();
    });
    return 0;
  };
  // Read by the page at its next visit: '1' fetches the CJK font at once.
  Module.qhKeepCjkHint = function (wanted) {
    try { localStorage.setItem('quayholm-cjk', wanted ? '1' : '0'); } catch (e) { /* private mode */ }
  };
})();

// Browsers keep sound suspended until the player touches the page. Touch ends,
// clicks and keys count as such a gesture; a touch start does not everywhere.
(function () {
  function resume() {
    var ctxs = Module.qhAudioContexts || [];
    for (var i = 0; i < ctxs.length; i++) {
      if (ctxs[i].state === 'suspended') ctxs[i].resume();
    }
  }
  ['touchend', 'mouseup', 'keydown', 'click'].forEach(function (type) {
    document.addEventListener(type, resume, true);
  });
  Module.qhResumeAudio = resume;
})();

// Reminders to collect taxes. A closed page cannot show any without a push
// server, so they wait in timers of the open page (a background tab too) and
// are shown by the service worker, only when the player has allowed them.
(function () {
  var timers = [];
  var asked = 'quayholm-notify-asked';
  function show(title, body) {
    if (!('Notification' in window) || Notification.permission !== 'granted') return;
    if (!navigator.serviceWorker) return;
    navigator.serviceWorker.ready.then(function (reg) {
      return reg.showNotification(title, { body: body, icon: 'icon-192.png', tag: 'quayholm-reminder-' + title + body });
    }).catch(function (e) { console.warn('Quayholm: a reminder could not be shown', e); });
  }
  Module.qhReminders = {
    cancelAll: function () {
      timers.forEach(clearTimeout);
      timers = [];
    },
    schedule: function (delayMs, title, body) {
      timers.push(setTimeout(function () { show(title, body); }, Math.max(0, delayMs)));
    },
    // Called from the player's tap that collected taxes: asks once, never again
    // once answered or dismissed.
    askPermission: function () {
      if (!('Notification' in window) || Notification.permission !== 'default') return;
      try {
        if (localStorage.getItem(asked)) return;
        localStorage.setItem(asked, '1');
      } catch (e) { return; }
      var p = Notification.requestPermission();
      if (p && p.catch) p.catch(function () { /* the player said no */ });
    },
    count: function () { return timers.length; }
  };
})();

// The service worker keeps the game for playing offline, fetches a new build in
// the background and shows reminders. A new build waits while this one plays
// (the menu says so); the next start is the new build's from its first file
// (the worker answers it from the new build's cache), and that start lets the
// new worker take over. One start never mixes two builds' files.
(function () {
  var sw = navigator.serviceWorker;
  Module.qhUpdateWaiting = false;
  if (!sw || !window.isSecureContext) return;
  var meta = document.querySelector('meta[name="quayholm-build"]');
  var build = meta ? meta.content : '';
  function versionOf(worker) {
    return new Promise(function (resolve) {
      var channel = new MessageChannel();
      channel.port1.onmessage = function (e) { resolve(e.data); };
      worker.postMessage({ type: 'version' }, [channel.port2]);
      setTimeout(function () { resolve(''); }, 5000);
    });
  }
  function watch(reg) {
    function check() {
      var next = reg.waiting;
      if (!next || !reg.active) return;
      versionOf(next).then(function (v) {
        if (!v) return;
        if (v === build) next.postMessage({ type: 'start-next' });  // this start is its build's
        else Module.qhUpdateWaiting = true;  // a newer build for the next start
      });
    }
    check();
    reg.addEventListener('updatefound', function () {
      var next = reg.installing;
      if (next) next.addEventListener('statechange', check);
    });
  }
  function register() {
    sw.register('sw.js').then(function (reg) {
      watch(reg);
      // A phone keeps the game in memory for days: look for a new build when it
      // comes back to the front.
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'visible') reg.update().catch(function () { /* offline */ });
      });
    }).catch(function (e) {
      console.warn('Quayholm: no service worker, so no offline play and no reminders', e);
    });
  }
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register);
  // A late file fetched before the worker ran this page: it keeps one too.
  Module.qhKeepLateFile = function (name) {
    sw.ready.then(function (reg) {
      if (reg.active) reg.active.postMessage({ type: 'keep', name: name });
    }).catch(function () { /* kept at its next fetch */ });
  };
})();

// Sharing a town as a link to this page, and photos as PNG files. Both are
// called from the frame after the player's tap, well inside the time a browser
// still counts as that tap's.
(function () {
  // Copies by selecting a hidden text box, for browsers without the clipboard API
  // (or pages it is closed to).
  function copyByHand(text) {
    var had = document.activeElement;
    var area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.style.position = 'fixed';
    area.style.left = '-9999px';
    area.style.opacity = '0';
    document.body.appendChild(area);
    area.select();
    var ok = false;
    try { ok = document.execCommand('copy'); } catch (e) { ok = false; }
    document.body.removeChild(area);
    if (had && had.focus) had.focus();
    return ok;
  }
  function copy(text) {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      try {
        navigator.clipboard.writeText(text).catch(function () { copyByHand(text); });
        return true;
      } catch (e) { /* copy by hand below */ }
    }
    return copyByHand(text);
  }
  // The share sheet where there is one; a player who closes it has chosen, any
  // other refusal copies the link instead.
  Module.qhShareTown = function (code) {
    var url = location.origin + location.pathname + '#visit=' + code;
    if (navigator.share) {
      try {
        var asked = navigator.share({ title: 'Quayholm', url: url });
        if (asked && asked.catch) asked.catch(function (e) { if (!e || e.name !== 'AbortError') copy(url); });
        return true;
      } catch (e) { /* copy below */ }
    }
    return copy(url);
  };

  function two(n) { return (n < 10 ? '0' : '') + n; }
  function photoName(d) {
    return 'quayholm-' + d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' +
      two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds()) + '.png';
  }
  function download(blob, name) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.style.display = 'none';
    document.body.appendChild(a);
    a.click();
    document.body.removeChild(a);
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
  }
  function offer(blob, name) {
    var file = null;
    try { file = new File([blob], name, { type: blob.type || 'image/png' }); } catch (e) { file = null; }
    var files = file ? [file] : null;
    if (files && navigator.share && navigator.canShare && navigator.canShare({ files: files })) {
      navigator.share({ files: files, title: 'Quayholm' }).catch(function (e) {
        if (!e || e.name !== 'AbortError') download(blob, name);
      });
      return;
    }
    download(blob, name);
  }
  // The town as a binary glTF model: `bytes` is the page's own copy.
  Module.qhOfferModel = function (bytes) {
    var name = photoName(new Date()).replace(/\.png$/, '.glb');
    offer(new Blob([bytes], { type: 'model/gltf-binary' }), name);
    return name;
  };
  // `rgba`: rows bottom to top, as GL reads them; only valid during this call.
  // The file name, or '' when this page cannot make pictures.
  Module.qhOfferPhoto = function (rgba, width, height) {
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var g = canvas.getContext('2d');
    if (!g || !canvas.toBlob) return '';
    var img = g.createImageData(width, height);
    var row = width * 4;
    for (var y = 0; y < height; y++) img.data.set(rgba.subarray((height - 1 - y) * row, (height - y) * row), y * row);
    // A photo is opaque whatever the drawing left in alpha.
    for (var i = 3; i < img.data.length; i += 4) img.data[i] = 255;
    g.putImageData(img, 0, 0);
    var name = photoName(new Date());
    canvas.toBlob(function (blob) {
      if (blob) offer(blob, name);
      else console.error('Quayholm: the photo could not be made');
    }, 'image/png');
    return name;
  };
})();
