// window.plonkit: the page's face for players' scripts and tests.
//   plonkit.ready                 resolves with {scripted} once saved games are read back
//   plonkit.run(args, script)     (?clock=virtual) one whole headless game: {status, dump}
//   plonkit.dump()                the state dump of the game now, as an object
//   plonkit.info()                frame and window sizes, wasm timing, the last input delivered
//   plonkit.firstFrameAt          ms from navigation to the first picture (Module.firstProgressAt:
//                                 to the loading screen's first progress)
//   plonkit.lateFilesAt()         ms from navigation to the arrival of the pictures and sounds the
//                                 first screen did not need (fetched after it), or null
//   plonkit.log()                 the program's last log lines (the console shows only problems,
//                                 or every line with ?verbose)
//   plonkit.files()               what the scripted run's lines wrote by a relative name
//                                 (screenshot FILE, dump FILE): {name: data: URL}
//   plonkit.watch()               (?replay=ID) the watched game: {segments, run, frames, steps,
//                                 paused, speed, ended}: its runs, the one shown (from 1), the
//                                 frames that run ran and the clock's steps they took
(function () {
  const LOG_LINES = 500;
  const RUN_FILES = '/run/files';
  const TYPES = { png: 'image/png', json: 'application/json', txt: 'text/plain' };
  const logged = [];
  const verbose = new URLSearchParams(window.location.search).has('verbose');
  let resolveReady;
  const api = {
    ready: new Promise(resolve => { resolveReady = resolve; }),
    firstFrameAt: null,
    lateFilesAt: () => Module.pkLate.arrivedAt,
    run: (args, script) => {
      const given = [cString(args), cString(script)];
      const text = UTF8ToString(Module['_pkWebRun'](given[0], given[1]));
      given.forEach(where => _free(where));
      const result = JSON.parse(text);
      result.dump = result.dump ? JSON.parse(result.dump) : null;
      return result;
    },
    dump: () => JSON.parse(UTF8ToString(Module['_pkWebDump']())),
    info: () => JSON.parse(UTF8ToString(Module['_pkWebInfo']())),
    log: () => logged.slice(),
    files: () => {
      const found = {};
      const walk = folder => FS.readdir(folder).filter(name => name !== '.' && name !== '..').forEach(name => {
        const path = folder + '/' + name;
        if (FS.isDir(FS.stat(path).mode)) return walk(path);
        const type = TYPES[name.split('.').pop().toLowerCase()] || 'application/octet-stream';
        found[path.slice(RUN_FILES.length + 1)] = 'data:' + type + ';base64,' + toBase64(FS.readFile(path));
      });
      if (FS.analyzePath(RUN_FILES).exists) walk(RUN_FILES);
      return found;
    },
  };
  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
    return btoa(text);
  }
  function cString(text) {
    const size = lengthBytesUTF8(text) + 1;
    const where = _malloc(size);
    stringToUTF8(text, where, size);
    return where;
  }
  // A scripted run must play as the desktop does, every picture and sound there from its start.
  Module.pkReady = scripted => {
    if (!scripted) return resolveReady({ scripted });
    Module.pkLate.fetch();
    Module.pkLate.whenAll(() => resolveReady({ scripted }));
  };
  Module.pkLogLine = (line, problem) => {
    logged.push(line);
    if (logged.length > LOG_LINES) logged.shift();
    if (problem) console.warn(line);
    else if (verbose) console.log(line);
  };
  // The loading screen's own script may have taken it away first.
  const removeLoadingScreen = () => {
    const loading = document.getElementById('loading');
    if (loading) loading.remove();
  };
  Module.pkDrewFrame = () => {
    if (api.firstFrameAt !== null) return;
    api.firstFrameAt = performance.now();
    removeLoadingScreen();
    Module.pkLate.fetch();
  };
  Module.pkShowMessage = text => {
    const message = document.getElementById('message');
    message.textContent = text;
    message.hidden = false;
    document.getElementById('canvas').hidden = true;
    removeLoadingScreen();
  };
  let noticeTimer = null;
  Module.pkNotice = text => {
    const notice = document.getElementById('notice');
    notice.textContent = text;
    notice.hidden = false;
    // Each notice stays its full time, even one that follows another closely.
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => { notice.hidden = true; }, 6000);
  };
  window.plonkit = api;
})();
