// The page's side of the game, run inside the program's module before main(): stored
// settings on IndexedDB, the automation driver's script from the address, audio started by
// the first touch. The page (index.html) shows what this reports through Module.commando*.
(function () {
  const params = new URLSearchParams(location.search);
  const DATA = '/data';
  let syncing = false, again = false, kept = true;

  // IndexedDB holds the data folder. A browser cannot make a write durable before the game
  // goes on, so the folder is written back a quarter of a second apart (a committed write
  // reaches IndexedDB within half a second) and when the page is hidden or left.
  function syncOut() {
    if (!kept) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) noteNotKept('writing to IndexedDB failed: ' + error);
      else if (params.get('script') || params.get('events')) console.log(JSON.stringify({ type: 'page', what: 'synced' }));
      if (again) { again = false; syncOut(); }
    });
  }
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
    // The game's event stream on the console while it plays in the page (for tests).
    Module.arguments = ['--events', '-'];
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(DATA);
    ENV.COMMANDO_DATA_DIR = DATA;
    // A settings file for the run, fetched like the script (?config=PATH).
    const config = params.get('config');
    if (script && config) {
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
      FS.mount(IDBFS, {}, DATA);
      mounted = true;
    } catch (error) {
      noteNotKept(String(error));
    }
    if (!mounted) return;
    addRunDependency('idbfs');
    FS.syncfs(true, function (error) {
      // Refused (a private window, a full quota): the game plays on a folder in memory.
      if (error) noteNotKept('IndexedDB refused: ' + error);
      removeRunDependency('idbfs');
      setInterval(syncOut, 250);
    });
  });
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
})();
