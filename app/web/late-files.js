// The pictures and sounds the first screen does not need come in late.data, fetched once the first
// frame is up (on a scripted page at once), into the same file system, each file as soon as its
// bytes are in (smallest first, the music last). Until a file has arrived the game sees a stand-in
// of the same name (a picture's size, an empty sound); the renderer and the audio device ask
// `arriving(path)` and wait for `whenArrived` instead of using it.
//   Module.pkLate.fetch()              starts the download (once)
//   Module.pkLate.arriving(path)       true while the file at that full path is still on its way
//   Module.pkLate.whenArrived(path, f) calls f once it is there (at once when it already is)
//   Module.pkLate.whenAll(f)           calls f once every file is there, or the download gave up
//   Module.pkLate.arrivedAt            ms from navigation to the last file's arrival, or null
Module.pkLate = (function () {
  const MANIFEST = '/late-files.json', ROOT = '/assets/', DATA = 'late.data';
  // A lost connection is tried again, a few times, further apart each time.
  const RETRIES = [1000, 2000, 4000];
  let pending = null, total = 0, started = false, settled = false;
  const arrivals = new Map(), allDone = [];
  function manifest() {
    if (pending) return pending;
    pending = new Map();
    try {
      JSON.parse(UTF8ArrayToString(FS.readFile(MANIFEST), 0)).files.forEach(file => {
        pending.set(ROOT + file.name, file);
        total = Math.max(total, file.offset + file.size);
      });
    } catch (noManifest) {
      // A build without late files: everything is already here.
    }
    return pending;
  }
  function arrive(path, bytes) {
    if (bytes) FS.writeFile(path, bytes);
    const callbacks = arrivals.get(path) || [];
    arrivals.delete(path);
    pending.delete(path);
    callbacks.forEach(callback => callback());
  }
  function settle(arrived) {
    settled = true;
    if (arrived) late.arrivedAt = performance.now();
    allDone.splice(0).forEach(callback => callback());
    dispatchEvent(new Event('pklatefiles'));
  }
  // Every file whose bytes all lie below `received`.
  function arriveUpTo(data, received) {
    manifest().forEach((file, path) => {
      if (file.offset + file.size <= received) arrive(path, data.subarray(file.offset, file.offset + file.size));
    });
  }
  function read(response) {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    const data = new Uint8Array(total), reader = response.body.getReader();
    let received = 0;
    const next = () => reader.read().then(chunk => {
      if (chunk.done) {
        if (received !== total) throw new Error('it ended after ' + received + ' of ' + total + ' bytes');
        return;
      }
      if (received + chunk.value.length > total) throw new Error('it is longer than this build\'s');
      data.set(chunk.value, received);
      received += chunk.value.length;
      arriveUpTo(data, received);
      return next();
    });
    return next();
  }
  // Without its bytes (the download gave up) a file counts as arrived all the same: the stand-in
  // then fails to decode once, with a line, instead of being waited for on every frame.
  function download(attempt) {
    fetch(DATA)
      .then(read)
      .then(() => settle(true))
      .catch(error => {
        if (attempt < RETRIES.length) {
          setTimeout(() => download(attempt + 1), RETRIES[attempt]);
          return;
        }
        console.warn('Plonkit!: ' + DATA + ': ' + error + '; some pictures and sounds stay missing');
        manifest().forEach((file, path) => arrive(path, null));
        settle(false);
      });
  }
  const late = {
    arrivedAt: null,
    arriving: path => manifest().has(path),
    whenArrived: (path, callback) => {
      if (!late.arriving(path)) return callback();
      if (!arrivals.has(path)) arrivals.set(path, []);
      arrivals.get(path).push(callback);
    },
    whenAll: callback => {
      if (settled || manifest().size === 0) return callback();
      allDone.push(callback);
    },
    fetch: () => {
      if (started) return;
      started = true;
      if (manifest().size === 0) return settle(true);
      download(0);
    },
  };
  return late;
})();
