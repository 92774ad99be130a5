// Wreckline in the browser, before the game starts: the data folder mirrored to
// IndexedDB, the page's query parameters turned into the game's flags, and frame
// counts for the page and its test.
(function () {
  var DATA = '/data';

  // ?script=NAME ?seed=N ?race=T ?autopilot=1 become flags; the game checks the
  // values as it checks them on the command line. A script is one of the packaged
  // ones, named without folder or extension.
  function flagsFromQuery(search) {
    var q = new URLSearchParams(search);
    var args = ['--data-dir', DATA, '--log-file', '/tmp/wreckline.log', '--json',
                '--size', Math.max(1, window.innerWidth) + 'x' + Math.max(1, window.innerHeight),
                // A CSS pixel is a phone's density-independent pixel: 160 of them an inch.
                '--dpi', String(160 * (window.devicePixelRatio || 1))];
    var script = q.get('script');
    if (script !== null) {
      if (!/^[A-Za-z0-9_-]+$/.test(script)) {
        Module.wlFail('wreckline: no packaged script "' + script + '" (letters, digits, - and _ only)');
        return null;
      }
      args.push('--script', '/scripts/' + script + '.script');
    }
    if (q.get('seed') !== null) args.push('--seed', q.get('seed'));
    if (q.get('race') !== null) args.push('--race', q.get('race'));
    if (q.get('autopilot') === '1') args.push('--autopilot');
    return args;
  }

  Module.wlFail = Module.wlFail || function (text) { console.error(text); };
  var args = flagsFromQuery(window.location.search);
  if (args === null) {
    Module.noInitialRun = true;
    args = [];
  }
  Module.arguments = args;

  // The mirror: a copy after every change of the data folder, after the frame
  // that made it, one at a time, again if more changed while one ran.
  var syncing = false, again = false, scheduled = false;
  Module.wlSyncs = 0;
  function copyOut() {
    scheduled = false;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      Module.wlSyncs++;
      if (err) console.error('wreckline: the saved progress could not be stored: ' + err);
      if (again) { again = false; copyOut(); }
    });
  }
  Module.wlDataChanged = function () {
    if (!scheduled) { scheduled = true; setTimeout(copyOut, 0); }
  };
  Module.wlDataSynced = function () { return !syncing && !scheduled && !again; };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(DATA);
    FS.mount(IDBFS, {}, DATA);
    addRunDependency('wl-data');
    FS.syncfs(true, function (err) {
      if (err) console.error('wreckline: the saved progress could not be read: ' + err);
      removeRunDependency('wl-data');
    });
  });

  // Frames drawn, for the loading screen, the frame rate and the browser test.
  Module.wlFrames = 0;
  Module.postMainLoop = function () {
    Module.wlFrames++;
    if (Module.wlFrames === 1) {
      Module.wlFirstFrameMs = performance.now();
      if (Module.wlOnFirstFrame) Module.wlOnFirstFrame();
    }
  };
})();
