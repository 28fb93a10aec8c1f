// The page's side of the game, run inside the program's module before main(): stored
// settings on IndexedDB, the automation driver's script from the address, audio started by
// the first touch. The page (index.html) shows what this reports through Module.commando*.
(function () {
  const params = new URLSearchParams(location.search);
  const DATA = '/data';
  let kept = true, dataMount = null;

  // Writes a folder mounted on IndexedDB back (`mount()` gives its mount while it is kept),
  // one write at a time, and once more at once when asked meanwhile; tests see `what`.
  function writer(mount, failed, what) {
    let busy = false, again = false;
    return function write() {
      if (!mount()) return;
      if (busy) { again = true; return; }
      busy = true;
      IDBFS.syncfs(mount(), false, function (error) {
        busy = false;
        if (error) failed('writing to IndexedDB failed: ' + error);
        else if (params.get('script') || params.get('events')) console.log(JSON.stringify({ type: 'page', what: what }));
        if (again) { again = false; write(); }
      });
    };
  }
  // IndexedDB holds the data folder. A browser cannot make a write durable before the game
  // goes on, so the folder is written back a quarter of a second apart (a committed write
  // reaches IndexedDB within half a second) and when the page is hidden or left.
  const syncOut = writer(() => kept && dataMount, noteNotKept, 'synced');
  function noteNotKept(why) {
    if (!kept) return;
    kept = false;
    console.warn('commando: progress will not be kept (' + why + ')');
    if (Module.commandoNotKept) Module.commandoNotKept();
  }

  // The automation driver: a script under the served folder, played headless on the
  // virtual clock; prints and events reach the console as one JSON line each.
  const script = params.get('script');
  if (script) {
    const args = ['--headless', '--script', '/run.script', '--events', '-'];
    if (params.get('config')) args.push('--config', '/run-config.json');
    if (params.get('seed')) args.push('--seed', params.get('seed'));
    Module.arguments = args;
    Module.postRun = (Module.postRun || []).concat(function () {
      console.log(JSON.stringify({ type: 'page', what: 'finished' }));
    });
  } else if (params.get('events')) {
    // The game's event stream on the console while it plays in the page (for tests), with
    // a settings file of the test's (?config=PATH) and a first scene (?scene=NAME) when it
    // names them.
    Module.arguments = ['--events', '-'];
    if (params.get('config')) Module.arguments.push('--config', '/run-config.json');
    if (params.get('scene')) Module.arguments.push('--scene', params.get('scene'));
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(DATA);
    ENV.COMMANDO_DATA_DIR = DATA;
    // A settings file for the run, fetched like the script (?config=PATH).
    const config = params.get('config');
    if (config && (script || params.get('events'))) {
      addRunDependency('config');
      fetch(config).then((reply) => reply.text()).then((text) => {
        FS.writeFile('/run-config.json', text);
        removeRunDependency('config');
      }).catch((error) => {
        console.error('commando: cannot read the settings ' + config + ': ' + error);
        removeRunDependency('config');
      });
    }
    if (script) {
      addRunDependency('script');
      fetch(script).then(function (reply) {
        if (!reply.ok) throw new Error('HTTP ' + reply.status);
        return reply.text();
      }).then(function (text) {
        FS.writeFile('/run.script', text);
        removeRunDependency('script');
      }).catch(function (error) {
        console.error('commando: cannot read the script ' + script + ': ' + error);
        FS.writeFile('/run.script', '');
        removeRunDependency('script');
      });
    }
    let mounted = false;
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      dataMount = FS.mount(IDBFS, {}, DATA).mount;
      mounted = true;
    } catch (error) {
      noteNotKept(String(error));
    }
    keepCache();
    if (!mounted) return;
    addRunDependency('idbfs');
    IDBFS.syncfs(dataMount, true, function (error) {
      // Refused (a private window, a full quota): the game plays on a folder in memory.
      if (error) noteNotKept('IndexedDB refused: ' + error);
      removeRunDependency('idbfs');
      setInterval(syncOut, 250);
    });
  });
  // What the game can make again (navigation meshes, sounds) is kept in IndexedDB apart from
  // the settings and written back the same way: a cache the browser refuses to store (a full
  // quota) then costs a rebuild on the next visit, never a setting.
  const CACHE = '/cache';
  let cacheMount = null;
  const syncCache = writer(() => cacheMount, cacheNotKept, 'cache-synced');
  function keepCache() {
    FS.mkdir(CACHE);
    ENV.COMMANDO_CACHE_DIR = CACHE;
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      cacheMount = FS.mount(IDBFS, {}, CACHE).mount;
    } catch (error) {
      return cacheNotKept(error);
    }
    addRunDependency('cache');
    IDBFS.syncfs(cacheMount, true, function (error) {
      if (error) cacheNotKept(error);
      else setInterval(syncCache, 250);
      removeRunDependency('cache');
    });
  }
  function cacheNotKept(why) {
    if (cacheMount === false) return;
    cacheMount = false;
    console.warn('commando: navigation meshes and sounds made in this visit are not kept (' + why + ')');
  }
  addEventListener('pagehide', syncCache);
  document.addEventListener('visibilitychange', function () { if (document.hidden) syncCache(); });
  addEventListener('pagehide', syncOut);
  document.addEventListener('visibilitychange', function () { if (document.hidden) syncOut(); });

  // Browsers start audio only after a touch: the first one resumes SDL's audio context.
  function startAudio() {
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (type) {
    addEventListener(type, startAudio, { capture: true, passive: true });
  });
  Module.commandoSync = syncOut;

  // What a play-through script could print, asked of the running game by a script in the
  // page (tests that play by touch find the on-screen buttons and the player this way):
  // Module.commandoInspect('rect Canvas/HUD/Fire') gives {value: [x, y, width, height]} in
  // the canvas's pixels, or {error: '...'}. It only reads.
  Module.commandoInspect = function (what) {
    const size = lengthBytesUTF8(what) + 1;
    const text = _malloc(size);
    try {
      stringToUTF8(what, text, size);
      return JSON.parse(UTF8ToString(_commando_inspect(text)));
    } finally {
      _free(text);
    }
  };
})();
