// The page's side of the game, run before the program starts: the URL becomes the command line,
// the save folder comes back from IndexedDB, and window.ga lets a player's page (and its tests)
// talk to the running game.
(function() {
  var params = new URLSearchParams(window.location.search);
  var args = [];
  var scriptText = null;
  var recordFile = '/tmp/session.jsonl';
  var recording = false;
  params.forEach(function(value, key) {
    if (key === 'script') { scriptText = value; return; }
    if (key === 'record') { recording = true; return; }
    // The page's save lives in the browser, and a replay belongs on the desktop.
    if (key === 'replay' || key === 'data-dir' || key === 'assets' || key === 'log') {
      console.warn('garage-auction: the page ignores ?' + key);
      return;
    }
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  if (scriptText !== null) args.push('--script', '/tmp/page-script.txt');
  if (recording) args.push('--record', recordFile);
  Module['arguments'] = args;

  var ga = window.ga = {
    state: 'loading',
    exitCode: null,
    output: [],
    firstFrameAt: null,
  };
  var readyResolve;
  ga.ready = new Promise(function(resolve) { readyResolve = resolve; });

  Module['canvas'] = document.getElementById('canvas');

  // Each line the program prints: the dumps of script commands.
  var pendingOutput = [];
  Module['print'] = function(text) {
    ga.output.push(text);
    pendingOutput.push(text);
    console.log(text);
  };
  Module['printErr'] = function(text) { console.error(text); };

  Module['setStatus'] = function(text) {
    var status = document.getElementById('status');
    var bar = document.getElementById('progress');
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (bar && m) bar.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))).toFixed(0) + '%';
    if (status) status.textContent = text ? (m ? 'Loading the garage…' : text) : '';
  };

  // The save folder is kept in IndexedDB; it is read back before the game opens its store. Each
  // write the game completes is copied there at once, every file of the folder in one IndexedDB
  // transaction, so a tab closed in the middle leaves the copy before or the copy after. (The
  // filesystem's own sync first reads the whole stored set back, a round trip that a page being
  // closed does not live to finish: the quit's save would be lost.) The records are those the
  // filesystem reads back at the next start.
  var copying = 0, idleWaiters = [];
  function settle() {
    if (copying) return;
    var waiters = idleWaiters; idleWaiters = [];
    waiters.forEach(function(w) { w(); });
  }
  function failed(error) {
    console.error('garage-auction: the save could not be copied to the browser\'s storage: ' + error);
  }
  Module['gaPersist'] = function() {
    var db = IDBFS.dbs['/data'];
    if (!db) { failed('the storage did not open'); return; }
    try {
      var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      var names = FS.readdir('/data').filter(function(n) { return n !== '.' && n !== '..'; });
      names.forEach(function(name) {
        var path = '/data/' + name, stat = FS.stat(path);
        if (!FS.isFile(stat.mode)) return;
        store.put({timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path)}, path);
        // A journal or a half-written file left in storage would be taken for real at the next start.
        ['-journal', '-wal', '-shm', '.tmp'].forEach(function(suffix) {
          if (names.indexOf(name + suffix) < 0) store.delete(path + suffix);
        });
      });
      ++copying;
      var ended = false;
      var end = function(ok) {
        if (ended) return;
        ended = true;
        --copying;
        if (!ok) failed(transaction.error);
        settle();
      };
      transaction.oncomplete = function() { end(true); };
      transaction.onabort = function() { end(false); };
      if (transaction.commit) transaction.commit();
    } catch (error) {
      failed(error);
    }
  };
  ga.saved = function() {
    return new Promise(function(resolve) { idleWaiters.push(resolve); settle(); });
  };

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function() {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    if (scriptText !== null) FS.writeFile('/tmp/page-script.txt', scriptText);
    addRunDependency('garage-auction-save');
    FS.syncfs(true, function(error) {
      if (error) console.error('garage-auction: the save could not be read from the browser\'s storage: ' + error);
      removeRunDependency('garage-auction-save');
    });
  });

  var frameTimes = [];
  Module['gaFrame'] = function(ms) {
    if (frameTimes.length >= 600) frameTimes.shift();
    frameTimes.push(ms);
    if (ga.state === 'loading') {
      ga.state = 'running';
      ga.firstFrameAt = performance.now();
      var loading = document.getElementById('loading');
      if (loading) loading.remove();
      readyResolve();
    }
  };
  Module['gaEnded'] = function(code) {
    var wasLoading = ga.state === 'loading';
    ga.exitCode = code;
    ga.state = code === 0 ? 'quit' : 'error';
    if (wasLoading) readyResolve();
    var ended = document.getElementById('ended');
    if (ended) ended.hidden = false;
  };

  var commands = {};
  Module['gaCommandDone'] = function(id, ok, error) {
    var done = commands[id];
    delete commands[id];
    var output = pendingOutput;
    pendingOutput = [];
    if (!ok) console.error('garage-auction: ' + error);
    if (done) done({ok: ok, error: ok ? '' : error, output: output});
  };
  ga.command = function(line) {
    return new Promise(function(resolve) {
      if (ga.state !== 'running') {
        resolve({ok: false, error: 'the game is not running (' + ga.state + ')', output: []});
        return;
      }
      // The id comes back before the command can finish: it runs before the next frame.
      var id = Module.ccall('GaWebCommand', 'number', ['string'], [line]);
      if (!id) { resolve({ok: false, error: 'the game takes no commands', output: []}); return; }
      commands[id] = resolve;
    });
  };
  ga.screenPoint = function(path) {
    if (ga.state !== 'running') return null;
    var xy = Module._malloc(8);
    var ok = Module.ccall('GaWebScreenPoint', 'number', ['string', 'number'], [path, xy]);
    var px = HEAPF32[xy >> 2], py = HEAPF32[(xy >> 2) + 1];
    Module._free(xy);
    if (!ok) return null;
    var canvas = Module['canvas'], rect = canvas.getBoundingClientRect();
    return {x: rect.left + px * rect.width / canvas.width, y: rect.top + py * rect.height / canvas.height};
  };
  ga.savedRecord = function() {
    var text = Module.ccall('GaWebSavedRecord', 'number', [], []);
    return text ? UTF8ToString(text) : null;
  };
  ga.readFile = function(path) {
    try { return FS.readFile(path); } catch (e) { return null; }
  };
  ga.record = function() {
    if (!recording) return null;
    try { return FS.readFile(recordFile, {encoding: 'utf8'}); } catch (e) { return null; }
  };
  ga.downloadRecord = function() {
    var text = ga.record();
    if (text === null) return false;
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], {type: 'application/x-ndjson'}));
    link.download = 'garage-auction-session.jsonl';
    document.body.appendChild(link);
    link.click();
    link.remove();
    return true;
  };
  ga.frameTimes = function() { return frameTimes.slice(); };

  // A recorded session is printed when the page goes, so a bug met on a phone can be copied from
  // the console of a remote inspector as well as downloaded.
  window.addEventListener('pagehide', function() {
    if (ga.state === 'running') Module.ccall('GaWebPageHide', null, [], []);
  });
  // A page restored from the back-forward cache has ended its run: start it anew.
  window.addEventListener('pageshow', function(event) { if (event.persisted) window.location.reload(); });

  // The canvas follows the viewport: a portrait column (9:16 at its widest) at the device's
  // pixel density, so the picture stays sharp on a phone and the layout stays portrait on a
  // landscape desktop screen.
  function fit() {
    var canvas = Module['canvas'];
    var w = window.innerWidth, h = window.innerHeight;
    var cssWidth = Math.min(w, Math.floor(h * 9 / 16));
    var ratio = window.devicePixelRatio || 1;
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = h + 'px';
    canvas.width = Math.max(1, Math.round(cssWidth * ratio));
    canvas.height = Math.max(1, Math.round(h * ratio));
  }
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  fit();
})();
